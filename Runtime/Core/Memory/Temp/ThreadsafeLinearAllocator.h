#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/Temp/ThreadSlotIndex.h"
#include "Runtime/Core/Threads/EngineMutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The job-temporary allocator ("ALLOC_TEMP_JOB"): a bump allocator over a few large blocks
// shared by all threads, for memory handed between jobs that comes back within four frames. A
// block is reused once every allocation in it has been freed. Requests that do not fit, or
// arrive while every block is busy, go to label TempOverflow.
//
// Each thread bumps through a chunk of its own, reserved from the current block with one
// atomic add, and counts what it allocates there and frees again in plain per-thread fields;
// only a free from another thread touches a shared counter (the chunk's). The four frame
// counters are kept per thread in the same way and summed at the end of the frame. A chunk
// whose allocations are all freed by its own thread starts over from its beginning.
class ThreadsafeLinearAllocator final : public BaseAllocator
{
public:
    // At most 256 blocks (the header keeps the block index in 8 bits) of at most 16 MiB (the
    // bytes used, kept in 32 bits, must not reach 2^32 even when every thread overshoots a
    // full block at once).
    static constexpr int kMaxBlockCountLimit = 256;
    static constexpr std::size_t kMaxBlockSize = std::size_t(1) << 24;
    // An allocation still live after this many frame ends is reported as a leak.
    static constexpr int kFrameCount = 4;

    ThreadsafeLinearAllocator(std::size_t blockSize, int maxBlockCount, const char* name);
    ~ThreadsafeLinearAllocator() override;

    // The common cases (a request that fits the calling thread's chunk, a free in that chunk)
    // are inline: they take no lock and no atomic read-modify-write.
    void* Allocate(std::size_t size, std::size_t align) override;
    // An allocation in the calling thread's chunk, or null when it does not fit there (the
    // caller then takes Allocate): calls nothing.
    void* TryAllocateInChunk(std::size_t size, std::size_t align)
    {
        ThreadSlot* slot = OwnThreadSlot();
        return slot != nullptr ? TryAllocateInChunk(*slot, size, align) : nullptr;
    }
    // Frees an allocation of the calling thread's chunk; false for anything else (the caller
    // then takes Deallocate).
    bool TryDeallocateInChunk(void* pointer)
    {
        ThreadSlot* slot = OwnThreadSlot();
        return slot != nullptr && TryDeallocateInChunk(*slot, pointer);
    }
    void* Reallocate(void* pointer, std::size_t size, std::size_t align) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    std::size_t BlockSizeOf(const void* pointer) override;
    std::uint64_t BytesInUse() const override;
    std::uint64_t BytesReserved() const override;
    // Gives back the calling thread's chunk, so that an ending thread does not keep its block.
    void ThreadCleanup() override;
    // Advances the frame and reports allocations older than four frames; with final set,
    // also reports any allocation still live.
    void EndOfFrameMaintenance(bool final) override;

    // Makes a free block current: an existing one without live allocations, else a new one
    // while fewer than the maximum exist. Called with the mutex held.
    bool AcquireBlock();

    int BlockCount() const { return m_BlockCount.load(); }
    int CurrentBlockIndex() const { return m_CurrentBlock.load(); }
    int LiveOverflowAllocations() const { return m_OverflowCount.load(); }
    // The size of the per-thread chunks; requests that do not fit one get a span of whole
    // chunks of their own.
    std::size_t ChunkSize() const { return m_ChunkSize; }

private:
    // The 16 bytes below every allocation: the requested size, then a word holding bits 0-7
    // the block index, bit 8 the overflow flag, bits 9-31 the distance from the reserved start
    // to the returned pointer, bits 32-59 the magic and bits 60-63 the frame of allocation.
    struct AllocationHeader
    {
        std::uint64_t size;
        std::uint64_t word;
    };
    static constexpr std::size_t kHeaderSize = 16;
    static constexpr std::uint64_t kOverflowFlag = std::uint64_t(1) << 8;
    static constexpr int kDistanceShift = 9;
    static constexpr std::uint64_t kDistanceMask = (std::uint64_t(1) << 23) - 1;
    static constexpr int kMagicShift = 32;
    static constexpr std::uint64_t kMagicMask = (std::uint64_t(1) << 28) - 1;
    static constexpr std::uint64_t kLiveMagic = 0xd06f00d;
    static constexpr std::uint64_t kFreedMagic = 0xdcdcdcd;
    static constexpr int kFrameShift = 60;
    // The chunk's first cache line holds its span header.
    static constexpr std::size_t kSpanHeaderSize = 64;

    static AllocationHeader* HeaderOf(const void* pointer)
    {
        return reinterpret_cast<AllocationHeader*>(
            const_cast<unsigned char*>(static_cast<const unsigned char*>(pointer)) - kHeaderSize);
    }
    static std::uint64_t MagicOf(const AllocationHeader* header)
    {
        return (header->word >> kMagicShift) & kMagicMask;
    }

    // A block's two counters share one atomic word, live spans (chunks and spans of single
    // large allocations) in the high half and bytes used in the low half, so that taking
    // space and counting the span is one atomic add, and a block is reset only while it has
    // no live span (a compare-and-swap of the whole word). Each block sits on a cache line of
    // its own.
    struct alignas(64) Block
    {
        unsigned char* memory;
        std::atomic<std::uint64_t> counters;
    };
    // The first cache line of every span. A chunk's count carries kOwnerReference while a
    // thread bumps through it; the thread adds what it counted itself when it lets go.
    struct alignas(64) SpanHeader
    {
        std::atomic<std::int64_t> liveAllocations;
    };
    // One thread's chunk and frame counters, written only by the thread that holds the slot
    // (the shared slot under the mutex); the statistics read them without a lock. Two cache
    // lines apart, so that the processor's fetching of line pairs does not make neighbouring
    // threads contend.
    struct alignas(128) ThreadSlot
    {
        std::atomic<unsigned char*> cursor{nullptr};
        std::atomic<unsigned char*> chunkEnd{nullptr};
        std::atomic<SpanHeader*> chunk{nullptr};
        std::atomic<std::int32_t> chunkBlock{0};
        // Allocations made in the chunk under each frame, less those this slot freed there
        // again: one count per allocation and per free serves both the chunk's live count and
        // the frame's.
        std::atomic<std::int32_t> chunkFrameAllocations[kFrameCount] = {};
        // The header word's bits for the chunk: its block index and the live magic.
        std::atomic<std::uint64_t> chunkHeaderBits{0};
        // Other allocations made under each frame (outside the chunk, or in chunks let go),
        // less those freed through this slot elsewhere than in its chunk.
        std::atomic<std::int64_t> frameAllocations[kFrameCount] = {};
    };
    static_assert(sizeof(ThreadSlot) == 128);

    static constexpr std::uint64_t kOneLiveSpan = std::uint64_t(1) << 32;
    static constexpr std::int64_t kOwnerReference = std::int64_t(1) << 40;
    static std::uint32_t LiveSpansOf(std::uint64_t counters)
    {
        return static_cast<std::uint32_t>(counters >> 32);
    }
    static std::uint32_t BytesUsedOf(std::uint64_t counters)
    {
        return static_cast<std::uint32_t>(counters);
    }
    // Resets a block that has no live span; false when it has one.
    static bool TryResetBlock(Block& block);

    // The calling thread's own slot, or null for threads that share the locked one.
    ThreadSlot* OwnThreadSlot() const
    {
        // Unsigned, so that one test rejects both "no number yet" (−1) and the shared slot.
        const auto index = static_cast<unsigned>(t_ThreadSlotIndex);
        return index < unsigned(kMaxThreadSlots) && m_Slots != nullptr ? &m_Slots[index] : nullptr;
    }
    template <class Operation>
    auto WithCallingThreadSlot(Operation operation);
    void* TryAllocateInChunk(ThreadSlot& slot, std::size_t size, std::size_t align);
    bool TryDeallocateInChunk(ThreadSlot& slot, void* pointer);
    void* AllocateSlow(std::size_t size, std::size_t align);
    void DeallocateSlow(void* pointer);
    void* AllocateInSlot(ThreadSlot& slot, std::size_t size, std::size_t align);
    void* AllocateOutsideChunk(ThreadSlot& slot, std::size_t size, std::size_t align);
    void* AllocateOverflow(ThreadSlot& slot, std::size_t need, std::size_t size, std::size_t align);
    void* Place(ThreadSlot& slot, unsigned char* start, std::size_t size, std::size_t align,
                std::uint64_t location);
    void DeallocateInSlot(ThreadSlot& slot, void* pointer);
    void CountFree(ThreadSlot& slot, AllocationHeader* header, std::uint64_t word);
    // The allocations of the slot's chunk that the slot has not freed.
    static std::int32_t ChunkAllocationsOf(const ThreadSlot& slot)
    {
        std::int32_t count = 0;
        for (const std::atomic<std::int32_t>& frameCount : slot.chunkFrameAllocations)
            count += frameCount.load(std::memory_order_relaxed);
        return count;
    }
    void ChunkEmptied(ThreadSlot& slot, SpanHeader* chunk);
    bool TakeChunk(ThreadSlot& slot);
    void RetireChunk(ThreadSlot& slot);
    // Reserves `bytes` (whole chunks) in the current block; null when every block is busy.
    unsigned char* TakeSpan(std::size_t bytes, int& blockIndex);
    SpanHeader* SpanOf(int blockIndex, const unsigned char* address) const;
    void ReleaseSpan(int blockIndex);
    // Live spans of each block that are chunks without a live allocation.
    void CountIdleChunks(std::uint32_t* idleChunks) const;
    bool BlockHasLiveAllocations(int blockIndex, const std::uint32_t* idleChunks) const;

    // Read on every allocation, written rarely: kept apart from the counters that allocations
    // and frees write.
    alignas(64) Block* m_Blocks = nullptr;
    ThreadSlot* m_Slots = nullptr;
    std::atomic<std::int32_t> m_CurrentBlock{-1};
    std::atomic<std::int32_t> m_BlockCount{0};
    std::atomic<std::int32_t> m_FrameIndex{0};
    // The frame index where the header word keeps it.
    std::atomic<std::uint64_t> m_FrameHeaderBits{0};
    std::size_t m_BlockSize;
    std::size_t m_ChunkSize;
    // The bytes of a block that whole chunks cover.
    std::size_t m_SpanBytesPerBlock;
    int m_MaxBlockCount;
    alignas(64) std::atomic<std::int32_t> m_OverflowCount{0};
    // Serialises switching blocks, and guards the shared slot.
    EngineMutex m_Mutex;
    // What the end-of-frame pass has already accounted of each frame's counters.
    std::int64_t m_FrameAllocationsSeen[kFrameCount] = {};
};

// Bumps through the slot's chunk; null when the request does not fit there.
inline void* ThreadsafeLinearAllocator::TryAllocateInChunk(ThreadSlot& slot, std::size_t size,
                                                           std::size_t align)
{
    unsigned char* cursor = slot.cursor.load(std::memory_order_relaxed);
    const std::uintptr_t address =
        (reinterpret_cast<std::uintptr_t>(cursor) + kHeaderSize + (align - 1)) & ~(align - 1);
    const auto end =
        reinterpret_cast<std::uintptr_t>(slot.chunkEnd.load(std::memory_order_relaxed));
    // Size and alignment below the chunk size first, so that address + size cannot wrap.
    if ((size | align) >= m_ChunkSize || address + size > end)
        return nullptr;
    slot.cursor.store(reinterpret_cast<unsigned char*>(address + size), std::memory_order_relaxed);

    auto* pointer = reinterpret_cast<unsigned char*>(address);
    const std::uint64_t frameBits = m_FrameHeaderBits.load(std::memory_order_relaxed);
    AllocationHeader* header = HeaderOf(pointer);
    header->size = size;
    header->word = slot.chunkHeaderBits.load(std::memory_order_relaxed) | frameBits |
                   (static_cast<std::uint64_t>(pointer - cursor) << kDistanceShift);
    std::atomic<std::int32_t>& counter = slot.chunkFrameAllocations[frameBits >> kFrameShift];
    counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return pointer;
}

inline void* ThreadsafeLinearAllocator::Allocate(std::size_t size, std::size_t align)
{
    if (ThreadSlot* slot = OwnThreadSlot()) [[likely]]
    {
        if (void* pointer = TryAllocateInChunk(*slot, size, align)) [[likely]]
            return pointer;
    }
    return AllocateSlow(size, align);
}

// Frees a live block allocation of the slot's own chunk; false for anything else.
inline bool ThreadsafeLinearAllocator::TryDeallocateInChunk(ThreadSlot& slot, void* pointer)
{
    AllocationHeader* header = HeaderOf(pointer);
    const std::uint64_t word = header->word;
    if (((word >> kMagicShift) & kMagicMask) != kLiveMagic || (word & kOverflowFlag) != 0)
        return false;
    // The reserved start lies in the chunk exactly when the chunk holds the allocation.
    const std::uintptr_t start =
        reinterpret_cast<std::uintptr_t>(pointer) - ((word >> kDistanceShift) & kDistanceMask);
    SpanHeader* chunk = slot.chunk.load(std::memory_order_relaxed);
    if (start - reinterpret_cast<std::uintptr_t>(chunk) >= m_ChunkSize)
        return false;

    header->word = (word & ~(kMagicMask << kMagicShift)) | (kFreedMagic << kMagicShift);
    std::atomic<std::int32_t>& counter = slot.chunkFrameAllocations[word >> kFrameShift];
    const std::int32_t counted = counter.load(std::memory_order_relaxed) - 1;
    counter.store(counted, std::memory_order_relaxed);
    if (counted == 0 && ChunkAllocationsOf(slot) == 0)
        ChunkEmptied(slot, chunk);
    return true;
}

inline void ThreadsafeLinearAllocator::CountFree(ThreadSlot& slot, AllocationHeader* header,
                                                 std::uint64_t word)
{
    header->word = (word & ~(kMagicMask << kMagicShift)) | (kFreedMagic << kMagicShift);
    std::atomic<std::int64_t>& counter = slot.frameAllocations[word >> kFrameShift];
    counter.store(counter.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
}

inline void ThreadsafeLinearAllocator::Deallocate(void* pointer)
{
    if (ThreadSlot* slot = OwnThreadSlot(); slot != nullptr && pointer != nullptr) [[likely]]
    {
        if (TryDeallocateInChunk(*slot, pointer)) [[likely]]
            return;
    }
    DeallocateSlow(pointer);
}
