#include "ScriptApi/VeltaEngine/GUIUtility.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using Quenix::String;

String GUIUtility::get_systemCopyBuffer()
{
    Quenix::Ref<Quenix::Object> text =
        InternalCall<"VeltaEngine.GUIUtility::get_systemCopyBuffer()", Quenix::Ref<Quenix::Object>()>::Invoke();
    return String(static_cast<Quenix::StringObject*>(text.Get()));
}

void GUIUtility::set_systemCopyBuffer(const String& value)
{
    InternalCall<"VeltaEngine.GUIUtility::set_systemCopyBuffer(System.String)", void(Quenix::Object*)>::Invoke(
        value.Get());
}

std::int32_t GUIUtility::get_hotControl()
{
    return InternalCall<"VeltaEngine.GUIUtility::Internal_GetHotControl()", std::int32_t()>::Invoke();
}

std::int32_t GUIUtility::get_keyboardControl()
{
    return InternalCall<"VeltaEngine.GUIUtility::Internal_GetKeyboardControl()", std::int32_t()>::Invoke();
}

float GUIUtility::get_pixelsPerPoint()
{
    return InternalCall<"VeltaEngine.GUIUtility::Internal_GetPixelsPerPoint()", float()>::Invoke();
}

std::int32_t GUIUtility::get_guiDepth()
{
    return InternalCall<"VeltaEngine.GUIUtility::Internal_GetGUIDepth()", std::int32_t()>::Invoke();
}

const Quenix::ClassInfo& GUIUtility::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&GUIUtility::get_systemCopyBuffer>("get_systemCopyBuffer"),
        DescribeMethod<&GUIUtility::set_systemCopyBuffer>("set_systemCopyBuffer"),
        DescribeMethod<&GUIUtility::get_hotControl>("get_hotControl"),
        DescribeMethod<&GUIUtility::get_keyboardControl>("get_keyboardControl"),
        DescribeMethod<&GUIUtility::get_pixelsPerPoint>("get_pixelsPerPoint"),
        DescribeMethod<&GUIUtility::get_guiDepth>("get_guiDepth"),
    };
    static const ClassInfo info = DescribeClass<GUIUtility>("VeltaEngine", "GUIUtility", methods);
    return info;
}
} // namespace VeltaEngine
