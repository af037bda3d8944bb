#pragma once

// Small process-wide thread numbers, 0 to kMaxThreadSlots − 1, by which allocators keep state
// per thread in plain tables. A thread takes the lowest free number on its first call and gives
// it back when it ends, so that a later thread inherits the number and the state left under
// it. When every number is taken (and again while a thread is ending) the answer is
// kSharedThreadSlot, whose state the caller must guard with a lock.
inline constexpr int kMaxThreadSlots = 64;
inline constexpr int kSharedThreadSlot = kMaxThreadSlots;

// The calling thread's number; −1 until it first asks.
extern thread_local constinit int t_ThreadSlotIndex;

int AssignThreadSlotIndex();

// One more than the highest number any thread has held: per-thread state lies below it (and
// in the shared slot).
int ThreadSlotsEverTaken();

inline int ThreadSlotIndex()
{
    const int index = t_ThreadSlotIndex;
    return index >= 0 ? index : AssignThreadSlotIndex();
}

// The calling thread's number when it has one, else −1 (it does not take one).
inline int ThreadSlotIndexIfAssigned()
{
    return t_ThreadSlotIndex;
}
