#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/opengles/BufferPoolGLES.h"

#include <cstring>

namespace
{
const GLenum kUsageHints[kBufferUsageCount] = {
    GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW, GL_STATIC_COPY, GL_STATIC_DRAW,
    GL_DYNAMIC_DRAW, GL_STREAM_DRAW, GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW,
    GL_DYNAMIC_DRAW};

CallLayerGLES& Layer()
{
    return *CurrentCallLayerGLES();
}
} // namespace

DataBufferGLES::DataBufferGLES(BufferPoolGLES& pool, std::int64_t size, int usage, bool zeroFill)
    : m_Pool(pool), m_Size(size), m_Usage(usage), m_Generation(pool.Generation())
{
    if (usage < 0 || usage >= kBufferUsageCount)
    {
        PrintfToConsole("ERROR: Invalid DataBufferGLES usage: %d\n", usage);
        m_UsageHint = GL_DYNAMIC_DRAW;
    }
    else
    {
        m_UsageHint = kUsageHints[usage];
    }
    if (zeroFill)
    {
        Allocate(size, nullptr);
        Clear();
    }
}

DataBufferGLES::~DataBufferGLES()
{
    ForgetIfStale();
    if (m_Name != 0 && CurrentCallLayerGLES() != nullptr)
        Layer().DeleteBuffer(m_Name);
}

GlesBufferTarget DataBufferGLES::UploadTarget() const
{
    const GlesCallLayerFeatures& f = Layer().Features();
    const bool copy = f.hasCopyBuffer;
    switch (m_Usage)
    {
    case kBufferVertexStatic: case kBufferVertexDynamic: case kBufferVertexStream:
        return copy && !f.isMaliForBuffers ? kGlesBufferCopyWrite : kGlesBufferArray;
    case kBufferIndexStatic: case kBufferIndexDynamic: case kBufferIndexStream:
        return copy && !f.isMaliForBuffers ? kGlesBufferCopyWrite : kGlesBufferElementArray;
    default:
        return copy ? kGlesBufferCopyWrite : kGlesBufferArray;
    }
}

bool DataBufferGLES::IsStale() const
{
    return m_Generation != m_Pool.Generation();
}

void DataBufferGLES::ForgetIfStale()
{
    if (!IsStale())
        return;
    m_Name = 0;
    m_Allocated = false;
    m_Generation = m_Pool.Generation();
}

void DataBufferGLES::Allocate(std::int64_t size, const void* data)
{
    ForgetIfStale();
    CallLayerGLES& layer = Layer();
    if (m_Name != 0 && m_Name != kDeletedGLName)
        layer.BufferData(m_Name, UploadTarget(), size, data, m_UsageHint);
    else
        m_Name = layer.CreateBuffer(UploadTarget(), size, data, m_UsageHint);
    m_Size = size;
    m_AllocationFrame = m_Pool.CurrentFrame();
    m_Allocated = true;
}

void DataBufferGLES::EnsureAllocated(std::int64_t size)
{
    ForgetIfStale();
    if (!m_Allocated || m_Size < size)
        Allocate(size, nullptr);
}

void DataBufferGLES::Upload(std::int64_t offset, std::int64_t size, const void* data)
{
    ForgetIfStale();
    if (!m_Allocated && offset == 0 && size == m_Size)
    {
        Allocate(size, data);
        return;
    }
    EnsureAllocated(m_Size);
    if (data != nullptr)
        Layer().BufferSubData(m_Name, UploadTarget(), offset, size, data);
    MarkUpdated();
}

void* DataBufferGLES::Map(std::int64_t offset, std::int64_t length, GLbitfield access)
{
    EnsureAllocated(m_Size);
    m_MappedReadOnly = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    CallLayerGLES& layer = Layer();
    return layer.gl.glMapBufferRange(layer.BindBuffer(m_Name, UploadTarget()), offset, length,
                                     access);
}

void DataBufferGLES::FlushMapped(std::int64_t offset, std::int64_t length)
{
    CallLayerGLES& layer = Layer();
    if (layer.gl.glFlushMappedBufferRange != nullptr && layer.Level() >= 2)
        layer.gl.glFlushMappedBufferRange(layer.BindBuffer(m_Name, UploadTarget()), offset,
                                          length);
}

void DataBufferGLES::Unmap()
{
    CallLayerGLES& layer = Layer();
    layer.gl.glUnmapBuffer(layer.BindBuffer(m_Name, UploadTarget()));
    if (!m_MappedReadOnly)
        MarkUpdated();
}

void DataBufferGLES::CopyFrom(DataBufferGLES& source, std::int64_t readOffset,
                              std::int64_t writeOffset, std::int64_t size)
{
    EnsureAllocated(m_Size);
    if (source.Name() == 0)
        return;
    CallLayerGLES& layer = Layer();
    layer.BindBuffer(m_Name, kGlesBufferCopyWrite);
    layer.BindBuffer(source.m_Name, kGlesBufferCopyRead);
    layer.gl.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, readOffset,
                                 writeOffset, size);
    MarkUpdated();
}

void DataBufferGLES::Clear()
{
    if (m_Size < 4)
        return;
    EnsureAllocated(m_Size);
    void* mapped = Map(0, m_Size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    if (mapped != nullptr)
        std::memset(mapped, 0, static_cast<std::size_t>(m_Size / 4 * 4));
    Unmap();
}

void DataBufferGLES::MarkUpdated()
{
    m_UpdateFrame = m_Pool.CurrentFrame();
}

void DataBufferGLES::MarkUsed()
{
    m_LastUseFrame = m_Pool.CurrentFrame();
}

bool DataBufferGLES::IsInFlight() const
{
    return m_Pool.CurrentFrame() >= m_LastUseFrame && m_Pool.CompletedFrame() < m_LastUseFrame;
}
