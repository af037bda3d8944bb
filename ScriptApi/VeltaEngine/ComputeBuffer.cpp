#include "ScriptApi/VeltaEngine/ComputeBuffer.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using namespace Quenix::Literals;
using Self = Quenix::Object*;

Quenix::Ref<ComputeBuffer> ComputeBuffer::Create(std::int32_t count, std::int32_t stride, ComputeBufferType type)
{
    if (count <= 0)
        Quenix::Throw<System::ArgumentException>("Attempting to create a zero length compute buffer"_qs, "count"_qs);
    if (stride < 0)
        Quenix::Throw<System::ArgumentException>("Attempting to create a compute buffer with a negative stride"_qs,
                                                 "stride"_qs);
    Quenix::Ref<ComputeBuffer> buffer = Quenix::New<ComputeBuffer>();
    InternalCall<"VeltaEngine.ComputeBuffer::InitBuffer(VeltaEngine.ComputeBuffer,System.Int32,System.Int32,"
                 "VeltaEngine.ComputeBufferType)",
                 void(Self, std::int32_t, std::int32_t, std::int32_t)>::Invoke(buffer.Get(), count, stride,
                                                                              static_cast<std::int32_t>(type));
    return buffer;
}

ComputeBuffer::~ComputeBuffer()
{
    if (m_FinalizeSuppressed)
        return;
    try
    {
        Dispose(false);
    }
    catch (...)
    {
    }
}

void ComputeBuffer::Dispose()
{
    Dispose(true);
    m_FinalizeSuppressed = true;
}

void ComputeBuffer::Dispose(bool disposing)
{
    if (disposing)
        InternalCall<"VeltaEngine.ComputeBuffer::DestroyBuffer(VeltaEngine.ComputeBuffer)", void(Self)>::Invoke(this);
    else if (m_Ptr != nullptr)
        Debug::LogWarning("GarbageCollector disposing of ComputeBuffer. Please use ComputeBuffer.Release() or "
                          ".Dispose() to manually release the buffer."_qs.Get());
    m_Ptr = nullptr;
}

void ComputeBuffer::SetData(const Quenix::ArrayObject* data)
{
    if (data == nullptr)
        Quenix::Throw<System::NullReferenceException>("data"_qs);
    InternalCall<"VeltaEngine.ComputeBuffer::InternalSetData(System.Array,System.Int32)",
                 void(Self, const Quenix::Object*, std::int32_t)>::Invoke(this, data,
                                                                          std::int32_t(data->ElementSize()));
}

void ComputeBuffer::CopyCount(const Quenix::Ref<ComputeBuffer>& source, const Quenix::Ref<ComputeBuffer>& destination,
                              std::int32_t destinationOffset)
{
    InternalCall<"VeltaEngine.ComputeBuffer::CopyCount(VeltaEngine.ComputeBuffer,VeltaEngine.ComputeBuffer,"
                 "System.Int32)",
                 void(Self, Self, std::int32_t)>::Invoke(source.Get(), destination.Get(), destinationOffset);
}

const Quenix::ClassInfo& ComputeBuffer::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&ComputeBuffer::m_Ptr, "m_Ptr", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<ComputeBuffer>("VeltaEngine", "ComputeBuffer", fields);
    return info;
}
} // namespace VeltaEngine
