#include "Runtime/Core/Memory/Temp/ThreadSlotIndex.h"

#include <atomic>
#include <bit>
#include <cstdint>

static_assert(kMaxThreadSlots == 64, "the taken numbers are one 64-bit mask");

thread_local constinit int t_ThreadSlotIndex = -1;

namespace
{
// Bit i is set while a thread holds number i. Trivially destructible, so threads that end
// during process exit can still give their number back.
constinit std::atomic<std::uint64_t> s_TakenSlots{0};
constinit std::atomic<int> s_SlotsEverTaken{0};

// Gives the calling thread's number back when the thread ends. Anything the thread allocates
// after that (from other thread-exit code) goes through the shared slot.
struct ThreadSlotRelease
{
    bool armed = false;

    ~ThreadSlotRelease()
    {
        const int index = t_ThreadSlotIndex;
        t_ThreadSlotIndex = kSharedThreadSlot;
        if (index >= 0 && index < kMaxThreadSlots)
            s_TakenSlots.fetch_and(~(std::uint64_t(1) << index), std::memory_order_release);
    }
};
thread_local ThreadSlotRelease t_ThreadSlotRelease;

int TakeLowestFreeSlot()
{
    std::uint64_t taken = s_TakenSlots.load(std::memory_order_relaxed);
    while (taken != ~std::uint64_t(0))
    {
        const int index = std::countr_one(taken);
        if (s_TakenSlots.compare_exchange_weak(taken, taken | (std::uint64_t(1) << index),
                                               std::memory_order_acquire,
                                               std::memory_order_relaxed))
            return index;
    }
    return kSharedThreadSlot;
}
} // namespace

int AssignThreadSlotIndex()
{
    const int index = TakeLowestFreeSlot();
    t_ThreadSlotIndex = index;
    if (index < kMaxThreadSlots)
    {
        int ever = s_SlotsEverTaken.load(std::memory_order_relaxed);
        while (ever <= index && !s_SlotsEverTaken.compare_exchange_weak(
                                    ever, index + 1, std::memory_order_relaxed))
        {
        }
    }
    // The first use of the releaser registers its destructor for this thread.
    t_ThreadSlotRelease.armed = true;
    return index;
}

int ThreadSlotsEverTaken()
{
    return s_SlotsEverTaken.load(std::memory_order_relaxed);
}
