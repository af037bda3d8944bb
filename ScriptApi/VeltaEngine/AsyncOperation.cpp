#include "ScriptApi/VeltaEngine/AsyncOperation.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
AsyncOperation::~AsyncOperation()
{
    InternalDestroy();
}

void AsyncOperation::InternalDestroy()
{
    InternalCall<"VeltaEngine.AsyncOperation::InternalDestroy()", void(Quenix::Object*)>::Invoke(this);
}

bool AsyncOperation::get_isDone()
{
    return InternalCall<"VeltaEngine.AsyncOperation::get_isDone()", bool(Quenix::Object*)>::Invoke(this);
}

float AsyncOperation::get_progress()
{
    return InternalCall<"VeltaEngine.AsyncOperation::get_progress()", float(Quenix::Object*)>::Invoke(this);
}

std::int32_t AsyncOperation::get_priority()
{
    return InternalCall<"VeltaEngine.AsyncOperation::get_priority()", std::int32_t(Quenix::Object*)>::Invoke(this);
}

void AsyncOperation::set_priority(std::int32_t value)
{
    InternalCall<"VeltaEngine.AsyncOperation::set_priority(System.Int32)",
                 void(Quenix::Object*, std::int32_t)>::Invoke(this, value);
}

bool AsyncOperation::get_allowSceneActivation()
{
    return InternalCall<"VeltaEngine.AsyncOperation::get_allowSceneActivation()", bool(Quenix::Object*)>::Invoke(
        this);
}

void AsyncOperation::set_allowSceneActivation(bool value)
{
    InternalCall<"VeltaEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)",
                 void(Quenix::Object*, bool)>::Invoke(this, value);
}

const Quenix::ClassInfo& AsyncOperation::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&AsyncOperation::m_Ptr, "m_Ptr", kFieldPrivate)};
    static const ClassInfo info = DescribeClass<AsyncOperation>("VeltaEngine", "AsyncOperation", fields);
    return info;
}
} // namespace VeltaEngine
