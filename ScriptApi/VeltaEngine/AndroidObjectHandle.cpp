#include "ScriptApi/VeltaEngine/AndroidObjectHandle.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
void* AndroidJNI::DeleteGlobalRef(void* globalRef)
{
    return InternalCall<"VeltaEngine.AndroidJNI::DeleteGlobalRef(System.IntPtr)", void*(void*)>::Invoke(globalRef);
}

void AndroidRefUtility::Release(void* globalRef)
{
    if (globalRef != nullptr)
        AndroidJNI::DeleteGlobalRef(globalRef);
}

AndroidObjectHandle::~AndroidObjectHandle()
{
    // The finalizer's own work; the base finalizer runs after it whatever happens here.
    try
    {
        Dispose(true);
    }
    catch (...)
    {
    }
}

void AndroidObjectHandle::Dispose()
{
    Dispose(true);
}

void AndroidObjectHandle::Dispose(bool)
{
    if (disposed)
        return;
    disposed = true;
    AndroidRefUtility::Release(objectRef);
    AndroidRefUtility::Release(classRef);
}

const Quenix::ClassInfo& AndroidJNI::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<AndroidJNI>("VeltaEngine", "AndroidJNI");
    return info;
}

const Quenix::ClassInfo& AndroidRefUtility::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<AndroidRefUtility>("VeltaEngine", "AndroidRefUtility");
    return info;
}

const Quenix::ClassInfo& AndroidJNIHelper::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&AndroidJNIHelper::debug, "debug", kFieldPublic),
    };
    static const ClassInfo info = DescribeClass<AndroidJNIHelper>("VeltaEngine", "AndroidJNIHelper", fields);
    return info;
}

const Quenix::ClassInfo& AndroidObjectHandle::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&AndroidObjectHandle::disposed, "disposed", kFieldPrivate),
        DescribeField(&AndroidObjectHandle::objectRef, "objectRef", kFieldPrivate),
        DescribeField(&AndroidObjectHandle::classRef, "classRef", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<AndroidObjectHandle>("VeltaEngine", "AndroidObjectHandle", fields,
                                                                     Interfaces<System::IDisposable>());
    return info;
}
} // namespace VeltaEngine
