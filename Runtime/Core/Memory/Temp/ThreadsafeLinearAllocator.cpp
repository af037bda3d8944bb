#include "Runtime/Core/Memory/Temp/ThreadsafeLinearAllocator.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Memory/Temp/ThreadSlotIndex.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
constexpr std::size_t kCacheLine = 64;
// Chunks are a sixteenth of a block, within these bounds.
constexpr std::size_t kMinChunkSize = 256;
constexpr std::size_t kMaxChunkSize = 16 * 1024;

std::uintptr_t AlignUp(std::uintptr_t value, std::uintptr_t align)
{
    return (value + (align - 1)) & ~(align - 1);
}

std::size_t ChunkSizeFor(std::size_t blockSize)
{
    const std::size_t chunk =
        std::clamp(std::bit_floor(blockSize / 16), kMinChunkSize, kMaxChunkSize);
    return chunk <= blockSize ? chunk : std::max(kCacheLine, std::bit_floor(blockSize));
}

void ReportInvalidPointer()
{
    ErrorString("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!");
}

BaseAllocator* TempOverflowAllocator()
{
    return AllocatorRegistryInstance().AllocatorForLabel(kMemTempOverflow);
}
} // namespace

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(std::size_t blockSize, int maxBlockCount,
                                                     const char* name)
    : BaseAllocator(name), m_BlockSize(std::min(blockSize, kMaxBlockSize)),
      m_ChunkSize(ChunkSizeFor(m_BlockSize)),
      m_SpanBytesPerBlock(m_BlockSize / m_ChunkSize * m_ChunkSize),
      m_MaxBlockCount(std::clamp(maxBlockCount, 0, kMaxBlockCountLimit))
{
    m_Blocks = static_cast<Block*>(
        std::aligned_alloc(alignof(Block), std::max(m_MaxBlockCount, 1) * sizeof(Block)));
    m_Slots = static_cast<ThreadSlot*>(
        std::aligned_alloc(alignof(ThreadSlot), (kMaxThreadSlots + 1) * sizeof(ThreadSlot)));
    if (m_Blocks == nullptr || m_Slots == nullptr)
    {
        // Without its tables the allocator serves everything from the overflow label.
        m_MaxBlockCount = 0;
        m_BlockSize = 0;
    }
    for (int index = 0; index < m_MaxBlockCount; ++index)
        new (&m_Blocks[index]) Block{nullptr, {0}};
    if (m_Slots != nullptr)
    {
        for (int index = 0; index <= kMaxThreadSlots; ++index)
            new (&m_Slots[index]) ThreadSlot();
    }
    EngineMutexLock lock(m_Mutex);
    AcquireBlock();
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    for (int index = 0; index < m_BlockCount.load(); ++index)
        std::free(m_Blocks[index].memory);
    std::free(m_Blocks);
    std::free(m_Slots);
}

bool ThreadsafeLinearAllocator::TryResetBlock(Block& block)
{
    std::uint64_t counters = block.counters.load();
    return LiveSpansOf(counters) == 0 && block.counters.compare_exchange_strong(counters, 0);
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
    auto* memory = static_cast<unsigned char*>(
        std::aligned_alloc(kCacheLine, AlignUp(m_BlockSize, kCacheLine)));
    if (memory == nullptr)
        return false;
    m_Blocks[count].memory = memory;
    m_Blocks[count].counters.store(0);
    m_BlockCount.fetch_add(1);
    m_CurrentBlock.store(count);
    return true;
}

// Runs the operation on the calling thread's slot; the slot of threads without a number of
// their own is shared, under the mutex.
template <class Operation>
auto ThreadsafeLinearAllocator::WithCallingThreadSlot(Operation operation)
{
    const int index = ThreadSlotIndex();
    if (index != kSharedThreadSlot) [[likely]]
        return operation(m_Slots[index]);
    EngineMutexLock lock(m_Mutex);
    return operation(m_Slots[kSharedThreadSlot]);
}

void* ThreadsafeLinearAllocator::AllocateSlow(std::size_t size, std::size_t align)
{
    // The distance to the returned pointer must fit its header field.
    if (align + kHeaderSize > kDistanceMask || size > SIZE_MAX - align - kHeaderSize)
        return nullptr;
    if (m_Slots == nullptr) [[unlikely]]
        return nullptr;
    return WithCallingThreadSlot([&](ThreadSlot& slot)
                                 { return AllocateInSlot(slot, size, align); });
}

void* ThreadsafeLinearAllocator::AllocateInSlot(ThreadSlot& slot, std::size_t size,
                                                std::size_t align)
{
    if (void* pointer = TryAllocateInChunk(slot, size, align))
        return pointer;
    return AllocateOutsideChunk(slot, size, align);
}

void* ThreadsafeLinearAllocator::AllocateOutsideChunk(ThreadSlot& slot, std::size_t size,
                                                      std::size_t align)
{
    const std::size_t need = size + align + 15;
    if (need >= m_BlockSize)
        return AllocateOverflow(slot, need, size, align);

    if (kSpanHeaderSize + need <= m_ChunkSize)
    {
        // The chunk is full: a fresh one holds the request.
        RetireChunk(slot);
        if (!TakeChunk(slot))
            return AllocateOverflow(slot, need, size, align);
        return AllocateInSlot(slot, size, align);
    }

    // Larger than a chunk: a span of whole chunks of its own, counted like a chunk.
    const std::size_t spanBytes = AlignUp(kSpanHeaderSize + need, m_ChunkSize);
    int blockIndex = 0;
    unsigned char* span =
        spanBytes <= m_SpanBytesPerBlock ? TakeSpan(spanBytes, blockIndex) : nullptr;
    if (span == nullptr)
        return AllocateOverflow(slot, need, size, align);
    reinterpret_cast<SpanHeader*>(span)->liveAllocations.store(1, std::memory_order_relaxed);
    return Place(slot, span + kSpanHeaderSize, size, align, static_cast<std::uint64_t>(blockIndex));
}

void* ThreadsafeLinearAllocator::AllocateOverflow(ThreadSlot& slot, std::size_t need,
                                                  std::size_t size, std::size_t align)
{
    m_OverflowCount.fetch_add(1);
    auto* start = static_cast<unsigned char*>(LabelAllocate(
        need, 16, kMemTempOverflow, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (start == nullptr)
    {
        m_OverflowCount.fetch_sub(1);
        return nullptr;
    }
    return Place(slot, start, size, align, kOverflowFlag);
}

// Writes the header above the reserved start and counts the allocation under the frame.
inline void* ThreadsafeLinearAllocator::Place(ThreadSlot& slot, unsigned char* start,
                                              std::size_t size, std::size_t align,
                                              std::uint64_t location)
{
    auto address = AlignUp(reinterpret_cast<std::uintptr_t>(start) + kHeaderSize, align);
    auto* pointer = reinterpret_cast<unsigned char*>(address);
    const std::uint64_t distance = static_cast<std::uint64_t>(pointer - start);
    const std::int32_t frame = m_FrameIndex.load(std::memory_order_relaxed);

    AllocationHeader* header = HeaderOf(pointer);
    header->size = size;
    header->word = location | (distance << kDistanceShift) | (kLiveMagic << kMagicShift) |
                   (static_cast<std::uint64_t>(frame) << kFrameShift);
    std::atomic<std::int64_t>& counter = slot.frameAllocations[frame];
    counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return pointer;
}

bool ThreadsafeLinearAllocator::TakeChunk(ThreadSlot& slot)
{
    int blockIndex = 0;
    unsigned char* span = TakeSpan(m_ChunkSize, blockIndex);
    if (span == nullptr)
        return false;
    auto* chunk = reinterpret_cast<SpanHeader*>(span);
    chunk->liveAllocations.store(kOwnerReference, std::memory_order_relaxed);
    slot.chunkBlock.store(blockIndex, std::memory_order_relaxed);
    slot.chunkHeaderBits.store(static_cast<std::uint64_t>(blockIndex) | (kLiveMagic << kMagicShift),
                               std::memory_order_relaxed);
    slot.cursor.store(span + kSpanHeaderSize, std::memory_order_relaxed);
    slot.chunkEnd.store(span + m_ChunkSize, std::memory_order_relaxed);
    slot.chunk.store(chunk, std::memory_order_relaxed);
    return true;
}

// Lets go of the slot's chunk: its shared count takes over the allocations counted in the
// slot, and the chunk goes back to its block at once when none is live.
void ThreadsafeLinearAllocator::RetireChunk(ThreadSlot& slot)
{
    SpanHeader* chunk = slot.chunk.load(std::memory_order_relaxed);
    if (chunk == nullptr)
        return;
    const std::int64_t counted = ChunkAllocationsOf(slot);
    // The allocations still live keep being counted under their frames, in the slot.
    for (int frame = 0; frame < kFrameCount; ++frame)
    {
        std::atomic<std::int64_t>& counter = slot.frameAllocations[frame];
        counter.store(counter.load(std::memory_order_relaxed) +
                          slot.chunkFrameAllocations[frame].load(std::memory_order_relaxed),
                      std::memory_order_relaxed);
        slot.chunkFrameAllocations[frame].store(0, std::memory_order_release);
    }
    slot.chunk.store(nullptr, std::memory_order_relaxed);
    slot.cursor.store(nullptr, std::memory_order_relaxed);
    slot.chunkEnd.store(nullptr, std::memory_order_relaxed);
    const std::int64_t change = counted - kOwnerReference;
    if (chunk->liveAllocations.fetch_add(change, std::memory_order_acq_rel) + change == 0)
        ReleaseSpan(slot.chunkBlock.load(std::memory_order_relaxed));
}

unsigned char* ThreadsafeLinearAllocator::TakeSpan(std::size_t bytes, int& blockIndex)
{
    for (;;)
    {
        const std::int32_t index = m_CurrentBlock.load();
        if (index < 0)
            return nullptr;
        // Counting the span and taking its space is one step: a block with a live span is
        // never reset, so the space stays ours even if the block has stopped being current
        // meanwhile.
        Block& block = m_Blocks[index];
        const std::uint64_t before = block.counters.fetch_add(kOneLiveSpan | bytes);
        const std::uint64_t total = std::uint64_t(BytesUsedOf(before)) + bytes;
        if (total <= m_SpanBytesPerBlock)
        {
            blockIndex = index;
            return block.memory + total - bytes;
        }

        ReleaseSpan(index);
        EngineMutexLock lock(m_Mutex);
        if (m_CurrentBlock.load() == index && !AcquireBlock())
        {
            std::int32_t expected = index;
            m_CurrentBlock.compare_exchange_strong(expected, -1);
            return nullptr;
        }
    }
}

ThreadsafeLinearAllocator::SpanHeader*
ThreadsafeLinearAllocator::SpanOf(int blockIndex, const unsigned char* address) const
{
    unsigned char* memory = m_Blocks[blockIndex].memory;
    const auto offset = static_cast<std::size_t>(address - memory);
    return reinterpret_cast<SpanHeader*>(memory + (offset & ~(m_ChunkSize - 1)));
}

void ThreadsafeLinearAllocator::ReleaseSpan(int blockIndex)
{
    Block& block = m_Blocks[blockIndex];
    const std::uint64_t before = block.counters.fetch_sub(kOneLiveSpan);
    if (LiveSpansOf(before) != 1 || m_CurrentBlock.load() != -1)
        return;
    // Every block was busy; this one has just emptied, so it becomes current again.
    EngineMutexLock lock(m_Mutex);
    if (m_CurrentBlock.load() == -1 && TryResetBlock(block))
        m_CurrentBlock.store(blockIndex);
}

void ThreadsafeLinearAllocator::DeallocateSlow(void* pointer)
{
    if (pointer == nullptr || m_Slots == nullptr)
        return;
    WithCallingThreadSlot([&](ThreadSlot& slot) { DeallocateInSlot(slot, pointer); });
}

void ThreadsafeLinearAllocator::DeallocateInSlot(ThreadSlot& slot, void* pointer)
{
    if (TryDeallocateInChunk(slot, pointer))
        return;
    AllocationHeader* header = HeaderOf(pointer);
    if (MagicOf(header) != kLiveMagic)
    {
        ReportInvalidPointer();
        return;
    }
    const std::uint64_t word = header->word;
    CountFree(slot, header, word);

    const std::uint64_t distance = (word >> kDistanceShift) & kDistanceMask;
    unsigned char* start = static_cast<unsigned char*>(pointer) - distance;
    if ((word & kOverflowFlag) != 0)
    {
        LabelFree(start, kMemTempOverflow);
        m_OverflowCount.fetch_sub(1);
        return;
    }
    // Another thread's chunk, an earlier chunk of this slot, or a span of its own.
    const int blockIndex = static_cast<int>(word & 0xff);
    if (SpanOf(blockIndex, start)->liveAllocations.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ReleaseSpan(blockIndex);
}

// Every allocation of the chunk was counted in the slot, so once the slot has freed them all
// no other thread holds one: the chunk starts over, or goes back to its block while every block
// is busy so that the block can be reused.
void ThreadsafeLinearAllocator::ChunkEmptied(ThreadSlot& slot, SpanHeader* chunk)
{
    if (m_CurrentBlock.load(std::memory_order_relaxed) == -1)
        RetireChunk(slot);
    else
        slot.cursor.store(reinterpret_cast<unsigned char*>(chunk) + kSpanHeaderSize,
                          std::memory_order_relaxed);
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
        ReportInvalidPointer();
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

void ThreadsafeLinearAllocator::CountIdleChunks(std::uint32_t* idleChunks) const
{
    for (int index = 0; index <= kMaxThreadSlots && m_Slots != nullptr; ++index)
    {
        const ThreadSlot& slot = m_Slots[index];
        const SpanHeader* chunk = slot.chunk.load(std::memory_order_relaxed);
        if (chunk == nullptr)
            continue;
        const std::int64_t live = ChunkAllocationsOf(slot) +
                                  chunk->liveAllocations.load(std::memory_order_relaxed) -
                                  kOwnerReference;
        if (live == 0)
            ++idleChunks[slot.chunkBlock.load(std::memory_order_relaxed)];
    }
}

bool ThreadsafeLinearAllocator::BlockHasLiveAllocations(int blockIndex,
                                                        const std::uint32_t* idleChunks) const
{
    return LiveSpansOf(m_Blocks[blockIndex].counters.load()) > idleChunks[blockIndex];
}

std::uint64_t ThreadsafeLinearAllocator::BytesInUse() const
{
    std::uint32_t idleChunks[kMaxBlockCountLimit] = {};
    CountIdleChunks(idleChunks);
    // The unused ends of the threads' chunks are not in use.
    std::uint64_t unusedChunkBytes[kMaxBlockCountLimit] = {};
    for (int index = 0; index <= kMaxThreadSlots && m_Slots != nullptr; ++index)
    {
        const ThreadSlot& slot = m_Slots[index];
        if (slot.chunk.load(std::memory_order_relaxed) == nullptr)
            continue;
        const unsigned char* cursor = slot.cursor.load(std::memory_order_relaxed);
        const unsigned char* end = slot.chunkEnd.load(std::memory_order_relaxed);
        if (cursor != nullptr && end > cursor)
            unusedChunkBytes[slot.chunkBlock.load(std::memory_order_relaxed)] +=
                static_cast<std::uint64_t>(end - cursor);
    }

    std::uint64_t bytes = 0;
    const std::int32_t count = m_BlockCount.load();
    for (std::int32_t index = 0; index < count; ++index)
    {
        if (!BlockHasLiveAllocations(index, idleChunks))
            continue;
        const std::uint64_t used = std::min<std::uint64_t>(
            BytesUsedOf(m_Blocks[index].counters.load()), m_SpanBytesPerBlock);
        bytes += used - std::min(used, unusedChunkBytes[index]);
    }
    return bytes;
}

std::uint64_t ThreadsafeLinearAllocator::BytesReserved() const
{
    return static_cast<std::uint64_t>(m_BlockSize) * m_BlockCount.load();
}

void ThreadsafeLinearAllocator::ThreadCleanup()
{
    const int index = ThreadSlotIndexIfAssigned();
    if (index < 0 || m_Slots == nullptr)
        return;
    if (index != kSharedThreadSlot)
    {
        RetireChunk(m_Slots[index]);
        return;
    }
    EngineMutexLock lock(m_Mutex);
    RetireChunk(m_Slots[kSharedThreadSlot]);
}

void ThreadsafeLinearAllocator::EndOfFrameMaintenance(bool final)
{
    const std::int32_t next = (m_FrameIndex.load() + 1) % kFrameCount;
    // The per-thread counters are never reset (their threads write them without a lock):
    // what was counted under the frame four frames ago is the sum less what an earlier pass
    // already accounted.
    std::int64_t counted = 0;
    for (int index = 0; index <= kMaxThreadSlots && m_Slots != nullptr; ++index)
    {
        // The chunk's count first: a chunk let go meanwhile has moved it to the slot's count
        // before clearing it, so it is seen at least once.
        const ThreadSlot& slot = m_Slots[index];
        counted += slot.chunkFrameAllocations[next].load(std::memory_order_acquire);
        counted += slot.frameAllocations[next].load(std::memory_order_relaxed);
    }
    const std::int64_t stillLive = counted - m_FrameAllocationsSeen[next];
    m_FrameAllocationsSeen[next] = counted;
    if (stillLive > 0)
        WarningString("Internal: JobTempAlloc has allocations that are more than 4 frames old - "
                      "this is not allowed and likely a leak");
    m_FrameHeaderBits.store(static_cast<std::uint64_t>(next) << kFrameShift);
    m_FrameIndex.store(next);

    if (!final)
        return;
    std::uint32_t idleChunks[kMaxBlockCountLimit] = {};
    CountIdleChunks(idleChunks);
    const std::int32_t count = m_BlockCount.load();
    for (std::int32_t index = 0; index < count; ++index)
    {
        if (BlockHasLiveAllocations(index, idleChunks))
        {
            WarningString("Internal: There are remaining Allocations on the JobTempAlloc. This "
                          "is a leak, and will impact performance");
            return;
        }
    }
}
