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
    // At most 256 blocks (the header keeps the block index in 8 bits).
    static constexpr int kMaxBlockCountLimit = 256;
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
    struct Block
    {
        unsigned char* memory;
        std::atomic<std::int32_t> liveAllocations;
        std::atomic<std::int64_t> bytesUsed;
    };

    void* AllocateOverflow(std::size_t need, std::size_t size, std::size_t align);
    void* Place(unsigned char* start, std::size_t size, std::size_t align, std::uint64_t location);
    void ReleaseBlockReference(int blockIndex);

    Block* m_Blocks;
    std::atomic<std::int32_t> m_CurrentBlock{-1};
    std::atomic<std::int32_t> m_BlockCount{0};
    std::atomic<std::int32_t> m_OverflowCount{0};
    std::size_t m_BlockSize;
    int m_MaxBlockCount;
    EngineMutex m_Mutex;
    std::atomic<std::int32_t> m_FrameIndex{0};
    std::atomic<std::int32_t> m_FrameAllocationCounts[kFrameCount] = {};
};
