#include "Runtime/GfxDevice/opengles/MemoryBarriersGLES.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

namespace
{
constexpr std::uint32_t kBits[kBarrierKindCount] = {0x1,   0x2,   0x4,   0x8,    0x20,
                                                    0x40,  0x80,  0x100, 0x200,  0x400,
                                                    0x800, 0x1000, 0x2000};
} // namespace

std::uint32_t MemoryBarriersGLES::BitOf(MemoryBarrierKind kind)
{
    return kBits[kind];
}

void MemoryBarriersGLES::Reset()
{
    *this = MemoryBarriersGLES();
}

void MemoryBarriersGLES::NoteUse(std::uint64_t stamp, MemoryBarrierKind kind)
{
    if (stamp > m_Times[kind])
        m_Pending |= kBits[kind];
}

void MemoryBarriersGLES::BarrierIfWrittenGLES(CallLayerGLES& layer, std::uint64_t stamp,
                                              MemoryBarrierKind kind)
{
    if (m_Times[kind] >= stamp)
        return;
    layer.MemoryBarrier(kBits[kind]);
    m_Times[kind] = m_Clock++;
    m_Pending &= ~kBits[kind];
}

void MemoryBarriersGLES::ApplyPendingBarriersGLES(CallLayerGLES& layer)
{
    if (m_Pending == 0)
        return;
    const std::uint32_t issued = m_Pending & m_Mask;
    if (issued != 0)
        layer.MemoryBarrier(issued);
    for (int kind = 0; kind < kBarrierKindCount; ++kind)
        if (issued & kBits[kind])
        {
            m_Times[kind] = m_Clock;
            m_Pending &= ~kBits[kind];
        }
    ++m_Clock;
    m_Mask = kDrawMask;
}
