#include "Runtime/Core/Memory/Temp/ThreadsafeLinearAllocator.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/Temp/ThreadSlotIndex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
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

namespace
{
// Runs the body on a thread of its own and waits for it.
template <class Body>
void OnOtherThread(Body body)
{
    std::thread thread(body);
    thread.join();
}

// With 4096-byte blocks the chunks are 256 bytes: two 64-byte allocations fit in one.
constexpr std::size_t kSmall = 64;
constexpr int kSmallPerChunk = 2;
constexpr int kChunksPerBlock = 16;
} // namespace

TEST_F(ThreadsafeLinearAllocatorTest, AChunkEmptiedByItsThreadStartsOver)
{
    ASSERT_EQ(m_Allocator.ChunkSize(), 256u);
    void* first = m_Allocator.Allocate(kSmall, 16);
    void* second = m_Allocator.Allocate(kSmall, 16);
    EXPECT_GT(m_Allocator.BytesInUse(), 2 * kSmall);
    m_Allocator.Deallocate(second);
    m_Allocator.Deallocate(first);
    EXPECT_EQ(m_Allocator.BytesInUse(), 0u) << "an empty chunk is not memory in use";
    EXPECT_EQ(m_Allocator.Allocate(kSmall, 16), first);
    m_Allocator.Deallocate(first);
}

TEST_F(ThreadsafeLinearAllocatorTest, ChunksFreedByAnotherThreadGoBackToTheirBlocks)
{
    // Fill both blocks with small allocations, frame after frame, and free them all on
    // another thread.
    ScopedLogCapture capture;
    std::vector<void*> blocks;
    for (int i = 0; i < kMaxBlocks * kChunksPerBlock * kSmallPerChunk; ++i)
    {
        blocks.push_back(m_Allocator.Allocate(kSmall, 16));
        if (i % 24 == 23)
            m_Allocator.EndOfFrameMaintenance(false);
    }
    EXPECT_EQ(m_Allocator.LiveOverflowAllocations(), 0);
    void* overflowed = m_Allocator.Allocate(kSmall, 16);
    EXPECT_EQ(m_Allocator.LiveOverflowAllocations(), 1) << "every block is full";
    OnOtherThread(
        [&]
        {
            for (void* pointer : blocks)
                m_Allocator.Deallocate(pointer);
            m_Allocator.Deallocate(overflowed);
        });
    EXPECT_EQ(m_Allocator.BytesInUse(), 0u);
    EXPECT_EQ(m_Allocator.LiveOverflowAllocations(), 0);

    // Both blocks are reused, without a third and without overflow.
    blocks.clear();
    for (int i = 0; i < kMaxBlocks * kChunksPerBlock * kSmallPerChunk; ++i)
        blocks.push_back(m_Allocator.Allocate(kSmall, 16));
    EXPECT_EQ(m_Allocator.LiveOverflowAllocations(), 0);
    EXPECT_EQ(m_Allocator.BlockCount(), kMaxBlocks);
    for (void* pointer : blocks)
        m_Allocator.Deallocate(pointer);
    EXPECT_EQ(m_Allocator.BytesInUse(), 0u);
    EXPECT_FALSE(capture.Contains(kTooOldWarning)) << "each was freed within four frames";
}

TEST_F(ThreadsafeLinearAllocatorTest, FrameAgeCountsFreesMadeOnOtherThreads)
{
    ScopedLogCapture capture;
    std::vector<void*> handedOver;
    void* kept = nullptr;
    OnOtherThread(
        [&]
        {
            for (int i = 0; i < 10; ++i)
                handedOver.push_back(m_Allocator.Allocate(kSmall, 16));
            kept = m_Allocator.Allocate(kSmall, 16);
        });
    for (void* pointer : handedOver)
        m_Allocator.Deallocate(pointer);
    for (int frame = 0; frame < 3; ++frame)
        m_Allocator.EndOfFrameMaintenance(false);
    EXPECT_EQ(capture.Count(), 0u);
    m_Allocator.EndOfFrameMaintenance(false);
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 1u) << "only the kept one is old";
    m_Allocator.Deallocate(kept);
    for (int frame = 0; frame < 8; ++frame)
        m_Allocator.EndOfFrameMaintenance(false);
    m_Allocator.EndOfFrameMaintenance(true);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(ThreadsafeLinearAllocatorTest, ThreadCleanupGivesTheThreadsChunkBack)
{
    // A thread leaves its chunk at the start of block 0; three spans of 1280 bytes fill the
    // rest, and three more fill block 1.
    OnOtherThread(
        [&]
        {
            m_Allocator.Deallocate(m_Allocator.Allocate(kSmall, 16));
            m_Allocator.ThreadCleanup();
        });
    std::vector<void*> large;
    for (int i = 0; i < 6; ++i)
        large.push_back(m_Allocator.Allocate(1000, 16));
    EXPECT_EQ(m_Allocator.CurrentBlockIndex(), 1);
    for (int i = 0; i < 3; ++i)
        m_Allocator.Deallocate(large[i]);
    // Block 0 holds nothing now, so it is reset and reused.
    void* again = m_Allocator.Allocate(1000, 16);
    EXPECT_EQ(m_Allocator.CurrentBlockIndex(), 0);
    EXPECT_EQ(m_Allocator.LiveOverflowAllocations(), 0);
    m_Allocator.Deallocate(again);
    for (int i = 3; i < 6; ++i)
        m_Allocator.Deallocate(large[i]);
    EXPECT_EQ(m_Allocator.BytesInUse(), 0u);
}

TEST(ThreadsafeLinearAllocatorThreads, HandedOverAllocationsAreFreedOnOtherThreads)
{
    // Producers allocate, fill and hand their blocks over; consumers check and free them, as
    // jobs pass temporary memory along.
    ThreadsafeLinearAllocator allocator(64 * 1024, 8, "ALLOC_TEMP_JOB");
    constexpr int kPairs = 3;
    constexpr int kPerProducer = 4000;
    std::mutex mutex;
    std::vector<std::pair<unsigned char*, std::size_t>> queue;
    std::atomic<int> producersLeft{kPairs};
    std::atomic<bool> corrupted{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kPairs; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kPerProducer; ++i)
                {
                    std::size_t size = 16 + static_cast<std::size_t>((i * 37 + t * 11) % 497);
                    auto* pointer = static_cast<unsigned char*>(allocator.Allocate(size, 16));
                    std::memset(pointer, static_cast<int>(size & 0xff), size);
                    std::lock_guard<std::mutex> lock(mutex);
                    queue.emplace_back(pointer, size);
                }
                allocator.ThreadCleanup();
                --producersLeft;
            });
        threads.emplace_back(
            [&]
            {
                for (;;)
                {
                    std::pair<unsigned char*, std::size_t> item{nullptr, 0};
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        if (!queue.empty())
                        {
                            item = queue.back();
                            queue.pop_back();
                        }
                    }
                    if (item.first == nullptr)
                    {
                        if (producersLeft.load() == 0 && queue.empty())
                            break;
                        std::this_thread::yield();
                        continue;
                    }
                    for (std::size_t b = 0; b < item.second; ++b)
                    {
                        if (item.first[b] != static_cast<unsigned char>(item.second & 0xff))
                            corrupted = true;
                    }
                    allocator.Deallocate(item.first);
                }
                allocator.ThreadCleanup();
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& item : queue)
            allocator.Deallocate(item.first);
    }
    EXPECT_FALSE(corrupted);
    EXPECT_EQ(allocator.BytesInUse(), 0u);
    EXPECT_EQ(allocator.LiveOverflowAllocations(), 0);

    // Every block is reusable again: eight requests that each need most of a block are all
    // served from blocks.
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i)
        blocks.push_back(allocator.Allocate(60000, 16));
    EXPECT_EQ(allocator.BlockCount(), 8);
    EXPECT_EQ(allocator.LiveOverflowAllocations(), 0);
    for (void* pointer : blocks)
        allocator.Deallocate(pointer);
}

TEST(ThreadsafeLinearAllocatorThreads, ThreadsBeyondTheSlotTableShareALockedSlot)
{
    // More threads at once than there are thread slots: the last ones share one slot.
    ThreadsafeLinearAllocator allocator(64 * 1024, 16, "ALLOC_TEMP_JOB");
    constexpr int kThreads = kMaxThreadSlots + 8;
    std::atomic<int> waiting{kThreads};
    std::atomic<int> shared{0};
    std::atomic<bool> corrupted{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                // Everybody takes a slot (or the shared one) before anybody ends.
                allocator.Deallocate(allocator.Allocate(16, 16));
                if (ThreadSlotIndexIfAssigned() == kSharedThreadSlot)
                    ++shared;
                --waiting;
                while (waiting.load() > 0)
                    std::this_thread::yield();
                for (int round = 0; round < 50; ++round)
                {
                    unsigned char* blocks[8];
                    for (unsigned char*& pointer : blocks)
                    {
                        pointer = static_cast<unsigned char*>(allocator.Allocate(48, 16));
                        std::memset(pointer, t, 48);
                    }
                    for (unsigned char* pointer : blocks)
                    {
                        if (pointer[0] != static_cast<unsigned char>(t) ||
                            pointer[47] != static_cast<unsigned char>(t))
                            corrupted = true;
                        allocator.Deallocate(pointer);
                    }
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_GE(shared.load(), 8);
    EXPECT_FALSE(corrupted);
    EXPECT_EQ(allocator.BytesInUse(), 0u);
    EXPECT_EQ(allocator.LiveOverflowAllocations(), 0);
}

TEST_F(ThreadsafeLinearAllocatorTest, FrameAgeSurvivesTheChunkBeingLetGo)
{
    ScopedLogCapture capture;
    void* kept = nullptr;
    OnOtherThread(
        [&]
        {
            kept = m_Allocator.Allocate(kSmall, 16);
            m_Allocator.Deallocate(m_Allocator.Allocate(kSmall, 16));
            m_Allocator.ThreadCleanup();
        });
    for (int frame = 0; frame < 4; ++frame)
        m_Allocator.EndOfFrameMaintenance(false);
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 1u);
    EXPECT_TRUE(capture.Contains(kTooOldWarning));
    m_Allocator.Deallocate(kept);
    EXPECT_EQ(m_Allocator.BytesInUse(), 0u);
}
