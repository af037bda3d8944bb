#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Object.h"

#include <cstdint>

namespace VeltaEngine
{
// Passed to the engine unchanged: 0 default, 1 raw, 2 append, 4 counter, 256 indirect
// arguments.
enum class ComputeBufferType : std::int32_t
{
    Default = 0,
    Raw = 1,
    Append = 2,
    Counter = 4,
    IndirectArguments = 256,
};

// A GPU buffer owned by script code: the native record lives from construction to Release (or
// Dispose); a buffer left to the collector is reported, not released.
class ComputeBuffer : public Quenix::Object
{
    QUENIX_CLASS(ComputeBuffer, Quenix::Object);

public:
    // A count of 0 or less, or a negative stride, raises ArgumentException naming it.
    static Quenix::Ref<ComputeBuffer> Create(std::int32_t count, std::int32_t stride)
    {
        return Create(count, stride, ComputeBufferType::Default);
    }
    static Quenix::Ref<ComputeBuffer> Create(std::int32_t count, std::int32_t stride, ComputeBufferType type);
    ComputeBuffer() = default;
    // The finalizer: Dispose(false) unless the buffer was released.
    ~ComputeBuffer() override;

    void Dispose();
    void Release() { Dispose(); }
    // Null data raises NullReferenceException; the elements' own size sets the byte count.
    void SetData(const Quenix::ArrayObject* data);
    template <class T>
    void SetData(const Quenix::Array<T>& data)
    {
        SetData(data.Get());
    }
    static void CopyCount(const Quenix::Ref<ComputeBuffer>& source, const Quenix::Ref<ComputeBuffer>& destination,
                          std::int32_t destinationOffset);

    // The native record; null when none or released.
    void* NativeRecord() const { return m_Ptr; }

private:
    void Dispose(bool disposing);

    void* m_Ptr = nullptr;
    bool m_FinalizeSuppressed = false;
};
} // namespace VeltaEngine
