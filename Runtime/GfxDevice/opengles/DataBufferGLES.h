#pragma once

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include <cstdint>

class BufferPoolGLES;

// What a buffer holds; decides its GL usage hint and the target its data is uploaded through.
enum BufferUsageGLES
{
    kBufferVertexStatic,
    kBufferVertexDynamic,
    kBufferVertexStream,
    kBufferStaticCopy,
    kBufferIndexStatic,
    kBufferIndexDynamic,
    kBufferIndexStream,
    kBufferStaticData,
    kBufferUniformData,
    kBufferComputeData,
    kBufferCounterScratch,
    kBufferUsageCount
};

// One GL buffer of the back end, lent out by the buffer pool. The GL calls go through the
// current call layer; GL thread only.
class DataBufferGLES
{
public:
    // A usage outside the table is printed and treated as dynamic data. With zeroFill the
    // buffer is allocated and cleared at once.
    DataBufferGLES(BufferPoolGLES& pool, std::int64_t size, int usage, bool zeroFill);
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    void Allocate(std::int64_t size, const void* data);
    void EnsureAllocated(std::int64_t size);
    void Upload(std::int64_t offset, std::int64_t size, const void* data);
    void* Map(std::int64_t offset, std::int64_t length, GLbitfield access);
    void FlushMapped(std::int64_t offset, std::int64_t length);
    void Unmap();
    void CopyFrom(DataBufferGLES& source, std::int64_t readOffset, std::int64_t writeOffset,
                  std::int64_t size);
    void Clear();

    void MarkUpdated();
    void MarkUsed();
    bool IsInFlight() const;

    // 0 for a buffer whose context was lost (see IsStale).
    std::uint32_t Name() const { return IsStale() ? 0 : m_Name; }
    // True when the pool has moved to a new context since this buffer was made or last
    // allocated: its GL name belongs to the lost context and is never used or deleted.
    bool IsStale() const;
    std::int64_t Size() const { return m_Size; }
    int Usage() const { return m_Usage; }
    GLenum UsageHint() const { return m_UsageHint; }
    bool Allocated() const { return m_Allocated; }
    std::uint32_t LastUseFrame() const { return m_LastUseFrame; }
    // For a buffer whose GL object went with its context: dropped without a GL call.
    void ForgetName() { m_Name = 0; }

private:
    GlesBufferTarget UploadTarget() const;
    // Drops the name and storage of a stale buffer without GL calls.
    void ForgetIfStale();

    BufferPoolGLES& m_Pool;
    std::uint32_t m_Name = 0;
    std::int64_t m_Size = 0;
    int m_Usage = 0;
    GLenum m_UsageHint = GL_DYNAMIC_DRAW;
    bool m_Allocated = false;
    bool m_MappedReadOnly = false;
    std::uint32_t m_AllocationFrame = 0;
    std::uint32_t m_UpdateFrame = 0;
    std::uint32_t m_LastUseFrame = 0;
    std::uint32_t m_Generation = 0;
};
