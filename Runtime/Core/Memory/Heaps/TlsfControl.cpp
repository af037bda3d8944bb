#include "Runtime/Core/Memory/Heaps/TlsfControl.h"

#include "Runtime/Core/Log/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
using Block = TlsfBlockHeader;

constexpr int kSecondLevelLog2 = 5;
constexpr int kAlignLog2 = 3;
constexpr std::size_t kAlignSize = std::size_t(1) << kAlignLog2;
constexpr int kFirstLevelShift = kSecondLevelLog2 + kAlignLog2;
// Sizes below this all share first level 0, in second-level steps of the alignment.
constexpr std::size_t kSmallBlockSize = std::size_t(1) << kFirstLevelShift;
constexpr int kFirstLevelMax = 32;

constexpr std::size_t kFreeBit = 1;
constexpr std::size_t kPreviousFreeBit = 2;
constexpr std::size_t kFlagBits = kFreeBit | kPreviousFreeBit;

// Only the size word is overhead of a used block: previousPhysical belongs to the tail of the
// previous block.
constexpr std::size_t kBlockHeaderOverhead = sizeof(std::size_t);
constexpr std::size_t kBlockStartOffset = offsetof(Block, size) + sizeof(std::size_t);
// A free block must hold its size word and both list links.
constexpr std::size_t kBlockSizeMin = sizeof(Block) - sizeof(Block*);
constexpr std::size_t kBlockSizeMax = std::size_t(1) << kFirstLevelMax;
// The two size words of the first block and of the closing sentinel.
constexpr std::size_t kPoolOverhead = 2 * kBlockHeaderOverhead;

int HighestBit(std::size_t value)
{
    return 63 - __builtin_clzll(value);
}

int LowestBit(std::uint32_t value)
{
    return __builtin_ctz(value);
}

std::size_t AlignUp(std::size_t value, std::size_t align)
{
    return (value + (align - 1)) & ~(align - 1);
}

std::size_t AlignDown(std::size_t value, std::size_t align)
{
    return value - (value & (align - 1));
}

char* AlignPointer(char* pointer, std::size_t align)
{
    auto address = reinterpret_cast<std::uintptr_t>(pointer);
    return pointer + (AlignUp(address, align) - address);
}

// The request size as the lists see it: a multiple of align, at least the minimum block; 0
// when the size is 0 or cannot be served by any pool.
std::size_t AdjustRequestSize(std::size_t size, std::size_t align)
{
    if (size == 0 || size >= kBlockSizeMax)
        return 0;
    std::size_t aligned = AlignUp(size, align);
    if (aligned >= kBlockSizeMax)
        return 0;
    return std::max(aligned, kBlockSizeMin);
}

void MappingInsert(std::size_t size, int& firstLevel, int& secondLevel)
{
    if (size < kSmallBlockSize)
    {
        firstLevel = 0;
        secondLevel = static_cast<int>(size / (kSmallBlockSize / TlsfControl::kSecondLevelCount));
        return;
    }
    int highest = HighestBit(size);
    secondLevel = static_cast<int>((size >> (highest - kSecondLevelLog2)) ^
                                   (std::size_t(1) << kSecondLevelLog2));
    firstLevel = highest - (kFirstLevelShift - 1);
}

// Rounds the size up to the next list so that any block found there is large enough.
void MappingSearch(std::size_t size, int& firstLevel, int& secondLevel)
{
    if (size >= kSmallBlockSize)
        size += (std::size_t(1) << (HighestBit(size) - kSecondLevelLog2)) - 1;
    MappingInsert(size, firstLevel, secondLevel);
}

std::size_t SizeOf(const Block* block)
{
    return block->size & ~kFlagBits;
}

void SetSize(Block* block, std::size_t size)
{
    block->size = size | (block->size & kFlagBits);
}

bool IsLast(const Block* block)
{
    return SizeOf(block) == 0;
}

bool IsFree(const Block* block)
{
    return (block->size & kFreeBit) != 0;
}

void SetFree(Block* block)
{
    block->size |= kFreeBit;
}

void SetUsed(Block* block)
{
    block->size &= ~kFreeBit;
}

bool IsPreviousFree(const Block* block)
{
    return (block->size & kPreviousFreeBit) != 0;
}

void SetPreviousFree(Block* block)
{
    block->size |= kPreviousFreeBit;
}

void SetPreviousUsed(Block* block)
{
    block->size &= ~kPreviousFreeBit;
}

Block* BlockFromPointer(const void* pointer)
{
    return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(pointer)) -
                                    kBlockStartOffset);
}

char* PointerFromBlock(const Block* block)
{
    return reinterpret_cast<char*>(const_cast<Block*>(block)) + kBlockStartOffset;
}

Block* OffsetToBlock(const void* pointer, std::ptrdiff_t offset)
{
    return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(pointer)) + offset);
}

Block* NextPhysical(const Block* block)
{
    return OffsetToBlock(PointerFromBlock(block),
                         static_cast<std::ptrdiff_t>(SizeOf(block) - kBlockHeaderOverhead));
}

Block* LinkNext(Block* block)
{
    Block* next = NextPhysical(block);
    next->previousPhysical = block;
    return next;
}

void MarkAsFree(Block* block)
{
    Block* next = LinkNext(block);
    SetPreviousFree(next);
    SetFree(block);
}

void MarkAsUsed(Block* block)
{
    Block* next = NextPhysical(block);
    SetPreviousUsed(next);
    SetUsed(block);
}

bool CanSplit(const Block* block, std::size_t size)
{
    return SizeOf(block) >= sizeof(Block) + size;
}

// Cuts the block after size bytes; the remainder becomes a free block of its own (the caller
// files it).
Block* Split(Block* block, std::size_t size)
{
    Block* remaining = OffsetToBlock(PointerFromBlock(block),
                                     static_cast<std::ptrdiff_t>(size - kBlockHeaderOverhead));
    std::size_t remainingSize = SizeOf(block) - (size + kBlockHeaderOverhead);
    remaining->size = remainingSize;
    SetSize(block, size);
    MarkAsFree(remaining);
    return remaining;
}

Block* Absorb(Block* previous, Block* block)
{
    previous->size += SizeOf(block) + kBlockHeaderOverhead;
    LinkNext(previous);
    return previous;
}
} // namespace

static_assert(sizeof(TlsfControl) % kAlignSize == 0);

TlsfControl::TlsfControl()
{
    m_NullBlock.previousPhysical = nullptr;
    m_NullBlock.size = 0;
    m_NullBlock.nextFree = &m_NullBlock;
    m_NullBlock.previousFree = &m_NullBlock;
    m_FirstLevelBitmap = 0;
    for (int firstLevel = 0; firstLevel < kFirstLevelCount; ++firstLevel)
    {
        m_SecondLevelBitmap[firstLevel] = 0;
        for (int secondLevel = 0; secondLevel < kSecondLevelCount; ++secondLevel)
            m_Blocks[firstLevel][secondLevel] = &m_NullBlock;
    }
}

std::size_t TlsfControl::MinimumPoolBytes()
{
    return sizeof(TlsfControl) + kPoolOverhead + kBlockSizeMin;
}

TlsfControl* TlsfControl::Create(void* memory, std::size_t bytes)
{
    std::size_t poolBytes = 0;
    if (bytes >= sizeof(TlsfControl) + kPoolOverhead)
        poolBytes = AlignDown(bytes - sizeof(TlsfControl) - kPoolOverhead, kAlignSize);
    if (poolBytes < kBlockSizeMin || poolBytes >= kBlockSizeMax)
    {
        PrintfToConsole("tlsf_create: Pool size must be at least %d bytes.\n",
                        static_cast<int>(MinimumPoolBytes()));
        return nullptr;
    }

    TlsfControl* control = new (memory) TlsfControl();
    char* poolMemory = static_cast<char*>(memory) + sizeof(TlsfControl);

    // The first block's previousPhysical word would lie before the pool; it is never read
    // because the block's previous-free bit stays clear.
    Block* block = OffsetToBlock(poolMemory, -static_cast<std::ptrdiff_t>(kBlockHeaderOverhead));
    block->size = poolBytes;
    SetFree(block);
    SetPreviousUsed(block);
    control->InsertFree(block);

    // A zero-sized used sentinel closes the pool so that merging stops there.
    Block* sentinel = LinkNext(block);
    sentinel->size = 0;
    SetUsed(sentinel);
    SetPreviousFree(sentinel);
    return control;
}

TlsfBlockHeader* TlsfControl::FirstBlock() const
{
    const char* poolMemory = reinterpret_cast<const char*>(this) + sizeof(TlsfControl);
    return OffsetToBlock(poolMemory, -static_cast<std::ptrdiff_t>(kBlockHeaderOverhead));
}

TlsfBlockHeader* TlsfControl::SearchSuitable(int& firstLevel, int& secondLevel) const
{
    std::uint32_t secondLevelMap = m_SecondLevelBitmap[firstLevel] & (~0u << secondLevel);
    if (secondLevelMap == 0)
    {
        std::uint32_t firstLevelMap =
            firstLevel + 1 < 32 ? m_FirstLevelBitmap & (~0u << (firstLevel + 1)) : 0;
        if (firstLevelMap == 0)
            return nullptr;
        firstLevel = LowestBit(firstLevelMap);
        secondLevelMap = m_SecondLevelBitmap[firstLevel];
    }
    secondLevel = LowestBit(secondLevelMap);
    return m_Blocks[firstLevel][secondLevel];
}

void TlsfControl::RemoveFree(Block* block, int firstLevel, int secondLevel)
{
    Block* previous = block->previousFree;
    Block* next = block->nextFree;
    next->previousFree = previous;
    previous->nextFree = next;
    if (m_Blocks[firstLevel][secondLevel] != block)
        return;
    m_Blocks[firstLevel][secondLevel] = next;
    if (next != &m_NullBlock)
        return;
    m_SecondLevelBitmap[firstLevel] &= ~(1u << secondLevel);
    if (m_SecondLevelBitmap[firstLevel] == 0)
        m_FirstLevelBitmap &= ~(1u << firstLevel);
}

void TlsfControl::InsertFree(Block* block, int firstLevel, int secondLevel)
{
    Block* current = m_Blocks[firstLevel][secondLevel];
    block->nextFree = current;
    block->previousFree = &m_NullBlock;
    current->previousFree = block;
    m_Blocks[firstLevel][secondLevel] = block;
    m_FirstLevelBitmap |= 1u << firstLevel;
    m_SecondLevelBitmap[firstLevel] |= 1u << secondLevel;
}

void TlsfControl::RemoveFree(Block* block)
{
    int firstLevel;
    int secondLevel;
    MappingInsert(SizeOf(block), firstLevel, secondLevel);
    RemoveFree(block, firstLevel, secondLevel);
}

void TlsfControl::InsertFree(Block* block)
{
    int firstLevel;
    int secondLevel;
    MappingInsert(SizeOf(block), firstLevel, secondLevel);
    InsertFree(block, firstLevel, secondLevel);
}

TlsfBlockHeader* TlsfControl::MergePrevious(Block* block)
{
    if (!IsPreviousFree(block))
        return block;
    Block* previous = block->previousPhysical;
    RemoveFree(previous);
    return Absorb(previous, block);
}

TlsfBlockHeader* TlsfControl::MergeNext(Block* block)
{
    Block* next = NextPhysical(block);
    if (!IsFree(next))
        return block;
    RemoveFree(next);
    return Absorb(block, next);
}

void TlsfControl::TrimFree(Block* block, std::size_t size)
{
    if (!CanSplit(block, size))
        return;
    Block* remaining = Split(block, size);
    LinkNext(block);
    SetPreviousFree(remaining);
    InsertFree(remaining);
}

void TlsfControl::TrimUsed(Block* block, std::size_t size)
{
    if (!CanSplit(block, size))
        return;
    Block* remaining = Split(block, size);
    SetPreviousUsed(remaining);
    remaining = MergeNext(remaining);
    InsertFree(remaining);
}

// Gives the leading `size` bytes of a free block back to the lists and returns the rest.
TlsfBlockHeader* TlsfControl::TrimFreeLeading(Block* block, std::size_t size)
{
    if (!CanSplit(block, size))
        return block;
    Block* remaining = Split(block, size - kBlockHeaderOverhead);
    SetPreviousFree(remaining);
    LinkNext(block);
    InsertFree(block);
    return remaining;
}

TlsfBlockHeader* TlsfControl::LocateFree(std::size_t size)
{
    if (size == 0)
        return nullptr;
    int firstLevel;
    int secondLevel;
    MappingSearch(size, firstLevel, secondLevel);
    if (firstLevel >= kFirstLevelCount)
        return nullptr;
    Block* block = SearchSuitable(firstLevel, secondLevel);
    if (block == nullptr || block == &m_NullBlock)
        return nullptr;
    RemoveFree(block, firstLevel, secondLevel);
    return block;
}

void* TlsfControl::PrepareUsed(Block* block, std::size_t size)
{
    if (block == nullptr)
        return nullptr;
    TrimFree(block, size);
    MarkAsUsed(block);
    return PointerFromBlock(block);
}

void* TlsfControl::Allocate(std::size_t size)
{
    std::size_t adjusted = AdjustRequestSize(size, kAlignSize);
    return PrepareUsed(LocateFree(adjusted), adjusted);
}

void* TlsfControl::AllocateAligned(std::size_t size, std::size_t align)
{
    if (align <= kAlignSize)
        return Allocate(size);

    std::size_t adjusted = AdjustRequestSize(size, kAlignSize);
    if (adjusted == 0 || align >= kBlockSizeMax)
        return nullptr;
    // The leading gap before the aligned address must be able to stand as a free block.
    constexpr std::size_t kGapMinimum = sizeof(Block);
    std::size_t sizeWithGap = AdjustRequestSize(adjusted + align + kGapMinimum, align);
    if (sizeWithGap == 0)
        return nullptr;

    Block* block = LocateFree(sizeWithGap);
    if (block == nullptr)
        return nullptr;

    char* pointer = PointerFromBlock(block);
    char* aligned = AlignPointer(pointer, align);
    std::size_t gap = static_cast<std::size_t>(aligned - pointer);
    if (gap != 0 && gap < kGapMinimum)
    {
        std::size_t gapRemaining = kGapMinimum - gap;
        std::size_t offset = std::max(gapRemaining, align);
        aligned = AlignPointer(aligned + offset, align);
        gap = static_cast<std::size_t>(aligned - pointer);
    }
    if (gap != 0)
        block = TrimFreeLeading(block, gap);
    return PrepareUsed(block, adjusted);
}

void TlsfControl::Free(void* pointer)
{
    if (pointer == nullptr)
        return;
    Block* block = BlockFromPointer(pointer);
    MarkAsFree(block);
    block = MergePrevious(block);
    block = MergeNext(block);
    InsertFree(block);
}

void* TlsfControl::Reallocate(void* pointer, std::size_t size, std::size_t align)
{
    if (pointer == nullptr)
        return AllocateAligned(size, align);

    Block* block = BlockFromPointer(pointer);
    Block* next = NextPhysical(block);
    std::size_t currentSize = SizeOf(block);
    std::size_t combined = currentSize + SizeOf(next) + kBlockHeaderOverhead;
    std::size_t adjusted = AdjustRequestSize(size, kAlignSize);
    if (adjusted == 0)
        return nullptr;

    bool aligned = (reinterpret_cast<std::uintptr_t>(pointer) & (align - 1)) == 0;
    bool fitsInPlace = adjusted <= currentSize || (IsFree(next) && adjusted <= combined);
    if (!aligned || !fitsInPlace)
    {
        void* moved = AllocateAligned(size, align);
        if (moved != nullptr)
        {
            std::memcpy(moved, pointer, std::min(currentSize, size));
            Free(pointer);
        }
        return moved;
    }

    if (adjusted > currentSize)
    {
        MergeNext(block);
        MarkAsUsed(block);
    }
    TrimUsed(block, adjusted);
    return pointer;
}

std::size_t TlsfControl::BlockSize(const void* pointer)
{
    return SizeOf(BlockFromPointer(pointer));
}

bool TlsfControl::CheckFreeLists() const
{
    for (int firstLevel = 0; firstLevel < kFirstLevelCount; ++firstLevel)
    {
        bool firstLevelSet = (m_FirstLevelBitmap & (1u << firstLevel)) != 0;
        if (!firstLevelSet && m_SecondLevelBitmap[firstLevel] != 0)
            return false;
        for (int secondLevel = 0; secondLevel < kSecondLevelCount; ++secondLevel)
        {
            bool listSet = (m_SecondLevelBitmap[firstLevel] & (1u << secondLevel)) != 0;
            const Block* block = m_Blocks[firstLevel][secondLevel];
            if (listSet != (block != &m_NullBlock))
                return false;
            for (; block != &m_NullBlock; block = block->nextFree)
            {
                if (!IsFree(block) || IsPreviousFree(block) || SizeOf(block) < kBlockSizeMin)
                    return false;
                const Block* next = NextPhysical(block);
                if (IsFree(next) || !IsPreviousFree(next))
                    return false;
                int mappedFirst;
                int mappedSecond;
                MappingInsert(SizeOf(block), mappedFirst, mappedSecond);
                if (mappedFirst != firstLevel || mappedSecond != secondLevel)
                    return false;
            }
        }
    }
    return true;
}

bool TlsfControl::CheckPhysicalBlocks() const
{
    bool previousFree = false;
    for (const Block* block = FirstBlock();; block = NextPhysical(block))
    {
        if (IsPreviousFree(block) != previousFree)
            return false;
        if (IsLast(block))
            return !IsFree(block);
        // Two free neighbours would have been merged.
        if (previousFree && IsFree(block))
            return false;
        previousFree = IsFree(block);
    }
}

bool TlsfControl::Check() const
{
    return CheckFreeLists() && CheckPhysicalBlocks();
}

void TlsfControl::WalkBlocks(void (*visit)(void*, std::size_t, bool, void*), void* context) const
{
    for (const Block* block = FirstBlock(); !IsLast(block); block = NextPhysical(block))
        visit(PointerFromBlock(block), SizeOf(block), !IsFree(block), context);
}
