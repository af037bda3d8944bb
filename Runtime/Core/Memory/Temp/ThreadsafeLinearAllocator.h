#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Threads/EngineMutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The job-temporary allocator ("ALLOC_TEMP_JOB"): a lock-free bump allocator over a few large
// blocks shared by all threads, for memory handed between jobs that comes back within four
// frames. A block is reused once every allocation in it has been freed. Requests that do not
// fit, or arrive while every block is busy, go to label TempOverflow.
class ThreadsafeLinearAllocator final : public BaseAllocator
{
public:
    // At most 256 blocks (the header keeps the block index in 8 bits) of at most 16 MiB (the
    // bytes used, kept in 32 bits, must not reach 2^32 even when a few hundred threads
    // overshoot a full block at once).
    static constexpr int kMaxBlockCountLimit = 256;
    static constexpr std::size_t kMaxBlockSize = std::size_t(1) << 24;
    // An allocation still live after this many frame ends is reported as a leak.
    static constexpr int kFrameCount = 4;

    ThreadsafeLinearAllocator(std::size_t blockSize, int maxBlockCount, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(std::size_t size, std::size_t align) override;
    void* Reallocate(void* pointer, std::size_t size, std::size_t align) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    std::size_t BlockSizeOf(const void* pointer) override;
    std::uint64_t BytesInUse() const override;
    std::uint64_t BytesReserved() const override;
    // Advances the frame and reports allocations older than four frames; with final set,
    // also reports any allocation still live.
    void EndOfFrameMaintenance(bool final) override;

    // Makes a free block current: an existing one without live allocations, else a new one
    // while fewer than the maximum exist. Called with the mutex held.
    bool AcquireBlock();

    int BlockCount() const { return m_BlockCount.load(); }
    int CurrentBlockIndex() const { return m_CurrentBlock.load(); }
    int LiveOverflowAllocations() const { return m_OverflowCount.load(); }

private:
    // A block's two counters share one atomic word, live allocations in the high half and
    // bytes used in the low half, so that taking space and counting the allocation is one
    // atomic add, and a block is reset only while it has no live allocation (a
    // compare-and-swap of the whole word). Each block sits on a cache line of its own.
    struct alignas(64) Block
    {
        unsigned char* memory;
        std::atomic<std::uint64_t> counters;
    };
    static constexpr std::uint64_t kOneLiveAllocation = std::uint64_t(1) << 32;
    static std::uint32_t LiveAllocationsOf(std::uint64_t counters)
    {
        return static_cast<std::uint32_t>(counters >> 32);
    }
    static std::uint32_t BytesUsedOf(std::uint64_t counters)
    {
        return static_cast<std::uint32_t>(counters);
    }
    // Resets a block that has no live allocation; false when it has one.
    static bool TryResetBlock(Block& block);

    void* AllocateOverflow(std::size_t need, std::size_t size, std::size_t align);
    void* Place(unsigned char* start, std::size_t size, std::size_t align, std::uint64_t location);
    void ReleaseBlockReference(int blockIndex);

    // Read on every allocation, written rarely: kept apart from the counters that every
    // allocation and free writes.
    alignas(64) Block* m_Blocks;
    std::atomic<std::int32_t> m_CurrentBlock{-1};
    std::atomic<std::int32_t> m_BlockCount{0};
    std::atomic<std::int32_t> m_FrameIndex{0};
    std::size_t m_BlockSize;
    int m_MaxBlockCount;
    alignas(64) std::atomic<std::int32_t> m_OverflowCount{0};
    EngineMutex m_Mutex;
    alignas(64) std::atomic<std::int32_t> m_FrameAllocationCounts[kFrameCount] = {};
};
