#include "ScriptApi/VeltaEngine/GUI.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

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

void GUI::Label(Rect position, const Quenix::Ref<GUIContent>& content, const Quenix::Ref<GUIStyle>& style)
{
    InternalCall<"VeltaEngine.GUI::INTERNAL_CALL_DoLabel(VeltaEngine.Rect&,VeltaEngine.GUIContent,System.IntPtr)",
                 void(Rect*, Self, void*)>::Invoke(&position, content.Get(), StyleRecord(style));
}

bool GUI::Button(Rect position, const Quenix::Ref<GUIContent>& content, const Quenix::Ref<GUIStyle>& style)
{
    return InternalCall<"VeltaEngine.GUI::INTERNAL_CALL_DoButton(VeltaEngine.Rect&,VeltaEngine.GUIContent,"
                        "System.IntPtr)",
                        bool(Rect*, Self, void*)>::Invoke(&position, content.Get(), StyleRecord(style));
}

const Quenix::ClassInfo& GUI::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&GUI::get_color>("get_color"),
        DescribeMethod<&GUI::set_color>("set_color"),
        DescribeMethod<&GUI::get_changed>("get_changed"),
        DescribeMethod<&GUI::set_changed>("set_changed"),
        DescribeMethod<&GUI::Label>("Label"),
        DescribeMethod<&GUI::Button>("Button"),
    };
    static const ClassInfo info = DescribeClass<GUI>("VeltaEngine", "GUI", methods);
    return info;
}
} // namespace VeltaEngine
