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

const Quenix::ClassInfo& GUIUtility::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&GUIUtility::get_systemCopyBuffer>("get_systemCopyBuffer"),
        DescribeMethod<&GUIUtility::set_systemCopyBuffer>("set_systemCopyBuffer"),
    };
    static const ClassInfo info = DescribeClass<GUIUtility>("VeltaEngine", "GUIUtility", methods);
    return info;
}
} // namespace VeltaEngine
