#include "ScriptApi/VeltaEngine/Coroutine.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
void Coroutine::ReleaseCoroutine()
{
    InternalCall<"VeltaEngine.Coroutine::ReleaseCoroutine()", void(Quenix::Object*)>::Invoke(this);
}

// The finalizer. A destructor cannot raise again after the base finalizer as the managed one
// did, so a failing release is dropped here.
Coroutine::~Coroutine()
{
    if (m_Ptr == nullptr)
        return;
    try
    {
        ReleaseCoroutine();
    }
    catch (...)
    {
    }
}

const Quenix::ClassInfo& Coroutine::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&Coroutine::m_Ptr, "m_Ptr", kFieldPrivate)};
    static const MethodInfo methods[] = {DescribeMethod<&Coroutine::ReleaseCoroutine>("ReleaseCoroutine")};
    static const ClassInfo info = DescribeClass<Coroutine>("VeltaEngine", "Coroutine", fields, methods, Flags(kClassSealed));
    return info;
}
} // namespace VeltaEngine
