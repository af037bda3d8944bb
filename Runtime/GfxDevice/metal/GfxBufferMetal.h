#pragma once

#include "Runtime/GfxDevice/GfxBuffer.h"

#include <cstdint>

class MTLBuffer;

// A device buffer in shared Metal memory.
class GfxBufferMetal : public GfxBuffer
{
public:
    GfxBufferMetal(const GfxBufferDesc& desc, MTLBuffer* buffer) : GfxBuffer(desc), m_Buffer(buffer) {}
    ~GfxBufferMetal() override;

    MTLBuffer* Buffer() const { return m_Buffer; }
    // Gives the buffer new memory (the old memory lives while queued work uses it).
    void Replace(MTLBuffer* buffer);
    void MarkUsed(std::uint64_t commandBufferSerial) { m_LastUse = commandBufferSerial; }
    std::uint64_t LastUse() const { return m_LastUse; }

private:
    MTLBuffer* m_Buffer;
    std::uint64_t m_LastUse = 0;
};
