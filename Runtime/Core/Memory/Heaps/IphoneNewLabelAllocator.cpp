#include "Runtime/Core/Memory/Heaps/IphoneNewLabelAllocator.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// Lies in the 16 bytes right below every returned pointer: the requested size with the
// base-2 logarithm of the distance to the system block in the top byte, then the address of
// the pointer mixed with a constant whose top bits no user-space address has. No other
// allocator of the engine writes a word with those top bits below its blocks, so the check
// cannot be passed by their memory.
struct BlockRecord
{
    std::uint64_t sizeAndOffsetLog2;
    std::uint64_t check;
};
static_assert(sizeof(BlockRecord) == 16);

constexpr int kOffsetShift = 56;
constexpr std::uint64_t kMaxSize = (std::uint64_t(1) << kOffsetShift) - 1;
constexpr std::uint64_t kCheckSeed = 0x9e3779b97f4a7c15ull;
// The system heap aligns plain allocations to this much.
constexpr std::size_t kSystemAlignment = alignof(std::max_align_t);

std::uint64_t CheckWordFor(const void* pointer)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer)) ^ kCheckSeed;
}

// Reads the check word first: only the 8 bytes right below the pointer are sure to be
// readable for the blocks of every engine allocator.
bool ReadRecord(const void* pointer, BlockRecord& record)
{
    if (pointer == nullptr)
        return false;
    const auto* below = static_cast<const unsigned char*>(pointer);
    std::memcpy(&record.check, below - sizeof(record.check), sizeof(record.check));
    if (record.check != CheckWordFor(pointer))
        return false;
    std::memcpy(&record, below - sizeof(BlockRecord), sizeof(record));
    return true;
}

std::size_t SizeOf(const BlockRecord& record)
{
    return static_cast<std::size_t>(record.sizeAndOffsetLog2 & kMaxSize);
}

std::size_t OffsetOf(const BlockRecord& record)
{
    return std::size_t(1) << (record.sizeAndOffsetLog2 >> kOffsetShift);
}

void* WriteRecord(void* systemBlock, std::size_t offset, std::size_t size)
{
    auto* pointer = static_cast<unsigned char*>(systemBlock) + offset;
    const std::uint64_t offsetLog2 = static_cast<std::uint64_t>(__builtin_ctzll(offset));
    BlockRecord record{size | (offsetLog2 << kOffsetShift), CheckWordFor(pointer)};
    std::memcpy(pointer - sizeof(BlockRecord), &record, sizeof(record));
    return pointer;
}

// The room before the returned pointer: the record, or the alignment when that is larger.
std::size_t OffsetFor(std::size_t align)
{
    return std::max(sizeof(BlockRecord), align);
}
} // namespace

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name) : BaseAllocator(name) {}

void* IphoneNewLabelAllocator::Allocate(std::size_t size, std::size_t align)
{
    const std::size_t offset = OffsetFor(align);
    if (size > kMaxSize || size > SIZE_MAX - offset)
        return nullptr;
    void* systemBlock = nullptr;
    if (align > kSystemAlignment)
    {
        if (posix_memalign(&systemBlock, align, size + offset) != 0)
            return nullptr;
    }
    else
    {
        systemBlock = std::malloc(size + offset);
        if (systemBlock == nullptr)
            return nullptr;
    }
    return WriteRecord(systemBlock, offset, size);
}

void* IphoneNewLabelAllocator::Reallocate(void* pointer, std::size_t size, std::size_t align)
{
    if (pointer == nullptr)
        return Allocate(size, align);
    BlockRecord record;
    if (!ReadRecord(pointer, record))
        return nullptr;

    const std::size_t offset = OffsetFor(align);
    if (align <= kSystemAlignment && OffsetOf(record) == offset)
    {
        if (size > kMaxSize)
            return nullptr;
        void* systemBlock = static_cast<unsigned char*>(pointer) - offset;
        void* resized = std::realloc(systemBlock, size + offset);
        if (resized == nullptr)
            return nullptr;
        return WriteRecord(resized, offset, size);
    }

    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, pointer, std::min(size, SizeOf(record)));
    Deallocate(pointer);
    return moved;
}

void IphoneNewLabelAllocator::Deallocate(void* pointer)
{
    BlockRecord record;
    if (!ReadRecord(pointer, record))
        return;
    // A stale copy of the record must not pass the check once the block is gone.
    std::memset(static_cast<unsigned char*>(pointer) - sizeof(BlockRecord), 0, sizeof(record));
    std::free(static_cast<unsigned char*>(pointer) - OffsetOf(record));
}

bool IphoneNewLabelAllocator::OwnsPointer(const void* pointer)
{
    BlockRecord record;
    return ReadRecord(pointer, record);
}

std::size_t IphoneNewLabelAllocator::BlockSizeOf(const void* pointer)
{
    BlockRecord record;
    return ReadRecord(pointer, record) ? SizeOf(record) : 0;
}
