#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/Texture.h"

namespace VeltaEngine
{
// What a GUI element shows: a text, an image and a tooltip.
class GUIContent : public Quenix::Object
{
    QUENIX_CLASS(GUIContent, Quenix::Object);

public:
    GUIContent() = default;
    explicit GUIContent(const Quenix::String& text) : m_Text(text) {}
    GUIContent(const Quenix::String& text, const Quenix::Ref<Texture>& image, const Quenix::String& tooltip)
        : m_Text(text), m_Image(image), m_Tooltip(tooltip)
    {
    }
    // A copy of the source's three fields; a null source raises NullReferenceException.
    explicit GUIContent(const Quenix::Ref<GUIContent>& source);

    Quenix::String get_text() const { return m_Text; }
    void set_text(const Quenix::String& value) { m_Text = value; }
    Quenix::Ref<Texture> get_image() const { return m_Image; }
    void set_image(const Quenix::Ref<Texture>& value) { m_Image = value; }
    Quenix::String get_tooltip() const { return m_Tooltip; }
    void set_tooltip(const Quenix::String& value) { m_Tooltip = value; }

    // The shared scratch contents controls pass on; callers must not keep them. The text's
    // scratch keeps whatever image it had; only ClearScratch resets it.
    static Quenix::Ref<GUIContent> Scratch(const Quenix::String& text);
    static Quenix::Ref<GUIContent> ScratchImage(const Quenix::Ref<Texture>& image);
    // Run at the end of every GUI pass: no scratch content keeps a text or texture alive.
    static void ClearScratch();
    // The content with the empty text.
    static Quenix::Ref<GUIContent> get_none();

    static inline Quenix::Ref<GUIContent> s_ScratchText;
    static inline Quenix::Ref<GUIContent> s_ScratchImage;
    static inline Quenix::Ref<GUIContent> s_ScratchTextImage;
    static inline Quenix::Ref<GUIContent> s_None;

private:
    Quenix::String m_Text = Quenix::String::Empty();
    Quenix::Ref<Texture> m_Image;
    Quenix::String m_Tooltip = Quenix::String::Empty();
};
} // namespace VeltaEngine
