#include "Runtime/Core/Utilities/IndexAllocator.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

namespace
{
constexpr uint32_t kReservedSlotWord = 0xffffff;
constexpr uint32_t kGenerationMask = ~IndexAllocator::kIndexMask;
constexpr uint32_t kGenerationStep = 1u << IndexAllocator::kGenerationShift;
} // namespace

IndexAllocator::IndexAllocator() : IndexAllocator(kMemDynamicArray) {}

IndexAllocator::IndexAllocator(MemLabelIdentifier label) : m_Slots(label), m_FreeHead(1)
{
    m_Slots.PushBack(kReservedSlotWord);
}

uint32_t IndexAllocator::Allocate()
{
    const uint32_t count = static_cast<uint32_t>(m_Slots.size());
    if (m_FreeHead >= count)
    {
        // Destroyed, or every one of the 2^24 indices is in use.
        if (m_FreeHead != count || count > kIndexMask)
            return kNoHandle;
        m_Slots.PushBack((count + 1) & kIndexMask);
    }

    const uint32_t index = m_FreeHead;
    uint32_t& slot = m_Slots[index];
    const uint32_t next = slot & kIndexMask;
    // Slot 0 is never free, so a next index of 0 is the last index's wrapped successor.
    m_FreeHead = next != 0 ? next : static_cast<uint32_t>(m_Slots.size());
    // The generation wraps from 255 to 0.
    const uint32_t generation = (slot & kGenerationMask) + kGenerationStep;
    slot = generation | index;
    return slot;
}

void IndexAllocator::Free(uint32_t handle)
{
    // A stale handle must not free the slot's new owner.
    if (IsValid(handle))
        FreeIndex(handle & kIndexMask);
}

void IndexAllocator::FreeIndex(uint32_t index)
{
    // Freeing a slot twice would put it on the free list twice and hand it out twice.
    if (!IsInUse(index))
        return;
    uint32_t& slot = m_Slots[index];
    slot = (slot & kGenerationMask) | m_FreeHead;
    m_FreeHead = index;
}

bool IndexAllocator::IsValid(uint32_t handle) const
{
    const uint32_t index = handle & kIndexMask;
    return index != 0 && index < m_Slots.size() && m_Slots[index] == handle;
}

void IndexAllocator::FreeAll()
{
    for (uint32_t index = 1; index < m_Slots.size(); ++index)
    {
        if (IsInUse(index))
            FreeIndex(index);
    }
}

void IndexAllocator::Destroy()
{
    m_Slots.Clear();
    m_FreeHead = static_cast<uint32_t>(-1);
}

bool IndexAllocator::IsInUse(uint32_t index) const
{
    return index != 0 && index < m_Slots.size() && (m_Slots[index] & kIndexMask) == index;
}
