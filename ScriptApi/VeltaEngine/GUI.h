#pragma once

#include "Platform/Quenix/Object.h"
#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/GUIContent.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"
#include "ScriptApi/VeltaEngine/Rect.h"

namespace VeltaEngine
{
// The immediate-mode GUI's controls and settings, in the GUI state of the display being
// dispatched (they raise before the GUI has started). The colours and the changed flag are
// written through to the engine; what they read back is the last value script code set.
class GUI : public Quenix::Object
{
    QUENIX_CLASS(GUI, Quenix::Object);

public:
    // Tints everything drawn after it: backgrounds and text.
    static Color get_color();
    static void set_color(const Color& value);
    // Tints backgrounds only.
    static Color get_backgroundColor();
    static void set_backgroundColor(const Color& value);
    // Tints text and images only.
    static Color get_contentColor();
    static void set_contentColor(const Color& value);
    // Set by controls whose value changed on this event.
    static bool get_changed();
    static void set_changed(bool value);

    // A label in the style (on repaint events only).
    static void Label(Rect position, const Quenix::Ref<GUIContent>& content, const Quenix::Ref<GUIStyle>& style);
    // A button in the style; true on the event that presses it.
    static bool Button(Rect position, const Quenix::Ref<GUIContent>& content, const Quenix::Ref<GUIStyle>& style);

private:
    static Color s_Color;
    static Color s_BackgroundColor;
    static Color s_ContentColor;
    static bool s_Changed;
};
} // namespace VeltaEngine
