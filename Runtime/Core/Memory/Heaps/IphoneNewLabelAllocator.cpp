#include "Runtime/Core/Memory/Heaps/IphoneNewLabelAllocator.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// Lies in the 16 bytes right below every returned pointer.
struct BlockRecord
{
    std::uint64_t size;
    std::uint32_t offsetFromSystemBlock;
    std::uint32_t check;
};
static_assert(sizeof(BlockRecord) == 16);

// The system heap aligns plain allocations to this much.
constexpr std::size_t kSystemAlignment = alignof(std::max_align_t);
constexpr std::uint32_t kCheckSeed = 0x4e0de1e7u;

std::uint32_t CheckWordFor(const void* pointer)
{
    auto address = reinterpret_cast<std::uintptr_t>(pointer);
    return static_cast<std::uint32_t>((address >> 4) ^ (address >> 36)) ^ kCheckSeed;
}

bool ReadRecord(const void* pointer, BlockRecord& record)
{
    if (pointer == nullptr)
        return false;
    std::memcpy(&record, static_cast<const unsigned char*>(pointer) - sizeof(BlockRecord),
                sizeof(record));
    return record.check == CheckWordFor(pointer);
}

void* WriteRecord(void* systemBlock, std::size_t offset, std::size_t size)
{
    auto* pointer = static_cast<unsigned char*>(systemBlock) + offset;
    BlockRecord record{size, static_cast<std::uint32_t>(offset), CheckWordFor(pointer)};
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
    if (size > SIZE_MAX - offset || offset > UINT32_MAX)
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
    if (align <= kSystemAlignment && record.offsetFromSystemBlock == offset)
    {
        if (size > SIZE_MAX - offset)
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
    std::memcpy(moved, pointer, std::min<std::size_t>(size, record.size));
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
    std::free(static_cast<unsigned char*>(pointer) - record.offsetFromSystemBlock);
}

bool IphoneNewLabelAllocator::OwnsPointer(const void* pointer)
{
    BlockRecord record;
    return ReadRecord(pointer, record);
}

std::size_t IphoneNewLabelAllocator::BlockSizeOf(const void* pointer)
{
    BlockRecord record;
    return ReadRecord(pointer, record) ? static_cast<std::size_t>(record.size) : 0;
}
