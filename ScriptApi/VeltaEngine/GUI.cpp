#include "ScriptApi/VeltaEngine/GUI.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "Platform/Quenix/Box.h"
#include "ScriptApi/VeltaEngine/Event.h"
#include "ScriptApi/VeltaEngine/GUILayoutUtility.h"
#include "ScriptApi/VeltaEngine/GUISkin.h"
#include "ScriptApi/VeltaEngine/GUIUtility.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Object.h"

namespace VeltaEngine
{
namespace
{
using Self = Quenix::Object*;

void* StyleRecord(const Quenix::Ref<GUIStyle>& style)
{
    using namespace Quenix::Literals;
    if (style.Get() == nullptr)
        Quenix::Throw<System::ArgumentNullException>("style"_qs);
    return style->m_Ptr;
}
} // namespace

Color GUI::s_Color{1.0f, 1.0f, 1.0f, 1.0f};
Color GUI::s_BackgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
Color GUI::s_ContentColor{1.0f, 1.0f, 1.0f, 1.0f};
bool GUI::s_Changed = false;

Color GUI::get_color()
{
    return s_Color;
}

void GUI::set_color(const Color& value)
{
    Color copy = value;
    InternalCall<"VeltaEngine.GUI::INTERNAL_set_color(VeltaEngine.Color&)", void(Color*)>::Invoke(&copy);
    s_Color = value;
}

Color GUI::get_backgroundColor()
{
    return s_BackgroundColor;
}

void GUI::set_backgroundColor(const Color& value)
{
    Color copy = value;
    InternalCall<"VeltaEngine.GUI::INTERNAL_set_backgroundColor(VeltaEngine.Color&)", void(Color*)>::Invoke(&copy);
    s_BackgroundColor = value;
}

Color GUI::get_contentColor()
{
    return s_ContentColor;
}

void GUI::set_contentColor(const Color& value)
{
    Color copy = value;
    InternalCall<"VeltaEngine.GUI::INTERNAL_set_contentColor(VeltaEngine.Color&)", void(Color*)>::Invoke(&copy);
    s_ContentColor = value;
}

bool GUI::get_changed()
{
    return s_Changed;
}

void GUI::set_changed(bool value)
{
    InternalCall<"VeltaEngine.GUI::set_changed(System.Boolean)", void(bool)>::Invoke(value);
    s_Changed = value;
}

Quenix::Ref<GUISkin> GUI::get_skin()
{
    GUIUtility::RequireGUIPass();
    return s_Skin;
}

void GUI::set_skin(const Quenix::Ref<GUISkin>& value)
{
    GUIUtility::RequireGUIPass();
    s_Skin = VeltaEngine::Object::IsNativeObjectAlive(value.Get()) ? value : GUIUtility::GetDefaultSkin();
    s_Skin->MakeCurrent();
}

void GUI::Label(Rect position, const Quenix::String& text)
{
    Label(position, GUIContent::Scratch(text), get_skin()->get_label());
}

void GUI::Label(Rect position, const Quenix::String& text, const Quenix::Ref<GUIStyle>& style)
{
    Label(position, GUIContent::Scratch(text), style);
}

void GUI::Label(Rect position, const Quenix::Ref<GUIContent>& content, const Quenix::Ref<GUIStyle>& style)
{
    GUIUtility::RequireGUIPass();
    InternalCall<"VeltaEngine.GUI::INTERNAL_CALL_DoLabel(VeltaEngine.Rect&,VeltaEngine.GUIContent,System.IntPtr)",
                 void(Rect*, Self, void*)>::Invoke(&position, content.Get(), StyleRecord(style));
}

bool GUI::Button(Rect position, const Quenix::String& text)
{
    return Button(position, GUIContent::Scratch(text), get_skin()->get_button());
}

bool GUI::Button(Rect position, const Quenix::Ref<Texture>& image)
{
    return Button(position, GUIContent::ScratchImage(image), get_skin()->get_button());
}

bool GUI::Button(Rect position, const Quenix::String& text, const Quenix::Ref<GUIStyle>& style)
{
    return Button(position, GUIContent::Scratch(text), style);
}

bool GUI::Button(Rect position, const Quenix::Ref<GUIContent>& content, const Quenix::Ref<GUIStyle>& style)
{
    GUIUtility::RequireGUIPass();
    return InternalCall<"VeltaEngine.GUI::INTERNAL_CALL_DoButton(VeltaEngine.Rect&,VeltaEngine.GUIContent,"
                        "System.IntPtr)",
                        bool(Rect*, Self, void*)>::Invoke(&position, content.Get(), StyleRecord(style));
}

void GUI::CallWindowDelegate(const WindowCallback& callback, std::int32_t windowId, std::int32_t,
                             const Quenix::Ref<GUISkin>& skin, std::int32_t forceRect, float width, float height,
                             const Quenix::Ref<GUIStyle>& style)
{
    constexpr std::int32_t kLayoutEvent = 8;
    GUILayoutUtility::SelectLayout(windowId, true);
    const Quenix::Ref<GUISkin> saved = get_skin();
    const bool layout = Event::get_current()->get_type() == kLayoutEvent;
    if (layout)
    {
        LayoutOptions options;
        if (forceRect != 0)
            options = LayoutOptions::Of({Quenix::New<LayoutOption>(std::int32_t(LayoutOptionKind::FixedWidth),
                                                                   Quenix::Box(width)),
                                         Quenix::New<LayoutOption>(std::int32_t(LayoutOptionKind::FixedHeight),
                                                                   Quenix::Box(height))});
        GUILayoutUtility::BeginWindowLayout(windowId, style, options);
    }
    else
        GUILayoutUtility::BeginWindowLayout(windowId, GUIStyle::get_none(), LayoutOptions());
    set_skin(skin);
    if (!callback)
        Quenix::Throw<System::NullReferenceException>();
    callback(windowId);
    if (layout)
        GUILayoutUtility::LayoutAll();
    set_skin(saved);
}

const Quenix::ClassInfo& GUI::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&GUI::get_color>("get_color"),
        DescribeMethod<&GUI::set_color>("set_color"),
        DescribeMethod<&GUI::get_changed>("get_changed"),
        DescribeMethod<&GUI::set_changed>("set_changed"),
        DescribeMethod<&GUI::get_skin>("get_skin"),
        DescribeMethod<&GUI::set_skin>("set_skin"),
        DescribeMethod<static_cast<void (*)(Rect, const Ref<GUIContent>&, const Ref<GUIStyle>&)>(&GUI::Label)>(
            "Label"),
        DescribeMethod<static_cast<bool (*)(Rect, const Ref<GUIContent>&, const Ref<GUIStyle>&)>(&GUI::Button)>(
            "Button"),
        DescribeMethod<&GUI::CallWindowDelegate>("CallWindowDelegate"),
    };
    static const FieldInfo fields[] = {
        DescribeStaticField(&GUI::s_Skin, "s_Skin", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<GUI>("VeltaEngine", "GUI", fields, methods);
    return info;
}
} // namespace VeltaEngine
