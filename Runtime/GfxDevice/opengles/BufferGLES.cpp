#include "Runtime/GfxDevice/opengles/BufferGLES.h"

#include "Runtime/GfxDevice/opengles/BufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

BufferGLES::BufferGLES(const GfxBufferDesc& desc)
    : GfxBuffer(desc), m_Usage(UsageFor(desc.target, desc.mode))
{
}

BufferGLES::~BufferGLES()
{
    if (m_Data != nullptr)
        GetBufferPool().ReleaseBuffer(m_Data);
}

int BufferGLES::UsageFor(std::uint32_t target, std::uint32_t mode)
{
    if (target == kGfxBufferTargetVertex)
        return mode <= 3 ? kBufferVertexStatic + static_cast<int>(mode) : kBufferVertexDynamic;
    if (target == kGfxBufferTargetIndex)
        return mode <= 2 ? kBufferIndexStatic + static_cast<int>(mode) : kBufferIndexDynamic;
    return kBufferVertexStatic;
}

void BufferGLES::EnsureStorage(std::int64_t size)
{
    BufferPoolGLES& pool = GetBufferPool();
    if (m_Data != nullptr)
    {
        if (m_Data->Size() < size || m_Data->IsInFlight() || m_Data->IsStale())
        {
            pool.ReleaseBuffer(m_Data);
            m_Data = nullptr;
        }
        else
        {
            if (m_Usage == kBufferStaticCopy)
                m_Data->EnsureAllocated(size);
            return;
        }
    }
    m_Data = pool.AcquireBuffer(size, m_Usage, false);
    if (m_Data != nullptr && m_Usage == kBufferStaticCopy)
        m_Data->EnsureAllocated(size);
}

std::uint32_t BufferGLES::Name() const
{
    return m_Data != nullptr ? m_Data->Name() : 0;
}
