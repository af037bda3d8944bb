#include "Platform/Quenix/StackTrace.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Invoke.h"
#include "Platform/Quenix/Reflection.h"
#include "Platform/Quenix/SystemType.h"


namespace System::Reflection
{
Quenix::Ref<System::Type> ParameterInfo::get_ParameterType()
{
    return Quenix::TypeOf(m_Type);
}

Quenix::String MethodBase::get_Name()
{
    return Quenix::String::FromUtf8(m_Method->name);
}

Quenix::Ref<System::Type> MethodBase::get_DeclaringType()
{
    return Quenix::TypeOf(m_Method->declaringClass);
}

Quenix::Array<Quenix::Ref<ParameterInfo>> MethodBase::GetParameters()
{
    auto parameters = Quenix::Array<Quenix::Ref<ParameterInfo>>::New(static_cast<std::int32_t>(m_Method->parameterCount));
    for (std::uint32_t i = 0; i < m_Method->parameterCount; ++i)
        parameters[static_cast<std::int32_t>(i)] = Quenix::New<ParameterInfo>(m_Method->ParameterType(i));
    return parameters;
}

const Quenix::ClassInfo& ParameterInfo::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&ParameterInfo::get_ParameterType>("get_ParameterType")};
    static const ClassInfo info = DescribeClass<ParameterInfo>("System.Reflection", "ParameterInfo", methods);
    return info;
}

const Quenix::ClassInfo& MethodBase::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&MethodBase::get_Name>("get_Name"),
        DescribeMethod<&MethodBase::get_DeclaringType>("get_DeclaringType"),
        DescribeMethod<&MethodBase::GetParameters>("GetParameters"),
    };
    static const ClassInfo info = DescribeClass<MethodBase>("System.Reflection", "MethodBase", methods);
    return info;
}
} // namespace System::Reflection

namespace System::Diagnostics
{
Quenix::Ref<System::Reflection::MethodBase> StackFrame::GetMethod()
{
    return Quenix::New<System::Reflection::MethodBase>(m_Method);
}

StackTrace::StackTrace(std::int32_t skipFrames, bool)
{
    std::int32_t skipped = 0;
    for (const Quenix::MethodInfo* frame : Quenix::CapturedScriptFrames())
        if (skipped++ >= skipFrames)
            m_Frames.push_back(frame);
}

Quenix::Ref<StackFrame> StackTrace::GetFrame(std::int32_t index)
{
    if (index < 0 || index >= get_FrameCount())
        return nullptr;
    return Quenix::New<StackFrame>(m_Frames[static_cast<std::size_t>(index)]);
}

const Quenix::ClassInfo& StackFrame::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&StackFrame::GetMethod>("GetMethod"),
        DescribeMethod<&StackFrame::GetFileName>("GetFileName"),
        DescribeMethod<&StackFrame::GetFileLineNumber>("GetFileLineNumber"),
    };
    static const ClassInfo info = DescribeClass<StackFrame>("System.Diagnostics", "StackFrame", methods);
    return info;
}

const Quenix::ClassInfo& StackTrace::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&StackTrace::get_FrameCount>("get_FrameCount"),
        DescribeMethod<&StackTrace::GetFrame>("GetFrame"),
    };
    static const ClassInfo info = DescribeClass<StackTrace>("System.Diagnostics", "StackTrace", methods);
    return info;
}
} // namespace System::Diagnostics
