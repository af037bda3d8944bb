#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/Dictionary.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/ScriptableObject.h"

#include <cstdint>

namespace VeltaEngine
{
class Font;
class GUISettings;
class GUIStyle;

// A look for the immediate-mode GUI, kept as an asset: a font, twenty styles (slot 2 the
// button's, slot 4 the label's), any number of custom styles and the text settings, with a
// name table (letter case ignored) for finding styles.
class GUISkin : public ScriptableObject
{
    QUENIX_CLASS(GUISkin, ScriptableObject);

public:
    static constexpr std::int32_t kSlotCount = 20;
    using StyleTable = Quenix::Dictionary<Quenix::String, Quenix::Ref<GUIStyle>>;
    using Styles = Quenix::Array<Quenix::Ref<GUIStyle>>;

    GUISkin();

    // Engine message: builds the style table.
    void OnEnable() { Apply(); }
    void Apply();

    Quenix::Ref<Font> get_font() const { return m_Font; }
    // Becomes the GUI's default font when this skin is current.
    void set_font(const Quenix::Ref<Font>& value);
    Quenix::Ref<GUIStyle> get_button() const { return StyleSlot(2); }
    void set_button(const Quenix::Ref<GUIStyle>& value) { SetStyleSlot(2, value); }
    Quenix::Ref<GUIStyle> get_label() const { return StyleSlot(4); }
    void set_label(const Quenix::Ref<GUIStyle>& value) { SetStyleSlot(4, value); }
    // Slots 1 to 20; others raise ArgumentOutOfRangeException.
    Quenix::Ref<GUIStyle> StyleSlot(std::int32_t slot) const;
    void SetStyleSlot(std::int32_t slot, const Quenix::Ref<GUIStyle>& value);
    Styles get_customStyles() const { return m_CustomStyles; }
    void set_customStyles(const Styles& value);
    Quenix::Ref<GUISettings> get_settings() const { return m_Settings; }

    // The style of that name or null (logged when this skin's engine object is gone).
    Quenix::Ref<GUIStyle> FindStyle(const Quenix::String& name);
    // The style of that name; a missing one is warned about and the error style returned.
    Quenix::Ref<GUIStyle> GetStyle(const Quenix::String& name);
    // This skin becomes current and its font the GUI's default.
    void MakeCurrent();
    // The styles of the table.
    Quenix::List<Quenix::Ref<GUIStyle>> GetStyles();

    // The name a slot is found under.
    static const char* SlotKey(std::int32_t slot);
    static Quenix::Ref<GUIStyle> get_errorStyle();
    static Quenix::Ref<GUISkin> get_current() { return s_Current; }

    static inline Quenix::Ref<GUIStyle> s_ErrorStyle;
    static inline Quenix::Delegate<void()> s_SkinChanged;
    static inline Quenix::Ref<GUISkin> s_Current;

    // The slot fields in slot order.
    static Quenix::Ref<GUIStyle> GUISkin::* const kSlotFields[kSlotCount];

private:
    void BuildStyleCache();
    Quenix::Ref<GUIStyle>& Slot(std::int32_t slot);

    Quenix::Ref<Font> m_Font;
    Quenix::Ref<GUIStyle> m_styleSlot1;
    Quenix::Ref<GUIStyle> m_button;
    Quenix::Ref<GUIStyle> m_styleSlot3;
    Quenix::Ref<GUIStyle> m_label;
    Quenix::Ref<GUIStyle> m_styleSlot5;
    Quenix::Ref<GUIStyle> m_styleSlot6;
    Quenix::Ref<GUIStyle> m_styleSlot7;
    Quenix::Ref<GUIStyle> m_styleSlot8;
    Quenix::Ref<GUIStyle> m_styleSlot9;
    Quenix::Ref<GUIStyle> m_styleSlot10;
    Quenix::Ref<GUIStyle> m_styleSlot11;
    Quenix::Ref<GUIStyle> m_styleSlot12;
    Quenix::Ref<GUIStyle> m_styleSlot13;
    Quenix::Ref<GUIStyle> m_styleSlot14;
    Quenix::Ref<GUIStyle> m_styleSlot15;
    Quenix::Ref<GUIStyle> m_styleSlot16;
    Quenix::Ref<GUIStyle> m_styleSlot17;
    Quenix::Ref<GUIStyle> m_styleSlot18;
    Quenix::Ref<GUIStyle> m_styleSlot19;
    Quenix::Ref<GUIStyle> m_styleSlot20;
    Styles m_CustomStyles;
    Quenix::Ref<GUISettings> m_Settings;
    StyleTable m_StyleTable;
};
} // namespace VeltaEngine
