#pragma once

#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

#include <cstdint>
#include <map>
#include <vector>

// Released buffers wait here until the GPU is done with them and are lent out again, so that
// GL buffers are neither reallocated all the time nor rewritten while the GPU reads them. Idle
// buffers are deleted after a while, large ones sooner. GL thread only.
class BufferPoolGLES
{
public:
    BufferPoolGLES() = default;
    // Deletes every pooled buffer; the fences' sync objects are left to their context.
    ~BufferPoolGLES();
    BufferPoolGLES(const BufferPoolGLES&) = delete;
    BufferPoolGLES& operator=(const BufferPoolGLES&) = delete;

    // Fences mark the frames the GPU has finished; without them a frame counts as finished
    // four frames later.
    void SetUseFences(bool useFences) { m_UseFences = useFences; }

    // The smallest free buffer of the usage that is at least `size` and below one and a half
    // times it, else a new one. The caller owns it until ReleaseBuffer.
    DataBufferGLES* AcquireBuffer(std::int64_t size, int usage, bool zeroFill);
    void ReleaseBuffer(DataBufferGLES* buffer);
    // Once per presented frame: finishes frames, frees buffers the GPU is done with, trims.
    void OnFrameEnd();
    // Forgets every pooled buffer without GL calls (the objects are gone with the context).
    // Buffers still lent out are of the old context from then on: their names are dropped
    // without GL calls and they take new GL buffers when next written.
    void ReleaseAllBuffers();
    // Counts the contexts the pool's buffers were made on; a buffer made under an earlier
    // count names nothing on the current context.
    std::uint32_t Generation() const { return m_Generation; }

    std::uint32_t CurrentFrame() const { return m_CurrentFrame; }
    std::uint32_t CompletedFrame() const { return m_CompletedFrame; }
    std::size_t FreeCount(int usage) const;
    std::size_t InFlightCount() const { return m_InFlight.size(); }

private:
    void AddFree(DataBufferGLES* buffer);
    void Trim();

    std::uint32_t m_CurrentFrame = 4;
    std::uint32_t m_CompletedFrame = 0;
    std::uint32_t m_Generation = 0;
    bool m_UseFences = false;
    std::vector<DataBufferGLES*> m_InFlight;
    std::multimap<std::int64_t, DataBufferGLES*> m_Free[kBufferUsageCount];
    struct Fence
    {
        GLsync sync;
        std::uint32_t frame;
    };
    std::vector<Fence> m_Fences;
};

// The process's pool, made on first use.
BufferPoolGLES& GetBufferPool();
// Destroys the process's pool (GL deletes of every pooled buffer).
void DestroyBufferPool();
