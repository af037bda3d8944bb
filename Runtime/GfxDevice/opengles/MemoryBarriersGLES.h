#pragma once

#include <cstdint>

struct DeviceStateGLES;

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

// The device keeps, per kind, when its barrier was last issued on a clock that advances with
// every issue. A resource remembers the clock value of its last GPU write (its stamp); a use
// asks for a barrier only while that kind's last barrier is older than the stamp, and
// glMemoryBarrier gets only the bits the next draw or dispatch can need.
inline constexpr std::uint32_t kBarrierDrawMask = 0x3C2F;
inline constexpr std::uint32_t kBarrierIndirectDrawMask = 0x3C6F;
inline constexpr std::uint32_t kBarrierDispatchMask = 0x382C;

std::uint32_t MemoryBarrierBit(MemoryBarrierKind kind);

// A use of a resource written at `stamp`: its kind's bit becomes pending when needed.
void NoteResourceUseGLES(DeviceStateGLES& state, std::uint64_t stamp, MemoryBarrierKind kind);
// The stamp a resource bound for GPU writes gets.
std::uint64_t NextWriteStampGLES(const DeviceStateGLES& state);
// Issues the barrier of one kind at once when the stamp asks for it.
void BarrierIfWrittenGLES(DeviceStateGLES& state, std::uint64_t stamp, MemoryBarrierKind kind);
// Issues what is pending and allowed by the mask; the rest stays pending. Run before each
// draw and dispatch, after the mask of the call is set.
void ApplyPendingBarriersGLES(DeviceStateGLES& state);
