#include "Runtime/Core/Memory/AllocatorLock.h"

#include <sched.h>

namespace
{
// Spins before the waiting thread gives up its time slice: enough to cover a holder that is
// running its critical section on another core.
constexpr int kSpinsBeforeYield = 128;

inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}
} // namespace

void AllocatorLock::LockContended()
{
    for (;;)
    {
        for (int spin = 0; spin < kSpinsBeforeYield; ++spin)
        {
            // Waits on a plain read so that the waiters do not fight over the cache line.
            if (!m_Locked.load(std::memory_order_relaxed) &&
                !m_Locked.exchange(true, std::memory_order_acquire))
                return;
            CpuRelax();
        }
        // The holder may have been preempted: let it run.
        sched_yield();
    }
}
