#pragma once

#include "Runtime/GfxDevice/GfxBuffer.h"

#include <cstdint>
#include <vector>

class DataBufferGLES;

// A vertex or index buffer of the GL ES device: one pool buffer at a time, renamed (a fresh
// pool buffer taken) instead of waiting when the GPU may still read the old one, and a CPU
// staging copy for writes on contexts that cannot map ranges.
class BufferGLES : public GfxBuffer
{
public:
    explicit BufferGLES(const GfxBufferDesc& desc);
    ~BufferGLES() override;

    // The pool usage of a target and mode.
    static int UsageFor(std::uint32_t target, std::uint32_t mode);

    // Makes sure the buffer has a pool buffer of at least `size` bytes that the GPU is done with.
    void EnsureStorage(std::int64_t size);

    DataBufferGLES* Data() const { return m_Data; }
    int Usage() const { return m_Usage; }
    // GL name of the current pool buffer, 0 when none.
    std::uint32_t Name() const;

    std::vector<std::uint8_t> staging;
    bool mapped = false;
    std::uint64_t writeOffset = 0;

private:
    DataBufferGLES* m_Data = nullptr;
    int m_Usage = 0;
};
