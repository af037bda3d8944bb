#include "Runtime/Core/Memory/Temp/ThreadsafeLinearAllocator.h"

#include "Runtime/Core/Log/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
constexpr std::size_t kBlockSize = 4096;
constexpr int kMaxBlocks = 2;

const char* const kTooOldWarning = "Internal: JobTempAlloc has allocations that are more than 4 "
                                   "frames old - this is not allowed and likely a leak";
const char* const kRemainingWarning = "Internal: There are remaining Allocations on the "
                                      "JobTempAlloc. This is a leak, and will impact performance";
const char* const kInvalidPointerError =
    "Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!";

bool IsAligned(const void* pointer, std::size_t align)
{
    return (reinterpret_cast<std::uintptr_t>(pointer) & (align - 1)) == 0;
}

class ThreadsafeLinearAllocatorTest : public ::testing::Test
{
protected:
    ThreadsafeLinearAllocator m_Allocator{kBlockSize, kMaxBlocks, "ALLOC_TEMP_JOB"};
};
} // namespace

TEST_F(ThreadsafeLinearAllocatorTest, ConstructionAcquiresTheFirstBlock)
{
    EXPECT_EQ(m_Allocator.BlockCount(), 1);
    EXPECT_EQ(m_Allocator.CurrentBlockIndex(), 0);
    EXPECT_EQ(m_Allocator.BytesReserved(), kBlockSize);
    EXPECT_EQ(m_Allocator.BytesInUse(), 0u);
}

TEST_F(ThreadsafeLinearAllocatorTest, AllocationsAreAlignedAndInTheBlock)
{
    std::vector<void*> blocks;
    for (std::size_t align : {1, 8, 16, 64, 256})
    {
        void* pointer = m_Allocator.Allocate(40, align);
        ASSERT_NE(pointer, nullptr);
        EXPECT_TRUE(IsAligned(pointer, align)) << align;
        EXPECT_TRUE(m_Allocator.OwnsPointer(pointer));
        EXPECT_EQ(m_Allocator.BlockSizeOf(pointer), 40u);
        std::memset(pointer, 0x77, 40);
        blocks.push_back(pointer);
    }
    EXPECT_GT(m_Allocator.BytesInUse(), 5u * 40);
    for (void* pointer : blocks)
        EXPECT_TRUE(m_Allocator.TryDeallocate(pointer));
    EXPECT_EQ(m_Allocator.BytesInUse(), 0u);
    EXPECT_EQ(m_Allocator.LiveOverflowAllocations(), 0);
}

TEST_F(ThreadsafeLinearAllocatorTest, AFullBlockIsReplacedAndReusedOnceEmpty)
{
    // Each allocation takes 1000 + 16 + 15 bytes of a 4096-byte block: three fit.
    std::vector<void*> first;
    for (int i = 0; i < 3; ++i)
        first.push_back(m_Allocator.Allocate(1000, 16));
    EXPECT_EQ(m_Allocator.CurrentBlockIndex(), 0);
    void* second = m_Allocator.Allocate(1000, 16);
    EXPECT_EQ(m_Allocator.BlockCount(), 2);
    EXPECT_EQ(m_Allocator.CurrentBlockIndex(), 1);

    for (void* pointer : first)
        m_Allocator.Deallocate(pointer);
    // Block 1 has room for two more; the third switches back to block 0, now empty, instead
    // of a third block.
    void* pointers[3];
    for (void*& pointer : pointers)
        pointer = m_Allocator.Allocate(1000, 16);
    EXPECT_EQ(m_Allocator.CurrentBlockIndex(), 0);
    EXPECT_EQ(pointers[2], first[0]) << "block 0 starts over";
    EXPECT_EQ(m_Allocator.BlockCount(), 2);
    EXPECT_EQ(m_Allocator.LiveOverflowAllocations(), 0);
    for (void* pointer : pointers)
        m_Allocator.Deallocate(pointer);
    m_Allocator.Deallocate(second);
    EXPECT_EQ(m_Allocator.BytesInUse(), 0u);
}

TEST_F(ThreadsafeLinearAllocatorTest, LargeRequestsOverflowAndAreFreedThroughTheHeader)
{
    auto* pointer = static_cast<unsigned char*>(m_Allocator.Allocate(kBlockSize, 64));
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(IsAligned(pointer, 64));
    std::memset(pointer, 0x12, kBlockSize);
    EXPECT_EQ(m_Allocator.LiveOverflowAllocations(), 1);
    EXPECT_EQ(m_Allocator.BytesInUse(), 0u) << "overflow memory is not block memory";
    m_Allocator.Deallocate(pointer);
    EXPECT_EQ(m_Allocator.LiveOverflowAllocations(), 0);
}

TEST_F(ThreadsafeLinearAllocatorTest, WithEveryBlockBusyAllocationsOverflowUntilOneEmpties)
{
    std::vector<void*> inBlocks;
    for (int i = 0; i < 3 * kMaxBlocks; ++i)
        inBlocks.push_back(m_Allocator.Allocate(1000, 16));
    void* overflowed = m_Allocator.Allocate(1000, 16);
    ASSERT_NE(overflowed, nullptr);
    EXPECT_EQ(m_Allocator.CurrentBlockIndex(), -1);
    EXPECT_EQ(m_Allocator.LiveOverflowAllocations(), 1);
    EXPECT_EQ(m_Allocator.BlockCount(), kMaxBlocks);

    // Emptying one block makes it current again.
    for (int i = 0; i < 3; ++i)
        m_Allocator.Deallocate(inBlocks[i]);
    EXPECT_EQ(m_Allocator.CurrentBlockIndex(), 0);
    void* again = m_Allocator.Allocate(1000, 16);
    EXPECT_EQ(m_Allocator.LiveOverflowAllocations(), 1);
    EXPECT_EQ(again, inBlocks[0]) << "the emptied block starts over";

    m_Allocator.Deallocate(again);
    m_Allocator.Deallocate(overflowed);
    for (int i = 3; i < 3 * kMaxBlocks; ++i)
        m_Allocator.Deallocate(inBlocks[i]);
    EXPECT_EQ(m_Allocator.LiveOverflowAllocations(), 0);
    EXPECT_EQ(m_Allocator.BytesInUse(), 0u);
}

TEST_F(ThreadsafeLinearAllocatorTest, AllocationOlderThanFourFramesIsReportedOnce)
{
    ScopedLogCapture capture;
    void* old = m_Allocator.Allocate(64, 16);
    for (int frame = 0; frame < 3; ++frame)
        m_Allocator.EndOfFrameMaintenance(false);
    EXPECT_EQ(capture.Count(), 0u);
    m_Allocator.EndOfFrameMaintenance(false);
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 1u);
    EXPECT_TRUE(capture.Contains(kTooOldWarning));
    for (int frame = 0; frame < 8; ++frame)
        m_Allocator.EndOfFrameMaintenance(false);
    EXPECT_EQ(capture.Count(), 1u);

    capture.Clear();
    m_Allocator.EndOfFrameMaintenance(true);
    EXPECT_TRUE(capture.Contains(kRemainingWarning));
    m_Allocator.Deallocate(old);

    capture.Clear();
    void* recent = m_Allocator.Allocate(64, 16);
    m_Allocator.EndOfFrameMaintenance(false);
    m_Allocator.Deallocate(recent);
    for (int frame = 0; frame < 4; ++frame)
        m_Allocator.EndOfFrameMaintenance(false);
    m_Allocator.EndOfFrameMaintenance(true);
    EXPECT_EQ(capture.Count(), 0u) << "memory freed in time is not reported";
}

TEST_F(ThreadsafeLinearAllocatorTest, InvalidAndDoubleFreesOnlyLogAnError)
{
    ScopedLogCapture capture;
    alignas(16) unsigned char foreign[64] = {};
    m_Allocator.Deallocate(foreign + 32);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    EXPECT_TRUE(capture.Contains(kInvalidPointerError));

    void* pointer = m_Allocator.Allocate(64, 16);
    m_Allocator.Deallocate(pointer);
    m_Allocator.Deallocate(pointer);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 2u);
    EXPECT_EQ(m_Allocator.BytesInUse(), 0u);

    m_Allocator.Deallocate(nullptr);
    EXPECT_EQ(capture.Count(), 2u);
}

TEST_F(ThreadsafeLinearAllocatorTest, ReallocateKeepsFittingBlocksAndMovesOthers)
{
    auto* pointer = static_cast<unsigned char*>(m_Allocator.Reallocate(nullptr, 100, 16));
    ASSERT_NE(pointer, nullptr);
    std::memset(pointer, 0x3c, 100);
    EXPECT_EQ(m_Allocator.Reallocate(pointer, 60, 16), pointer);
    auto* moved = static_cast<unsigned char*>(m_Allocator.Reallocate(pointer, 300, 16));
    EXPECT_NE(moved, pointer);
    EXPECT_EQ(moved[99], 0x3c);
    auto* overflowed =
        static_cast<unsigned char*>(m_Allocator.Reallocate(moved, 3 * kBlockSize, 16));
    EXPECT_EQ(overflowed[99], 0x3c);
    m_Allocator.Deallocate(overflowed);
    EXPECT_EQ(m_Allocator.BytesInUse(), 0u);
    EXPECT_EQ(m_Allocator.LiveOverflowAllocations(), 0);
}

TEST_F(ThreadsafeLinearAllocatorTest, OverflowingSizesReturnNull)
{
    EXPECT_EQ(m_Allocator.Allocate(SIZE_MAX, 16), nullptr);
    EXPECT_EQ(m_Allocator.Allocate(SIZE_MAX - 20, 16), nullptr);
    EXPECT_EQ(m_Allocator.Allocate(16, std::size_t(1) << 30), nullptr);
    EXPECT_EQ(m_Allocator.LiveOverflowAllocations(), 0);
}

TEST(ThreadsafeLinearAllocatorThreads, ConcurrentAllocationsNeverOverlap)
{
    ThreadsafeLinearAllocator allocator(64 * 1024, 4, "ALLOC_TEMP_JOB");
    std::atomic<bool> corrupted{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&allocator, &corrupted, t]
            {
                std::vector<std::pair<unsigned char*, std::size_t>> live;
                for (int i = 0; i < 5000; ++i)
                {
                    std::size_t size = 8 + static_cast<std::size_t>((i * 131 + t * 17) % 2000);
                    auto* pointer = static_cast<unsigned char*>(allocator.Allocate(size, 16));
                    std::memset(pointer, t + 1, size);
                    live.emplace_back(pointer, size);
                    if (live.size() > 40)
                    {
                        auto [old, oldSize] = live.front();
                        for (std::size_t b = 0; b < oldSize; ++b)
                        {
                            if (old[b] != t + 1)
                                corrupted = true;
                        }
                        allocator.Deallocate(old);
                        live.erase(live.begin());
                    }
                }
                for (auto& block : live)
                    allocator.Deallocate(block.first);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(corrupted);
    EXPECT_EQ(allocator.BytesInUse(), 0u);
    EXPECT_EQ(allocator.LiveOverflowAllocations(), 0);
    EXPECT_NE(allocator.CurrentBlockIndex(), -1);
}
