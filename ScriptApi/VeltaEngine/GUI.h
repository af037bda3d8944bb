#pragma once

#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/Object.h"
#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/GUIContent.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"
#include "ScriptApi/VeltaEngine/Rect.h"

namespace VeltaEngine
{
class GUISkin;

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

    // The skin controls without a style of their own use; inside a GUI pass only. Setting null
    // (or a skin whose engine object is gone) installs the default skin.
    static Quenix::Ref<GUISkin> get_skin();
    static void set_skin(const Quenix::Ref<GUISkin>& value);

    // A label (drawn on repaint events only), in the skin's label style unless one is given.
    static void Label(Rect position, const Quenix::String& text);
    static void Label(Rect position, const Quenix::String& text, const Quenix::Ref<GUIStyle>& style);
    static void Label(Rect position, const Quenix::Ref<GUIContent>& content, const Quenix::Ref<GUIStyle>& style);
    // A button, in the skin's button style unless one is given; true on the event that presses it.
    static bool Button(Rect position, const Quenix::String& text);
    static bool Button(Rect position, const Quenix::Ref<Texture>& image);
    static bool Button(Rect position, const Quenix::String& text, const Quenix::Ref<GUIStyle>& style);
    static bool Button(Rect position, const Quenix::Ref<GUIContent>& content, const Quenix::Ref<GUIStyle>& style);

    using WindowCallback = Quenix::Delegate<void(std::int32_t)>;
    // Called by the engine to run one window's contents, with the window's own stored layout
    // and skin; an exception out of the callback leaves the layout and skin as they are.
    static void CallWindowDelegate(const WindowCallback& callback, std::int32_t windowId, std::int32_t unused,
                                   const Quenix::Ref<GUISkin>& skin, std::int32_t forceRect, float width,
                                   float height, const Quenix::Ref<GUIStyle>& style);

    static inline Quenix::Ref<GUISkin> s_Skin;

private:
    static Color s_Color;
    static Color s_BackgroundColor;
    static Color s_ContentColor;
    static bool s_Changed;
};
} // namespace VeltaEngine
