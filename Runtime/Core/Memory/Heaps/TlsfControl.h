#pragma once

#include <cstddef>
#include <cstdint>

// The header of a block of a TLSF pool. previousPhysical lies in the last word of the previous
// block and is valid only while that block is free; size holds the usable size with two flag
// bits (bit 0: this block is free, bit 1: the previous physical block is free); the free-list
// links exist only while the block is free and overlap its user data.
struct TlsfBlockHeader
{
    TlsfBlockHeader* previousPhysical;
    std::size_t size;
    TlsfBlockHeader* nextFree;
    TlsfBlockHeader* previousFree;
};

// A two-level segregated fit heap over one pool of memory. The control structure lies at the
// start of the pool's own memory; the rest of the pool is carved into physically adjacent
// blocks. Every operation runs in constant time: a free block is found through two bitmaps
// (first level: power-of-two size range, second level: 32 linear subdivisions of it), and a
// freed block is merged at once with its free physical neighbours.
//
// Not thread-safe: the owner serialises access.
class TlsfControl
{
public:
    // Places the control structure at the start of `memory` (8-byte aligned) and makes the
    // rest one free block. Returns null, and prints why, when `bytes` is too small or too large
    // for a pool.
    static TlsfControl* Create(void* memory, std::size_t bytes);

    // The smallest pool that Create accepts.
    static std::size_t MinimumPoolBytes();

    // A block of at least size bytes aligned to 8, or null.
    void* Allocate(std::size_t size);
    // A block of at least size bytes aligned to align (a power of two), or null.
    void* AllocateAligned(std::size_t size, std::size_t align);
    // Frees a block of this pool; null is ignored.
    void Free(void* pointer);
    // Grows or shrinks the block in place when its neighbour allows it, else moves it within
    // this pool, keeping the alignment. Returns null, leaving the block untouched, when the
    // pool cannot hold the new size.
    void* Reallocate(void* pointer, std::size_t size, std::size_t align);

    // The usable size of a block of a pool.
    static std::size_t BlockSize(const void* pointer);

    // Checks the free lists against the bitmaps and walks the physical blocks of the pool.
    // Answers whether every check passed.
    bool Check() const;

    // Calls visitor(pointer, size, used) for every physical block of the pool, in address
    // order.
    template <class Visitor>
    void Walk(Visitor visitor) const;

    static constexpr int kFirstLevelCount = 25;
    static constexpr int kSecondLevelCount = 32;

private:
    using Block = TlsfBlockHeader;

    TlsfControl();

    Block* LocateFree(std::size_t size);
    void InsertFree(Block* block);
    void RemoveFree(Block* block);
    void InsertFree(Block* block, int firstLevel, int secondLevel);
    void RemoveFree(Block* block, int firstLevel, int secondLevel);
    Block* SearchSuitable(int& firstLevel, int& secondLevel) const;
    Block* MergePrevious(Block* block);
    Block* MergeNext(Block* block);
    void TrimFree(Block* block, std::size_t size);
    void TrimUsed(Block* block, std::size_t size);
    Block* TrimFreeLeading(Block* block, std::size_t size);
    void* PrepareUsed(Block* block, std::size_t size);
    Block* FirstBlock() const;
    bool CheckFreeLists() const;
    bool CheckPhysicalBlocks() const;
    void WalkBlocks(void (*visit)(void*, std::size_t, bool, void*), void* context) const;

    // The empty-list sentinel: free lists end here rather than at null.
    Block m_NullBlock;
    std::uint32_t m_FirstLevelBitmap;
    std::uint32_t m_SecondLevelBitmap[kFirstLevelCount];
    Block* m_Blocks[kFirstLevelCount][kSecondLevelCount];
};

template <class Visitor>
void TlsfControl::Walk(Visitor visitor) const
{
    WalkBlocks([](void* pointer, std::size_t size, bool used, void* context)
               { (*static_cast<Visitor*>(context))(pointer, size, used); },
               &visitor);
}
