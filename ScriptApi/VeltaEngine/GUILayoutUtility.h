#pragma once

#include "Platform/Quenix/Object.h"
#include "ScriptApi/VeltaEngine/Rect.h"

#include <cstdint>

namespace VeltaEngine
{
// The immediate-mode GUI's layout helpers; here the windows of the display being dispatched
// (raising before the GUI has started).
class GUILayoutUtility : public Quenix::Object
{
    QUENIX_CLASS(GUILayoutUtility, Quenix::Object);

public:
    // The window's rectangle; empty for an unknown id.
    static Rect GetWindowRect(std::int32_t windowId);
    // Moves the window; an unknown id changes nothing.
    static void MoveWindow(std::int32_t windowId, Rect rect);
};
} // namespace VeltaEngine
