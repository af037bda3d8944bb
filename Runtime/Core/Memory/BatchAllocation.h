#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <cstddef>
#include <cstdint>

// Lays several arrays out in one block: each Add reserves an aligned array, Commit makes the
// one allocation and fills the recorded pointers. A pointer can also live inside an earlier
// entry's array (an entry with a parent), so nested structures come out of the same block.
class BatchAllocation
{
public:
    static constexpr int kMaxEntries = 16;

    BatchAllocation();

    // Reserves count elements of elementSize bytes aligned to alignment (a power of two).
    // destination: with parentIndex -1, the address of the pointer to fill; otherwise the byte
    // offset, inside the parent entry's array, of the pointer to fill. Answers the entry's
    // index, or -1 when the builder is full or the size overflows (Commit then fails).
    int Add(void* destination, int parentIndex, std::size_t elementSize, std::size_t count,
            std::size_t alignment);
    template <class T>
    int Add(T*& pointer, std::size_t count, std::size_t alignment = alignof(T))
    {
        return Add(static_cast<void*>(&pointer), -1, sizeof(T), count, alignment);
    }
    // Raises the total to a multiple of 64 and the block alignment to at least 64.
    void AlignTo64();
    // One allocation of the total under the label; fills every destination and answers the
    // block (freed with the same label), or null when the allocation failed or an Add was
    // refused.
    void* Commit(MemLabelIdentifier label);

    std::size_t TotalSize() const { return m_TotalSize; }
    std::size_t BlockAlignment() const { return m_BlockAlignment; }
    int EntryCount() const { return m_EntryCount; }

private:
    struct Entry
    {
        std::int32_t parentIndex;
        std::size_t offset;
        std::size_t byteSize;
        void* destination;
    };

    bool RaiseTotalTo(std::size_t alignment);

    std::size_t m_TotalSize;
    int m_EntryCount;
    std::size_t m_BlockAlignment;
    bool m_Refused;
    Entry m_Entries[kMaxEntries];
};
