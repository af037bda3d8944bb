#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cstddef>
#include <cstdint>

// A thread's temporary arena: a last-in-first-out bump allocator over one buffer, used only by
// its own thread and so without a lock. Blocks may be freed in any order; the space of an
// inner block comes back once every block above it has been freed. Requests that do not fit
// go to the overflow label's allocator.
class StackAllocator final : public BaseAllocator
{
public:
    // Takes a buffer of `size` bytes from the system heap.
    StackAllocator(std::size_t size, MemLabelIdentifier overflowLabel, const char* name);
    ~StackAllocator() override;

    void* Allocate(std::size_t size, std::size_t align) override;
    void* Reallocate(void* pointer, std::size_t size, std::size_t align) override;
    void Deallocate(void* pointer) override;
    // Always answers true: what is not in the buffer belongs to the overflow allocator.
    bool TryDeallocate(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    std::size_t BlockSizeOf(const void* pointer) override;
    // Gives the buffer back its configured size when the arena is empty.
    void EndOfFrameMaintenance(bool final) override;

    bool IsEmpty() const { return m_TopBlock == nullptr; }
    bool IsInBuffer(const void* pointer) const;
    MemLabelIdentifier GetOverflowLabel() const { return m_OverflowLabel; }

private:
    // The 16 bytes below every block.
    struct BlockHeader
    {
        unsigned char* previousTop;
        std::uint32_t sizeAndFreed; // size × 2 + freed flag
        std::uint32_t unused;
    };
    static_assert(sizeof(BlockHeader) == 16);

    static BlockHeader* HeaderOf(const void* block);
    static std::size_t SizeOf(const void* block);
    static bool IsFreed(const void* block);
    BaseAllocator* OverflowAllocator() const;
    unsigned char* BufferEnd() const { return m_Buffer + m_Capacity; }
    std::size_t FreeSpaceBehindTop(std::size_t align) const;
    void ReleaseBlock(void* block);

    unsigned char* m_Buffer;
    std::size_t m_Capacity;
    std::size_t m_ConfiguredSize;
    MemLabelIdentifier m_OverflowLabel;
    unsigned char* m_TopBlock = nullptr;
};
