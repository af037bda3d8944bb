#pragma once

#include <cstdint>

class CallLayerGLES;

// What a GPU write must be made visible to before a later use, by index.
enum MemoryBarrierKind
{
    kBarrierVertexAttribArray,
    kBarrierElementArray,
    kBarrierUniform,
    kBarrierTextureFetch,
    kBarrierShaderImageAccess,
    kBarrierCommand,
    kBarrierPixelBuffer,
    kBarrierTextureUpdate,
    kBarrierBufferUpdate,
    kBarrierFramebuffer,
    kBarrierTransformFeedback,
    kBarrierAtomicCounter,
    kBarrierShaderStorage,
    kBarrierKindCount
};

// The device's record of when each kind of barrier was last issued, on a clock that advances
// with every issue. A resource remembers the clock value of its last GPU write (its stamp);
// a use of it asks for a barrier only while that kind's last barrier is older than the stamp,
// and glMemoryBarrier is issued with only the bits the next draw or dispatch can need.
class MemoryBarriersGLES
{
public:
    static constexpr std::uint32_t kDrawMask = 0x3C2F;
    static constexpr std::uint32_t kIndirectDrawMask = 0x3C6F;
    static constexpr std::uint32_t kDispatchMask = 0x382C;

    static std::uint32_t BitOf(MemoryBarrierKind kind);

    void Reset();

    // A use of a resource written at `stamp`: its kind's bit becomes pending when needed.
    void NoteUse(std::uint64_t stamp, MemoryBarrierKind kind);
    // The stamp a resource bound for writing gets: the clock after the next issue.
    std::uint64_t NextWriteStamp() const { return m_Clock + 1; }

    // Issues the barrier of one kind at once when the stamp asks for it.
    void BarrierIfWrittenGLES(CallLayerGLES& layer, std::uint64_t stamp, MemoryBarrierKind kind);
    // Issues what is pending and allowed by the mask; the rest stays pending.
    void ApplyPendingBarriersGLES(CallLayerGLES& layer);
    void SetMask(std::uint32_t mask) { m_Mask = mask; }

    std::uint64_t Clock() const { return m_Clock; }
    std::uint64_t BarrierTime(MemoryBarrierKind kind) const { return m_Times[kind]; }
    std::uint32_t Pending() const { return m_Pending; }
    std::uint32_t Mask() const { return m_Mask; }

private:
    std::uint64_t m_Times[kBarrierKindCount] = {};
    std::uint64_t m_Clock = 1;
    std::uint32_t m_Pending = 0;
    std::uint32_t m_Mask = 0;
};
