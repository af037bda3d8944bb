#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

namespace VeltaEngine
{
// The immediate-mode GUI's helpers: the system clipboard's text, and the control ids, scale and
// depth of the GUI state of the display being dispatched (raising before the GUI has started).
class GUIUtility : public Quenix::Object
{
    QUENIX_CLASS(GUIUtility, Quenix::Object);

public:
    static Quenix::String get_systemCopyBuffer();
    static void set_systemCopyBuffer(const Quenix::String& value);
    // The control the mouse holds (shared by all displays), zero for none.
    static std::int32_t get_hotControl();
    static std::int32_t get_keyboardControl();
    static float get_pixelsPerPoint();
    // How deep in nested OnGUI calls the GUI is; zero outside them.
    static std::int32_t get_guiDepth();
};
} // namespace VeltaEngine
