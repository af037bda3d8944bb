#include "Runtime/Core/Memory/Temp/ThreadsafeLinearAllocator.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// The 16 bytes below every allocation: the requested size, then a word holding
// bits 0-7 the block index, bit 8 the overflow flag, bits 9-31 the distance from the reserved
// start to the returned pointer, bits 32-59 the magic and bits 60-63 the frame of allocation.
constexpr std::size_t kHeaderSize = 16;
constexpr std::uint64_t kOverflowFlag = std::uint64_t(1) << 8;
constexpr int kDistanceShift = 9;
constexpr std::uint64_t kDistanceMask = (std::uint64_t(1) << 23) - 1;
constexpr int kMagicShift = 32;
constexpr std::uint64_t kMagicMask = (std::uint64_t(1) << 28) - 1;
constexpr std::uint64_t kLiveMagic = 0xd06f00d;
constexpr std::uint64_t kFreedMagic = 0xdcdcdcd;
constexpr int kFrameShift = 60;

struct AllocationHeader
{
    std::uint64_t size;
    std::uint64_t word;
};

AllocationHeader* HeaderOf(const void* pointer)
{
    return reinterpret_cast<AllocationHeader*>(
        const_cast<unsigned char*>(static_cast<const unsigned char*>(pointer)) - kHeaderSize);
}

std::uint64_t MagicOf(const AllocationHeader* header)
{
    return (header->word >> kMagicShift) & kMagicMask;
}

std::uintptr_t AlignUp(std::uintptr_t value, std::uintptr_t align)
{
    return (value + (align - 1)) & ~(align - 1);
}

BaseAllocator* TempOverflowAllocator()
{
    return AllocatorRegistryInstance().AllocatorForLabel(kMemTempOverflow);
}
} // namespace

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(std::size_t blockSize, int maxBlockCount,
                                                     const char* name)
    : BaseAllocator(name), m_BlockSize(std::min(blockSize, kMaxBlockSize)),
      m_MaxBlockCount(std::clamp(maxBlockCount, 0, kMaxBlockCountLimit))
{
    m_Blocks = static_cast<Block*>(
        std::aligned_alloc(alignof(Block), std::max(m_MaxBlockCount, 1) * sizeof(Block)));
    if (m_Blocks == nullptr)
    {
        m_MaxBlockCount = 0;
        return;
    }
    for (int index = 0; index < m_MaxBlockCount; ++index)
        new (&m_Blocks[index]) Block{nullptr, {0}};
    EngineMutexLock lock(m_Mutex);
    AcquireBlock();
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    for (int index = 0; index < m_BlockCount.load(); ++index)
        std::free(m_Blocks[index].memory);
    std::free(m_Blocks);
}

bool ThreadsafeLinearAllocator::TryResetBlock(Block& block)
{
    std::uint64_t counters = block.counters.load();
    return LiveAllocationsOf(counters) == 0 && block.counters.compare_exchange_strong(counters, 0);
}

bool ThreadsafeLinearAllocator::AcquireBlock()
{
    std::int32_t current = m_CurrentBlock.load();
    const std::int32_t count = m_BlockCount.load();
    for (std::int32_t index = 0; index < count; ++index)
    {
        if (index == current || !TryResetBlock(m_Blocks[index]))
            continue;
        m_CurrentBlock.compare_exchange_strong(current, index);
        return true;
    }
    if (count >= m_MaxBlockCount)
        return false;
    auto* memory = static_cast<unsigned char*>(std::malloc(m_BlockSize));
    if (memory == nullptr)
        return false;
    m_Blocks[count].memory = memory;
    m_Blocks[count].counters.store(0);
    m_BlockCount.fetch_add(1);
    m_CurrentBlock.store(count);
    return true;
}

void* ThreadsafeLinearAllocator::Allocate(std::size_t size, std::size_t align)
{
    // The distance to the returned pointer must fit its header field.
    if (align + kHeaderSize > kDistanceMask || size > SIZE_MAX - align - kHeaderSize)
        return nullptr;
    const std::size_t need = size + align + 15;
    if (need >= m_BlockSize)
        return AllocateOverflow(need, size, align);

    for (;;)
    {
        const std::int32_t index = m_CurrentBlock.load();
        if (index < 0)
            return AllocateOverflow(need, size, align);
        // Counting the allocation and taking its space is one step: a block with a live
        // allocation is never reset, so the space stays ours even if the block has stopped
        // being current meanwhile.
        Block& block = m_Blocks[index];
        const std::uint64_t before = block.counters.fetch_add(kOneLiveAllocation | need);
        const std::uint64_t total = std::uint64_t(BytesUsedOf(before)) + need;
        if (total <= m_BlockSize)
            return Place(block.memory + total - need, size, align,
                         static_cast<std::uint64_t>(index));

        ReleaseBlockReference(index);
        EngineMutexLock lock(m_Mutex);
        if (m_CurrentBlock.load() == index && !AcquireBlock())
        {
            std::int32_t expected = index;
            m_CurrentBlock.compare_exchange_strong(expected, -1);
            return AllocateOverflow(need, size, align);
        }
    }
}

void* ThreadsafeLinearAllocator::AllocateOverflow(std::size_t need, std::size_t size,
                                                  std::size_t align)
{
    m_OverflowCount.fetch_add(1);
    auto* start = static_cast<unsigned char*>(LabelAllocate(
        need, 16, kMemTempOverflow, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (start == nullptr)
    {
        m_OverflowCount.fetch_sub(1);
        return nullptr;
    }
    return Place(start, size, align, kOverflowFlag);
}

void* ThreadsafeLinearAllocator::Place(unsigned char* start, std::size_t size, std::size_t align,
                                       std::uint64_t location)
{
    auto address = AlignUp(reinterpret_cast<std::uintptr_t>(start) + kHeaderSize, align);
    auto* pointer = reinterpret_cast<unsigned char*>(address);
    const std::uint64_t distance = static_cast<std::uint64_t>(pointer - start);
    const std::int32_t frame = m_FrameIndex.load();

    AllocationHeader* header = HeaderOf(pointer);
    header->size = size;
    header->word = location | (distance << kDistanceShift) | (kLiveMagic << kMagicShift) |
                   (static_cast<std::uint64_t>(frame) << kFrameShift);
    m_FrameAllocationCounts[frame].fetch_add(1);
    return pointer;
}

void ThreadsafeLinearAllocator::ReleaseBlockReference(int blockIndex)
{
    Block& block = m_Blocks[blockIndex];
    const std::uint64_t before = block.counters.fetch_sub(kOneLiveAllocation);
    if (LiveAllocationsOf(before) != 1 || m_CurrentBlock.load() != -1)
        return;
    // Every block was busy; this one has just emptied, so it becomes current again.
    EngineMutexLock lock(m_Mutex);
    if (m_CurrentBlock.load() == -1 && TryResetBlock(block))
        m_CurrentBlock.store(blockIndex);
}

void ThreadsafeLinearAllocator::Deallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    AllocationHeader* header = HeaderOf(pointer);
    if (MagicOf(header) != kLiveMagic)
    {
        ErrorString(
            "Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!");
        return;
    }
    const std::uint64_t word = header->word;
    header->word = (word & ~(kMagicMask << kMagicShift)) | (kFreedMagic << kMagicShift);
    m_FrameAllocationCounts[word >> kFrameShift].fetch_sub(1);

    if ((word & kOverflowFlag) != 0)
    {
        const std::uint64_t distance = (word >> kDistanceShift) & kDistanceMask;
        LabelFree(static_cast<unsigned char*>(pointer) - distance, kMemTempOverflow);
        m_OverflowCount.fetch_sub(1);
        return;
    }
    ReleaseBlockReference(static_cast<int>(word & 0xff));
}

bool ThreadsafeLinearAllocator::TryDeallocate(void* pointer)
{
    Deallocate(pointer);
    return true;
}

void* ThreadsafeLinearAllocator::Reallocate(void* pointer, std::size_t size, std::size_t align)
{
    if (pointer == nullptr)
        return Allocate(size, align);
    const AllocationHeader* header = HeaderOf(pointer);
    if (MagicOf(header) != kLiveMagic)
    {
        ErrorString(
            "Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!");
        return nullptr;
    }
    const bool aligned = (reinterpret_cast<std::uintptr_t>(pointer) & (align - 1)) == 0;
    if (header->size >= size && aligned)
        return pointer;
    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, pointer, std::min<std::size_t>(size, header->size));
    Deallocate(pointer);
    return moved;
}

bool ThreadsafeLinearAllocator::OwnsPointer(const void* pointer)
{
    auto* address = static_cast<const unsigned char*>(pointer);
    const std::int32_t count = m_BlockCount.load();
    for (std::int32_t index = 0; index < count; ++index)
    {
        const unsigned char* memory = m_Blocks[index].memory;
        if (address >= memory && address < memory + m_BlockSize)
            return true;
    }
    if (m_OverflowCount.load() == 0)
        return false;
    BaseAllocator* overflow = TempOverflowAllocator();
    return overflow != nullptr && overflow->OwnsPointer(pointer);
}

std::size_t ThreadsafeLinearAllocator::BlockSizeOf(const void* pointer)
{
    return static_cast<std::size_t>(HeaderOf(pointer)->size);
}

std::uint64_t ThreadsafeLinearAllocator::BytesInUse() const
{
    std::uint64_t bytes = 0;
    const std::int32_t count = m_BlockCount.load();
    for (std::int32_t index = 0; index < count; ++index)
    {
        const std::uint64_t counters = m_Blocks[index].counters.load();
        if (LiveAllocationsOf(counters) > 0)
            bytes += std::min<std::uint64_t>(BytesUsedOf(counters), m_BlockSize);
    }
    return bytes;
}

std::uint64_t ThreadsafeLinearAllocator::BytesReserved() const
{
    return static_cast<std::uint64_t>(m_BlockSize) * m_BlockCount.load();
}

void ThreadsafeLinearAllocator::EndOfFrameMaintenance(bool final)
{
    const std::int32_t next = (m_FrameIndex.load() + 1) % kFrameCount;
    if (m_FrameAllocationCounts[next].exchange(0) > 0)
        WarningString("Internal: JobTempAlloc has allocations that are more than 4 frames old - "
                      "this is not allowed and likely a leak");
    m_FrameIndex.store(next);

    if (!final)
        return;
    const std::int32_t count = m_BlockCount.load();
    for (std::int32_t index = 0; index < count; ++index)
    {
        if (LiveAllocationsOf(m_Blocks[index].counters.load()) > 0)
        {
            WarningString("Internal: There are remaining Allocations on the JobTempAlloc. This "
                          "is a leak, and will impact performance");
            return;
        }
    }
}
