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

    // The common cases (a block that fits, freeing the topmost block) are inline: this is
    // the allocator of every scratch buffer.
    void* Allocate(std::size_t size, std::size_t align) override
    {
        void* block = TryPlace(size, align);
        return block != nullptr ? block : AllocateOverflow(size, align);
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

    void* TryPlace(std::size_t size, std::size_t align);
    void PopTop();
    void* AllocateOverflow(std::size_t size, std::size_t align);
    bool TryDeallocateNotTop(void* pointer);
    BaseAllocator* OverflowAllocator() const;
    unsigned char* BufferEnd() const { return m_Buffer + m_Capacity; }
    std::size_t FreeSpaceBehindTop(std::size_t align) const;
    void ReleaseBlock(void* block)
    {
        m_BytesInUse -= SizeOf(block);
        m_OverheadBytes -= kHeaderSize;
        --m_NumAllocations;
        HeaderOf(block)->sizeAndFreed |= 1;
    }

    unsigned char* m_Buffer;
    std::size_t m_Capacity;
    std::size_t m_ConfiguredSize;
    MemLabelIdentifier m_OverflowLabel;
    unsigned char* m_TopBlock = nullptr;
    // The end of the topmost block (the buffer start when empty): where the next block goes.
    unsigned char* m_TopEnd;
};

// Places the block in the buffer, or answers null when it does not fit there.
inline void* StackAllocator::TryPlace(std::size_t size, std::size_t align)
{
    const std::size_t headerArea = align > kHeaderSize ? align : kHeaderSize;
    if (size > kMaxBlockSize || align > m_Capacity)
        return nullptr;
    std::uintptr_t start = reinterpret_cast<std::uintptr_t>(m_TopEnd);
    start = (start + (align - 1)) & ~std::uintptr_t(align - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(BufferEnd());
    const std::uintptr_t needed = (size + headerArea + (align - 1)) & ~std::uintptr_t(align - 1);
    if (start >= end || end - start < needed)
        return nullptr;

    auto* block = reinterpret_cast<unsigned char*>(start + headerArea);
    BlockHeader* header = HeaderOf(block);
    header->previousTop = m_TopBlock;
    header->sizeAndFreed = static_cast<std::uint32_t>(size * 2);
    m_TopBlock = block;
    m_TopEnd = block + size;
    m_BytesInUse += size;
    m_OverheadBytes += kHeaderSize;
    ++m_NumAllocations;
    UpdatePeak();
    return block;
}

// Frees the topmost block and with it every freed block right below.
inline void StackAllocator::PopTop()
{
    ReleaseBlock(m_TopBlock);
    do
        m_TopBlock = HeaderOf(m_TopBlock)->previousTop;
    while (m_TopBlock != nullptr && IsFreed(m_TopBlock));
    m_TopEnd = m_TopBlock != nullptr ? m_TopBlock + SizeOf(m_TopBlock) : m_Buffer;
}
