#include "Runtime/GfxDevice/opengles/MemoryBarriersGLES.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

namespace
{
constexpr std::uint32_t kBits[kBarrierKindCount] = {0x1,   0x2,   0x4,   0x8,    0x20,
                                                    0x40,  0x80,  0x100, 0x200,  0x400,
                                                    0x800, 0x1000, 0x2000};
static_assert(kBarrierKindCount == DeviceStateGLES::kBarrierKinds);
} // namespace

std::uint32_t MemoryBarrierBit(MemoryBarrierKind kind)
{
    return kBits[kind];
}

void NoteResourceUseGLES(DeviceStateGLES& state, std::uint64_t stamp, MemoryBarrierKind kind)
{
    if (stamp > state.barrierTimes[kind])
        state.pendingBarriers |= kBits[kind];
}

std::uint64_t NextWriteStampGLES(const DeviceStateGLES& state)
{
    return state.barrierClock + 1;
}

void BarrierIfWrittenGLES(DeviceStateGLES& state, std::uint64_t stamp, MemoryBarrierKind kind)
{
    if (state.barrierTimes[kind] >= stamp)
        return;
    state.api->MemoryBarrier(kBits[kind]);
    state.barrierTimes[kind] = state.barrierClock++;
    state.pendingBarriers &= ~kBits[kind];
}

void ApplyPendingBarriersGLES(DeviceStateGLES& state)
{
    if (state.pendingBarriers == 0)
        return;
    const std::uint32_t issued = state.pendingBarriers & state.barrierMask;
    if (issued != 0)
        state.api->MemoryBarrier(issued);
    for (int kind = 0; kind < kBarrierKindCount; ++kind)
        if (issued & kBits[kind])
        {
            state.barrierTimes[kind] = state.barrierClock;
            state.pendingBarriers &= ~kBits[kind];
        }
    ++state.barrierClock;
    state.barrierMask = kBarrierDrawMask;
}
