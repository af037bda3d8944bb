#pragma once

#include <atomic>
#include <cstdint>

// A {pointer, counter} pair changed by one 128-bit compare-and-swap. Every successful change
// increments the counter, so a pointer that is taken away and put back between a thread's
// read and its swap never passes for the state that thread read.
struct alignas(16) AtomicPointerPair
{
    void* pointer;
    std::uint64_t counter;
};

// Reads both halves without a lock. The two halves may come from different states; a swap
// based on such a torn read fails and the caller reads again.
inline AtomicPointerPair LoadPointerPair(AtomicPointerPair& pair)
{
    AtomicPointerPair result;
    result.counter = std::atomic_ref<std::uint64_t>(pair.counter).load(std::memory_order_acquire);
    result.pointer = std::atomic_ref<void*>(pair.pointer).load(std::memory_order_acquire);
    return result;
}

// Swaps in `desired` when the pair still equals `expected`; otherwise `expected` receives the
// current value. Acts as a full barrier.
inline bool CompareExchangePointerPair(AtomicPointerPair& pair, AtomicPointerPair& expected,
                                       const AtomicPointerPair& desired)
{
#if defined(__x86_64__)
    bool swapped;
    __asm__ __volatile__("lock cmpxchg16b %1"
                         : "=@ccz"(swapped), "+m"(pair), "+a"(expected.pointer),
                           "+d"(expected.counter)
                         : "b"(desired.pointer), "c"(desired.counter)
                         : "memory");
    return swapped;
#else
    return __atomic_compare_exchange(&pair, &expected, const_cast<AtomicPointerPair*>(&desired),
                                     false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
#endif
}

// Waits a moment after a lost swap, twice as long after each further loss up to a limit, so
// that threads contending for one pair do not keep taking its cache line from each other.
class SwapBackoff
{
public:
    void Wait()
    {
        for (int i = 0; i < m_Pauses; ++i)
        {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#elif defined(__aarch64__)
            __asm__ __volatile__("yield");
#endif
        }
        if (m_Pauses < kMaxPauses)
            m_Pauses *= 2;
    }

private:
    static constexpr int kMaxPauses = 64;
    int m_Pauses = 1;
};
