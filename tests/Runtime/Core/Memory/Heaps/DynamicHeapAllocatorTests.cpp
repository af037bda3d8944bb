#include "Runtime/Core/Memory/Heaps/DynamicHeapAllocator.h"

#include "Runtime/Core/Log/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
constexpr std::size_t kPoolSize = 1024 * 1024;

// A system heap that refuses a given number of requests, and hands out blocks that sit 16
// bytes past a 64-byte boundary so that larger alignments always need padding.
struct ScriptedLowLevelAllocator
{
    static inline int s_FailuresLeft = 0;
    static inline int s_Mallocs = 0;

    static void* Malloc(std::size_t size)
    {
        ++s_Mallocs;
        if (s_FailuresLeft > 0)
        {
            --s_FailuresLeft;
            return nullptr;
        }
        auto* block = static_cast<unsigned char*>(std::aligned_alloc(64, (size + 16 + 63) & ~63));
        return block + 16;
    }
    static void* Realloc(void*, std::size_t) { return nullptr; }
    static void Free(void* pointer, std::size_t)
    {
        std::free(static_cast<unsigned char*>(pointer) - 16);
    }
};

using TestHeap = DynamicHeapAllocator<ScriptedLowLevelAllocator>;

bool IsAligned(const void* pointer, std::size_t align)
{
    return (reinterpret_cast<std::uintptr_t>(pointer) & (align - 1)) == 0;
}

class DynamicHeapAllocatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptedLowLevelAllocator::s_FailuresLeft = 0;
        ScriptedLowLevelAllocator::s_Mallocs = 0;
    }

    TestHeap m_Heap{kPoolSize, 0, true, "ALLOC_TEST_HEAP"};
};
} // namespace

TEST_F(DynamicHeapAllocatorTest, SmallRequestIsServedFromAPool)
{
    void* pointer = m_Heap.Allocate(17, 16);
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(IsAligned(pointer, 16));
    EXPECT_EQ(m_Heap.BytesReserved(), kPoolSize) << "one pool and no large block";
    EXPECT_GE(m_Heap.BytesInUse(), 17u);
    EXPECT_GE(m_Heap.BlockSizeOf(pointer), 17u);
    EXPECT_TRUE(m_Heap.OwnsPointer(pointer));
    EXPECT_EQ(m_Heap.AllocationCount(), 1);

    m_Heap.Deallocate(pointer);
    EXPECT_EQ(m_Heap.BytesReserved(), 0u) << "the emptied pool goes back to the system";
    EXPECT_EQ(m_Heap.BytesInUse(), 0u);
    EXPECT_EQ(m_Heap.AllocationCount(), 0);
    EXPECT_FALSE(m_Heap.OwnsPointer(pointer));
}

TEST_F(DynamicHeapAllocatorTest, LargeRequestGetsAPaddedSystemBlockWithHeader)
{
    struct Case
    {
        std::size_t align;
        bool padded;
    };
    // System blocks sit 16 bytes past a 64-byte boundary: 8-byte alignment needs no padding,
    // 64 does.
    for (Case c : {Case{8, false}, Case{64, true}, Case{256, true}})
    {
        const std::size_t size = 600 * 1024;
        auto* pointer = static_cast<unsigned char*>(m_Heap.Allocate(size, c.align));
        ASSERT_NE(pointer, nullptr);
        EXPECT_TRUE(IsAligned(pointer, c.align));
        EXPECT_EQ(m_Heap.BytesReserved(), size) << "no pool for a quarter of the pool size";

        std::uint64_t header;
        std::memcpy(&header, pointer - 8, sizeof(header));
        EXPECT_EQ(header >> 1, size);
        EXPECT_EQ((header & 1) != 0, c.padded) << c.align;
        if (c.padded)
        {
            std::int32_t padding;
            std::memcpy(&padding, pointer - 12, sizeof(padding));
            unsigned char* systemBlock = pointer - 8 - padding;
            EXPECT_TRUE(IsAligned(systemBlock - 16, 64)) << "the block the system handed out";
            for (std::int32_t i = 0; i < padding - 4; ++i)
                ASSERT_EQ(systemBlock[i], 0xAA);
        }
        EXPECT_EQ(m_Heap.BlockSizeOf(pointer), size);
        EXPECT_TRUE(m_Heap.OwnsPointer(pointer));
        m_Heap.Deallocate(pointer);
        EXPECT_EQ(m_Heap.BytesReserved(), 0u);
        EXPECT_EQ(m_Heap.BytesInUse(), 0u);
        EXPECT_EQ(m_Heap.OverheadBytes(), 0u);
    }
}

TEST_F(DynamicHeapAllocatorTest, ForeignPointerIsNotFreed)
{
    void* own = m_Heap.Allocate(64, 16);
    alignas(16) unsigned char foreign[64] = {};
    std::uint64_t inUse = m_Heap.BytesInUse();
    EXPECT_FALSE(m_Heap.TryDeallocate(foreign + 32));
    EXPECT_FALSE(m_Heap.OwnsPointer(foreign + 32));
    EXPECT_EQ(m_Heap.BlockSizeOf(foreign + 32), 0u);
    EXPECT_EQ(m_Heap.Reallocate(foreign + 32, 128, 16), nullptr);
    EXPECT_EQ(m_Heap.BytesInUse(), inUse);
    EXPECT_EQ(m_Heap.AllocationCount(), 1);
    EXPECT_TRUE(m_Heap.TryDeallocate(nullptr));
    m_Heap.Deallocate(own);
}

TEST_F(DynamicHeapAllocatorTest, RefusedLargeBlockProbesFourTimesThenGivesUp)
{
    ScopedLogCapture capture;
    ScriptedLowLevelAllocator::s_FailuresLeft = 5;
    EXPECT_EQ(m_Heap.Allocate(800 * 1024, 16), nullptr);
    std::string console = capture.ConsoleText();
    for (int probe = 1; probe <= 4; ++probe)
    {
        std::string line = "DynamicHeapAllocator allocation probe " + std::to_string(probe) +
                           " failed - Could not get memory for large allocation 819200.";
        EXPECT_NE(console.find(line), std::string::npos) << console;
    }
    EXPECT_EQ(console.find("probe 5"), std::string::npos);
    EXPECT_NE(console.find("DynamicHeapAllocator out of memory - Could not get memory for large "
                           "allocation 819200!"),
              std::string::npos);
    EXPECT_EQ(m_Heap.AllocationCount(), 0);
    EXPECT_EQ(m_Heap.BytesReserved(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, LargeBlockSucceedsOnALaterProbe)
{
    ScopedLogCapture capture;
    ScriptedLowLevelAllocator::s_FailuresLeft = 1;
    void* pointer = m_Heap.Allocate(800 * 1024, 16);
    ASSERT_NE(pointer, nullptr);
    EXPECT_NE(capture.ConsoleText().find("probe 1 failed"), std::string::npos);
    EXPECT_EQ(capture.ConsoleText().find("out of memory"), std::string::npos);
    m_Heap.Deallocate(pointer);
}

TEST_F(DynamicHeapAllocatorTest, PoolSizeIsHalvedWhenTheSystemRefusesIt)
{
    ScriptedLowLevelAllocator::s_FailuresLeft = 1;
    void* pointer = m_Heap.Allocate(1000, 16);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(m_Heap.BytesReserved(), kPoolSize / 2);
    m_Heap.Deallocate(pointer);
}

TEST_F(DynamicHeapAllocatorTest, OverflowingSizesReturnNullWithAnError)
{
    // The last one fits once aligned but not once raised to its size class.
    for (std::size_t size : {SIZE_MAX, SIZE_MAX - 15, SIZE_MAX - (std::size_t(1) << 57)})
    {
        ScopedLogCapture capture;
        EXPECT_EQ(m_Heap.Allocate(size, 16), nullptr) << size;
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u) << size;
        EXPECT_TRUE(capture.Contains("Size overflow in allocator."));
    }
    EXPECT_EQ(m_Heap.AllocationCount(), 0);
}

TEST_F(DynamicHeapAllocatorTest, FullPoolGetsASecondPoolAndFreedRoomIsReused)
{
    std::vector<void*> blocks;
    const std::size_t blockSize = 240 * 1024;
    // Four blocks of 240 KiB fill most of one pool; the fifth needs a second pool.
    for (int i = 0; i < 5; ++i)
        blocks.push_back(m_Heap.Allocate(blockSize, 16));
    for (void* block : blocks)
        ASSERT_NE(block, nullptr);
    EXPECT_EQ(m_Heap.BytesReserved(), 2 * kPoolSize);
    EXPECT_TRUE(m_Heap.CheckIntegrity());

    // Room in the older pool: the next request is served there without a third pool.
    m_Heap.Deallocate(blocks[0]);
    blocks[0] = m_Heap.Allocate(blockSize, 16);
    EXPECT_EQ(m_Heap.BytesReserved(), 2 * kPoolSize);
    EXPECT_TRUE(m_Heap.CheckIntegrity());

    for (void* block : blocks)
        m_Heap.Deallocate(block);
    EXPECT_EQ(m_Heap.BytesReserved(), 0u);
    EXPECT_EQ(m_Heap.BytesInUse(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, ReallocateKeepsContents)
{
    struct Case
    {
        std::size_t from;
        std::size_t to;
    };
    // Within a pool, pool to large block, large to large, large back into a pool.
    for (Case c : {Case{100, 5000}, Case{5000, 100}, Case{1000, 700 * 1024},
                   Case{700 * 1024, 900 * 1024}, Case{700 * 1024, 64}})
    {
        auto* pointer = static_cast<unsigned char*>(m_Heap.Allocate(c.from, 16));
        ASSERT_NE(pointer, nullptr);
        for (std::size_t i = 0; i < c.from; ++i)
            pointer[i] = static_cast<unsigned char>(i * 7);
        auto* resized = static_cast<unsigned char*>(m_Heap.Reallocate(pointer, c.to, 16));
        ASSERT_NE(resized, nullptr);
        EXPECT_TRUE(IsAligned(resized, 16));
        EXPECT_GE(m_Heap.BlockSizeOf(resized), c.to);
        for (std::size_t i = 0; i < std::min(c.from, c.to); ++i)
            ASSERT_EQ(resized[i], static_cast<unsigned char>(i * 7)) << c.from << "->" << c.to;
        m_Heap.Deallocate(resized);
        EXPECT_EQ(m_Heap.AllocationCount(), 0) << c.from << "->" << c.to;
        EXPECT_EQ(m_Heap.BytesInUse(), 0u) << c.from << "->" << c.to;
    }
}

TEST_F(DynamicHeapAllocatorTest, ReallocateOfNullAllocatesAndToZeroFrees)
{
    void* pointer = m_Heap.Reallocate(nullptr, 40, 16);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(m_Heap.Reallocate(pointer, 0, 16), nullptr);
    EXPECT_EQ(m_Heap.AllocationCount(), 0);
}

TEST_F(DynamicHeapAllocatorTest, SmallPoolsAreKeptApartFromLargeOnes)
{
    DynamicHeapAllocator<ScriptedLowLevelAllocator> heap(64 * 1024, 256, true, "ALLOC_TEST_SMALL");
    void* small = heap.Allocate(64, 16);
    EXPECT_EQ(heap.BytesReserved(), 64u * 1024);
    void* large = heap.Allocate(4000, 16);
    EXPECT_EQ(heap.BytesReserved(), 2u * 64 * 1024) << "a larger request opens a pool of its own";
    heap.Deallocate(small);
    EXPECT_EQ(heap.BytesReserved(), 64u * 1024);
    heap.Deallocate(large);
    EXPECT_EQ(heap.BytesReserved(), 0u);
}

TEST(DynamicHeapAllocatorThreads, ConcurrentUseWithLockingKeepsTheHeapConsistent)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(256 * 1024, 0, true, "ALLOC_TEST_THREADS");
    std::atomic<bool> corrupted{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&heap, &corrupted, t]
            {
                std::vector<std::pair<unsigned char*, std::size_t>> live;
                for (int i = 0; i < 2000; ++i)
                {
                    std::size_t size = 16 + static_cast<std::size_t>((i * 37 + t * 11) % 3000);
                    auto* pointer = static_cast<unsigned char*>(heap.Allocate(size, 16));
                    std::memset(pointer, t, size);
                    live.emplace_back(pointer, size);
                    if (live.size() > 20)
                    {
                        auto [old, oldSize] = live.front();
                        for (std::size_t b = 0; b < oldSize; ++b)
                        {
                            if (old[b] != t)
                                corrupted = true;
                        }
                        heap.Deallocate(old);
                        live.erase(live.begin());
                    }
                }
                for (auto& block : live)
                    heap.Deallocate(block.first);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(corrupted);
    EXPECT_TRUE(heap.CheckIntegrity());
    EXPECT_EQ(heap.AllocationCount(), 0);
    EXPECT_EQ(heap.BytesInUse(), 0u);
    EXPECT_EQ(heap.BytesReserved(), 0u);
}
