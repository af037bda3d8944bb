#pragma once

#include "Platform/Quenix/Object.h"
#include "ScriptApi/VeltaEngine/Color.h"

namespace VeltaEngine
{
// How a skin's text fields select and show the cursor.
class GUISettings : public Quenix::Object
{
    QUENIX_CLASS(GUISettings, Quenix::Object);

public:
    GUISettings() = default;

    Color get_cursorColor() const { return m_CursorColor; }
    Color get_selectionColor() const { return m_SelectionColor; }
    // Blinks per second; a negative stored value means the platform's (2).
    float get_cursorFlashSpeed();
    static float Internal_GetCursorFlashSpeed();

    bool m_DoubleClickSelectsWord = true;
    bool m_TripleClickSelectsLine = true;
    Color m_CursorColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_CursorFlashSpeed = -1.0f;
    Color m_SelectionColor{0.5f, 0.5f, 1.0f, 1.0f};
};
} // namespace VeltaEngine
