#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemLabelFwd.h"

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

    // The common cases (a block that fits, freeing the topmost block) are inline: this is
    // the allocator of every scratch buffer.
    void* Allocate(std::size_t size, std::size_t align) override
    {
        if (align <= kHeaderSize) [[likely]]
        {
            if (void* block = TryPlaceSmallAlign(size)) [[likely]]
                return block;
        }
        return AllocateSlow(size, align);
    }
    void* Reallocate(void* pointer, std::size_t size, std::size_t align) override;
    void Deallocate(void* pointer) override { TryDeallocate(pointer); }
    // Always answers true: what is not in the buffer belongs to the overflow allocator.
    bool TryDeallocate(void* pointer) override
    {
        if (pointer == m_TopBlock && pointer != nullptr)
        {
            PopTop();
            return true;
        }
        return TryDeallocateNotTop(pointer);
    }
    bool OwnsPointer(const void* pointer) override;
    std::size_t BlockSizeOf(const void* pointer) override;
    // Every block in the buffer carries one header.
    std::uint64_t OverheadBytes() const override
    {
        return static_cast<std::uint64_t>(m_NumAllocations) * kHeaderSize;
    }
    // Gives the buffer back its configured size when the arena is empty.
    void EndOfFrameMaintenance(bool final) override;

    // A block of at most 16-byte alignment placed in the buffer, or null when it does not fit
    // there (the caller then takes Allocate, which overflows): calls nothing.
    void* TryAllocateInBuffer(std::size_t size) { return TryPlaceSmallAlign(size); }

    // Frees the topmost block; false for any other pointer (the caller then takes
    // TryDeallocate).
    bool TryDeallocateTop(void* pointer)
    {
        if (pointer != m_TopBlock || pointer == nullptr)
            return false;
        PopTop();
        return true;
    }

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

    static constexpr std::size_t kHeaderSize = 16;
    // The header keeps the size in 31 bits.
    static constexpr std::size_t kMaxBlockSize = 0x7fffffff;

    static BlockHeader* HeaderOf(const void* block)
    {
        return reinterpret_cast<BlockHeader*>(
            const_cast<unsigned char*>(static_cast<const unsigned char*>(block)) - kHeaderSize);
    }
    static std::size_t SizeOf(const void* block) { return HeaderOf(block)->sizeAndFreed >> 1; }
    static bool IsFreed(const void* block) { return (HeaderOf(block)->sizeAndFreed & 1) != 0; }
    // Where a block's header area may start above a block: its end raised to 16.
    static unsigned char* EndRaisedTo16(unsigned char* block, std::size_t size)
    {
        return block + ((size + (kHeaderSize - 1)) & ~(kHeaderSize - 1));
    }

    void* TryPlaceSmallAlign(std::size_t size);
    void* TryPlace(std::size_t size, std::size_t align);
    void PushBlock(unsigned char* block, std::size_t size);
    void* AllocateSlow(std::size_t size, std::size_t align);
    void PopTop();
    void PopFreedBlocks();
    bool TryDeallocateNotTop(void* pointer);
    BaseAllocator* OverflowAllocator() const;
    std::size_t FreeSpaceBehindTop(std::size_t align) const;
    void SetBuffer(unsigned char* buffer, std::size_t capacity);

    // The topmost block and where the next block's header area starts (the topmost block's
    // end raised to 16; the buffer start when the arena is empty) come first: every
    // allocation and free reads them.
    unsigned char* m_TopBlock = nullptr;
    unsigned char* m_NextStart;
    unsigned char* m_Buffer;
    unsigned char* m_BufferEnd;
    std::size_t m_Capacity;
    std::size_t m_ConfiguredSize;
    MemLabelIdentifier m_OverflowLabel;
};

// Places a block whose alignment is at most the header's: the start is raised to 16 (the buffer
// and every block start are), so the header and the block are both 16-byte aligned. Null when
// the block does not fit.
inline void* StackAllocator::TryPlaceSmallAlign(std::size_t size)
{
    const std::uintptr_t block = reinterpret_cast<std::uintptr_t>(m_NextStart) + kHeaderSize;
    // The size test comes first so that block + size cannot wrap.
    if (size > kMaxBlockSize || block + size > reinterpret_cast<std::uintptr_t>(m_BufferEnd))
        return nullptr;
    PushBlock(reinterpret_cast<unsigned char*>(block), size);
    return reinterpret_cast<unsigned char*>(block);
}

inline void StackAllocator::PushBlock(unsigned char* block, std::size_t size)
{
    BlockHeader* header = HeaderOf(block);
    header->previousTop = m_TopBlock;
    header->sizeAndFreed = static_cast<std::uint32_t>(size * 2);
    m_TopBlock = block;
    m_NextStart = EndRaisedTo16(block, size);
    m_BytesInUse += size;
    ++m_NumAllocations;
    UpdatePeak();
}

// Frees the topmost block. The common case, a live block right below, needs one read of that
// block's header; a freed block below goes to the slow loop.
inline void StackAllocator::PopTop()
{
    const BlockHeader* header = HeaderOf(m_TopBlock);
    m_BytesInUse -= header->sizeAndFreed >> 1;
    --m_NumAllocations;
    unsigned char* below = header->previousTop;
    m_TopBlock = below;
    if (below == nullptr)
    {
        m_NextStart = m_Buffer;
        return;
    }
    const std::uint32_t belowSizeAndFreed = HeaderOf(below)->sizeAndFreed;
    if ((belowSizeAndFreed & 1) != 0) [[unlikely]]
    {
        PopFreedBlocks();
        return;
    }
    m_NextStart = EndRaisedTo16(below, belowSizeAndFreed >> 1);
}
