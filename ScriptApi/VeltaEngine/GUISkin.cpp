#include "ScriptApi/VeltaEngine/GUISkin.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/StringComparer.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/Event.h"
#include "ScriptApi/VeltaEngine/Font.h"
#include "ScriptApi/VeltaEngine/GUISettings.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"

#include <string>

namespace VeltaEngine
{
namespace
{
// The order slots are filled and entered in the table.
constexpr std::int32_t kTableOrder[GUISkin::kSlotCount] = {1, 2, 3, 4, 7, 5, 6, 8, 9, 10,
                                                           11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
const char* const kSlotKeys[GUISkin::kSlotCount] = {"styleSlot1", "button", "styleSlot3", "label", "styleSlot5", "styleSlot6", "styleSlot7", "styleSlot8", "styleSlot9", "styleSlot10", "styleSlot11", "styleSlot12", "styleSlot13", "styleSlot14", "styleSlot15", "styleSlot16", "styleSlot17", "styleSlot18", "styleSlot19", "styleSlot20"};

std::string Text(const Quenix::String& value)
{
    return value.IsNull() ? std::string() : Quenix::ToUtf8(value);
}
} // namespace

Quenix::Ref<GUIStyle> GUISkin::* const GUISkin::kSlotFields[kSlotCount] = {
    &GUISkin::m_styleSlot1,
    &GUISkin::m_button,
    &GUISkin::m_styleSlot3,
    &GUISkin::m_label,
    &GUISkin::m_styleSlot5,
    &GUISkin::m_styleSlot6,
    &GUISkin::m_styleSlot7,
    &GUISkin::m_styleSlot8,
    &GUISkin::m_styleSlot9,
    &GUISkin::m_styleSlot10,
    &GUISkin::m_styleSlot11,
    &GUISkin::m_styleSlot12,
    &GUISkin::m_styleSlot13,
    &GUISkin::m_styleSlot14,
    &GUISkin::m_styleSlot15,
    &GUISkin::m_styleSlot16,
    &GUISkin::m_styleSlot17,
    &GUISkin::m_styleSlot18,
    &GUISkin::m_styleSlot19,
    &GUISkin::m_styleSlot20};

GUISkin::GUISkin() : m_CustomStyles(Styles::New(1)), m_Settings(Quenix::New<GUISettings>())
{
}

const char* GUISkin::SlotKey(std::int32_t slot)
{
    if (slot < 1 || slot > kSlotCount)
        Quenix::Throw<System::ArgumentOutOfRangeException>(Quenix::StringFromUtf8("slot"));
    return kSlotKeys[slot - 1];
}

Quenix::Ref<GUIStyle>& GUISkin::Slot(std::int32_t slot)
{
    SlotKey(slot);
    return this->*kSlotFields[slot - 1];
}

Quenix::Ref<GUIStyle> GUISkin::StyleSlot(std::int32_t slot) const
{
    return const_cast<GUISkin*>(this)->Slot(slot);
}

void GUISkin::SetStyleSlot(std::int32_t slot, const Quenix::Ref<GUIStyle>& value)
{
    Slot(slot) = value;
    Apply();
}

void GUISkin::set_customStyles(const Styles& value)
{
    m_CustomStyles = value;
    Apply();
}

void GUISkin::set_font(const Quenix::Ref<Font>& value)
{
    m_Font = value;
    if (s_Current.Get() == this)
        GUIStyle::SetDefaultFont(value);
    Apply();
}

void GUISkin::Apply()
{
    if (m_CustomStyles.IsNull())
        Debug::Log(Quenix::StringFromUtf8("The skin has no custom styles array"));
    BuildStyleCache();
}

void GUISkin::BuildStyleCache()
{
    for (std::int32_t slot : kTableOrder)
        if (Slot(slot).Get() == nullptr)
            Slot(slot) = Quenix::New<GUIStyle>();
    m_StyleTable = StyleTable::New(System::StringComparer::get_OrdinalIgnoreCase());
    for (std::int32_t slot : kTableOrder)
    {
        const Quenix::String key = Quenix::StringFromUtf8(SlotKey(slot));
        m_StyleTable.Set(key, Slot(slot));
        Slot(slot)->set_name(key);
    }
    if (!m_CustomStyles.IsNull())
        for (const Quenix::Ref<GUIStyle>& style : m_CustomStyles)
            if (style.Get() != nullptr)
                m_StyleTable.Set(style->get_name(), style);
    GUIStyle& error = *get_errorStyle();
    error.set_stretchHeight(true);
    error.get_normal()->set_textColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
}

Quenix::Ref<GUIStyle> GUISkin::FindStyle(const Quenix::String& name)
{
    if (!Object::IsNativeObjectAlive(this))
    {
        Debug::LogError(Quenix::StringFromUtf8("The skin is gone: no style can be found in it").Get());
        return nullptr;
    }
    if (m_StyleTable.IsNull())
        BuildStyleCache();
    Quenix::Ref<GUIStyle> found;
    m_StyleTable.TryGetValue(name, found);
    return found;
}

Quenix::Ref<GUIStyle> GUISkin::GetStyle(const Quenix::String& name)
{
    Quenix::Ref<GUIStyle> found = FindStyle(name);
    if (found.Get() != nullptr)
        return found;
    const Quenix::Ref<Event> current = Event::get_current();
    const std::string text = "Unable to find style '" + Text(name) + "' in skin '" + Text(get_name()) + "' " +
                             (current.Get() != nullptr ? std::to_string(current->get_type()) : std::string("(no event)"));
    Debug::LogWarning(Quenix::StringFromUtf8(text).Get());
    return get_errorStyle();
}

void GUISkin::MakeCurrent()
{
    s_Current = Quenix::Ref<GUISkin>(this);
    GUIStyle::SetDefaultFont(m_Font);
    if (s_SkinChanged)
        s_SkinChanged();
}

Quenix::List<Quenix::Ref<GUIStyle>> GUISkin::GetStyles()
{
    if (m_StyleTable.IsNull())
        BuildStyleCache();
    return m_StyleTable.Values();
}

Quenix::Ref<GUIStyle> GUISkin::get_errorStyle()
{
    if (s_ErrorStyle.Get() == nullptr)
        s_ErrorStyle = Quenix::New<GUIStyle>();
    return s_ErrorStyle;
}

const Quenix::ClassInfo& GUISkin::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&GUISkin::m_Font, "m_Font", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot1, "m_styleSlot1", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_button, "m_button", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot3, "m_styleSlot3", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_label, "m_label", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot5, "m_styleSlot5", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot6, "m_styleSlot6", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot7, "m_styleSlot7", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot8, "m_styleSlot8", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot9, "m_styleSlot9", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot10, "m_styleSlot10", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot11, "m_styleSlot11", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot12, "m_styleSlot12", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot13, "m_styleSlot13", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot14, "m_styleSlot14", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot15, "m_styleSlot15", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot16, "m_styleSlot16", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot17, "m_styleSlot17", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot18, "m_styleSlot18", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot19, "m_styleSlot19", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_styleSlot20, "m_styleSlot20", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_CustomStyles, "m_CustomStyles", kFieldPrivate | kSerializeField),
        DescribeField(&GUISkin::m_Settings, "m_Settings", kFieldPrivate | kSerializeField),
        DescribeStaticField(&GUISkin::s_ErrorStyle, "errorStyle", kFieldPrivate),
        DescribeStaticField(&GUISkin::s_SkinChanged, "skinChanged", kFieldPrivate),
        DescribeStaticField(&GUISkin::s_Current, "current", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&GUISkin::OnEnable>("OnEnable"),
        DescribeMethod<&GUISkin::Apply>("Apply"),
        DescribeMethod<&GUISkin::FindStyle>("FindStyle"),
        DescribeMethod<&GUISkin::GetStyle>("GetStyle"),
        DescribeMethod<&GUISkin::MakeCurrent>("MakeCurrent"),
    };
    static const ClassInfo info = DescribeClass<GUISkin>("VeltaEngine", "GUISkin", fields, methods);
    return info;
}
} // namespace VeltaEngine
