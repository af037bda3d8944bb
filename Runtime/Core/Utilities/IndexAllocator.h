#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <cstdint>

// Hands out small reusable slot indices with a generation, so that a stale handle to a reused
// slot is recognised. One word per slot: the low 24 bits hold the slot's own index while it is
// in use (or the next free slot while it is free), the high 8 bits its generation. A handle
// is index | generation << 24. Slot 0 is reserved, so no valid handle has index 0.
class IndexAllocator
{
public:
    static constexpr uint32_t kIndexMask = 0xffffff;
    static constexpr int kGenerationShift = 24;
    // Returned by Allocate after Destroy or when all 2^24 indices are in use.
    static constexpr uint32_t kNoHandle = 0;

    // Labelled kMemDynamicArray.
    IndexAllocator();
    explicit IndexAllocator(MemLabelIdentifier label);

    uint32_t Allocate();
    uint32_t AllocateIndex() { return Allocate() & kIndexMask; }

    // A handle that is no longer valid, or an index not in use, is ignored.
    void Free(uint32_t handle);
    void FreeIndex(uint32_t index);
    bool IsValid(uint32_t handle) const;

    // Puts every slot in use back on the free list.
    void FreeAll();
    // Frees the slot array; the allocator hands out nothing afterwards.
    void Destroy();

    size_t SlotCount() const { return m_Slots.size(); }

private:
    bool IsInUse(uint32_t index) const;

    dynamic_array<uint32_t> m_Slots;
    uint32_t m_FreeHead;
};
