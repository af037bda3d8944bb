#include "Runtime/Core/Memory/BatchAllocation.h"

#include "Runtime/Core/Memory/LabelAllocation.h"

#include <algorithm>
#include <cstring>

BatchAllocation::BatchAllocation()
    : m_TotalSize(0), m_EntryCount(0), m_BlockAlignment(4), m_Refused(false), m_Entries{}
{
}

bool BatchAllocation::RaiseTotalTo(std::size_t alignment)
{
    std::size_t raised;
    if (__builtin_add_overflow(m_TotalSize, alignment - 1, &raised))
        return false;
    m_TotalSize = raised & ~(alignment - 1);
    m_BlockAlignment = std::max(m_BlockAlignment, alignment);
    return true;
}

int BatchAllocation::Add(void* destination, int parentIndex, std::size_t elementSize,
                         std::size_t count, std::size_t alignment)
{
    std::size_t byteSize;
    const bool validParent = parentIndex < m_EntryCount && parentIndex >= -1;
    if (m_EntryCount == kMaxEntries || !validParent || alignment == 0 ||
        (alignment & (alignment - 1)) != 0 ||
        __builtin_mul_overflow(elementSize, count, &byteSize) || !RaiseTotalTo(alignment) ||
        byteSize > SIZE_MAX - m_TotalSize)
    {
        m_Refused = true;
        return -1;
    }
    Entry& entry = m_Entries[m_EntryCount];
    entry = {parentIndex, m_TotalSize, byteSize, destination};
    m_TotalSize += byteSize;
    return m_EntryCount++;
}

void BatchAllocation::AlignTo64()
{
    if (!RaiseTotalTo(64))
        m_Refused = true;
}

void* BatchAllocation::Commit(MemLabelIdentifier label)
{
    if (m_Refused)
        return nullptr;
    auto* block = static_cast<unsigned char*>(LabelAllocate(
        m_TotalSize, m_BlockAlignment, label, kAllocateOptionNone, __FILE__, __LINE__));
    if (!block)
        return nullptr;
    for (int i = 0; i < m_EntryCount; ++i)
    {
        const Entry& entry = m_Entries[i];
        void* array = block + entry.offset;
        if (entry.parentIndex < 0)
        {
            *static_cast<void**>(entry.destination) = array;
        }
        else
        {
            // The pointer lies inside the parent's array; it may be unaligned there.
            unsigned char* slot = block + m_Entries[entry.parentIndex].offset +
                                  reinterpret_cast<std::uintptr_t>(entry.destination);
            std::memcpy(slot, &array, sizeof(array));
        }
    }
    return block;
}
