#include "Runtime/Core/Memory/Heaps/VeltaDefaultAllocator.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace
{
using DefaultAllocator = VeltaDefaultAllocator<LowLevelAllocator>;
constexpr std::size_t kPage = DefaultAllocator::kPageSize;

// A system heap that puts every block at a chosen distance from a page boundary, so that a
// test decides which padding a block needs and whether its pointer would start a page, and
// that refuses requests on demand.
struct PlacingLowLevelAllocator
{
    static constexpr std::size_t kAlignment = 8;
    static inline std::size_t s_NextOffset = 0;
    // Applies to the next request only, then returns to s_NextOffset.
    static inline std::size_t s_OneOffset = SIZE_MAX;
    static inline bool s_Refuse = false;
    static inline std::map<void*, std::pair<void*, std::size_t>> s_Blocks;

    static void* Malloc(std::size_t size)
    {
        if (s_Refuse)
            return nullptr;
        std::size_t offset = s_OneOffset != SIZE_MAX ? s_OneOffset : s_NextOffset;
        s_OneOffset = SIZE_MAX;
        void* base = std::aligned_alloc(kPage, (size + offset + kPage) / kPage * kPage);
        auto* raw = static_cast<unsigned char*>(base) + offset;
        s_Blocks[raw] = {base, size};
        return raw;
    }
    static void* Realloc(void* pointer, std::size_t size)
    {
        void* moved = Malloc(size);
        if (!moved)
            return nullptr;
        std::memcpy(moved, pointer, std::min(size, s_Blocks[pointer].second));
        Free(pointer, 0);
        return moved;
    }
    static void Free(void* pointer, std::size_t)
    {
        auto found = s_Blocks.find(pointer);
        ASSERT_NE(found, s_Blocks.end());
        std::free(found->second.first);
        s_Blocks.erase(found);
    }
};
using PlacingAllocator = VeltaDefaultAllocator<PlacingLowLevelAllocator>;

std::uint64_t SizeWord(const void* pointer)
{
    std::uint64_t word;
    std::memcpy(&word, static_cast<const unsigned char*>(pointer) - 8, 8);
    return word;
}

bool StartsPage(const void* pointer)
{
    return reinterpret_cast<std::uintptr_t>(pointer) % kPage == 0;
}

class PlacingAllocatorTest : public ::testing::Test
{
protected:
    ~PlacingAllocatorTest() override
    {
        PlacingLowLevelAllocator::s_NextOffset = 0;
        PlacingLowLevelAllocator::s_OneOffset = SIZE_MAX;
        PlacingLowLevelAllocator::s_Refuse = false;
        EXPECT_TRUE(PlacingLowLevelAllocator::s_Blocks.empty());
    }
    PlacingAllocator m_Allocator{"ALLOC_TEST"};
};

TEST(VeltaDefaultAllocatorTest, BlocksCarryTheirSizeAndAlignment)
{
    DefaultAllocator allocator("ALLOC_DEFAULT");
    for (std::size_t align : {1u, 8u, 16u, 32u, 64u, 256u, 4096u, 8192u})
    {
        for (std::size_t size : {0u, 1u, 24u, 1000u})
        {
            void* pointer = allocator.Allocate(size, align);
            ASSERT_NE(pointer, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer) % align, 0u) << align;
            EXPECT_EQ(allocator.BlockSizeOf(pointer), size);
            EXPECT_EQ(SizeWord(pointer) >> 1, size);
            EXPECT_TRUE(allocator.OwnsPointer(pointer));
            std::memset(pointer, 0x11, size);
            EXPECT_TRUE(allocator.TryDeallocate(pointer));
        }
    }
    EXPECT_EQ(allocator.AllocationCount(), 0);
    EXPECT_EQ(allocator.OverheadBytes(), 0u);
}

TEST(VeltaDefaultAllocatorTest, StatisticsFollowTheLiveBlocks)
{
    DefaultAllocator allocator("ALLOC_DEFAULT");
    void* first = allocator.Allocate(100, 16);
    void* second = allocator.Allocate(300, 16);
    void* padded = allocator.Allocate(10, 256);
    EXPECT_EQ(allocator.BytesInUse(), 410u);
    EXPECT_EQ(allocator.AllocationCount(), 3);
    EXPECT_GE(allocator.OverheadBytes(), 3 * DefaultAllocator::kHeaderSize);
    EXPECT_EQ(allocator.BytesReserved(), allocator.BytesInUse() + allocator.OverheadBytes());
    allocator.Deallocate(second);
    EXPECT_EQ(allocator.BytesInUse(), 110u);
    EXPECT_EQ(allocator.PeakBytes(), 410u);
    allocator.Deallocate(padded);
    allocator.Deallocate(first);
    EXPECT_EQ(allocator.BytesInUse(), 0u);
    EXPECT_EQ(allocator.BytesReserved(), 0u);
    EXPECT_EQ(allocator.OverheadBytes(), 0u);
    EXPECT_EQ(allocator.PeakBytes(), 410u);
}

TEST(VeltaDefaultAllocatorTest, OwnershipIsAnsweredFromTheCheckWord)
{
    DefaultAllocator allocator("ALLOC_DEFAULT");
    DefaultAllocator other("ALLOC_GFX");
    void* mine = allocator.Allocate(64, 16);
    void* minePageAligned = allocator.Allocate(64, kPage);
    void* theirs = other.Allocate(64, 16);
    void* theirsPageAligned = other.Allocate(64, kPage);
    void* plain = std::malloc(64);
    alignas(16) unsigned char onStack[64] = {};

    for (void* foreign : {theirs, theirsPageAligned, plain, static_cast<void*>(onStack + 16),
                          static_cast<void*>(nullptr)})
    {
        EXPECT_FALSE(allocator.OwnsPointer(foreign));
        EXPECT_FALSE(allocator.TryDeallocate(foreign));
    }
    EXPECT_EQ(allocator.AllocationCount(), 2);
    EXPECT_TRUE(allocator.OwnsPointer(mine));
    EXPECT_TRUE(allocator.OwnsPointer(minePageAligned));
    EXPECT_TRUE(other.OwnsPointer(theirs));
    EXPECT_TRUE(other.OwnsPointer(theirsPageAligned));

    EXPECT_TRUE(allocator.TryDeallocate(mine));
    EXPECT_TRUE(allocator.TryDeallocate(minePageAligned));
    EXPECT_EQ(allocator.AllocationCount(), 0);
    other.Deallocate(theirs);
    other.Deallocate(theirsPageAligned);
    EXPECT_EQ(other.AllocationCount(), 0);
    std::free(plain);
}

TEST(VeltaDefaultAllocatorTest, APointerAtAPageStartIsNeverReadBelow)
{
    // The page below the foreign pointer is unreadable: a read there would stop the test.
    void* pages = mmap(nullptr, 2 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                       -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(pages, kPage, PROT_NONE), 0);
    unsigned char* foreign = static_cast<unsigned char*>(pages) + kPage;

    DefaultAllocator allocator("ALLOC_DEFAULT");
    EXPECT_FALSE(allocator.OwnsPointer(foreign));
    EXPECT_FALSE(allocator.TryDeallocate(foreign));
    // 16 bytes into the page the header would lie in the page itself.
    EXPECT_FALSE(allocator.OwnsPointer(foreign + 16));
    munmap(pages, 2 * kPage);
}

TEST(VeltaDefaultAllocatorTest, FreeingForeignMemoryChangesNothing)
{
    DefaultAllocator allocator("ALLOC_DEFAULT");
    void* mine = allocator.Allocate(64, 16);
    alignas(16) unsigned char foreign[64] = {};
    allocator.Deallocate(foreign + 16);
    allocator.Deallocate(nullptr);
    EXPECT_EQ(allocator.AllocationCount(), 1);
    EXPECT_TRUE(allocator.OwnsPointer(mine));
    allocator.Deallocate(mine);
}

TEST(VeltaDefaultAllocatorTest, BlocksFreedOnOtherThreadsAreCountedOnce)
{
    DefaultAllocator allocator("ALLOC_DEFAULT");
    constexpr int kThreads = 4;
    constexpr int kBlocks = 2000;
    std::vector<std::vector<void*>> blocks(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&allocator, &blocks, t]
            {
                for (int i = 0; i < kBlocks; ++i)
                    blocks[t].push_back(allocator.Allocate(16 + (i * 37 + t) % 700, 16));
                for (void* block : blocks[t])
                    EXPECT_TRUE(allocator.OwnsPointer(block));
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::uint64_t expectedBytes = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kBlocks; ++i)
            expectedBytes += 16 + (i * 37 + t) % 700;
    EXPECT_EQ(allocator.AllocationCount(), kThreads * kBlocks);
    EXPECT_EQ(allocator.BytesInUse(), expectedBytes);
    // The peak is at least what was live at the end, and at most everything at once.
    EXPECT_EQ(allocator.PeakBytes(), expectedBytes);

    // Each thread frees the blocks of the next one.
    threads.clear();
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&allocator, &blocks, t]
            {
                for (void* block : blocks[(t + 1) % kThreads])
                    EXPECT_TRUE(allocator.TryDeallocate(block));
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(allocator.AllocationCount(), 0);
    EXPECT_EQ(allocator.BytesInUse(), 0u);
    EXPECT_EQ(allocator.OverheadBytes(), 0u);
    EXPECT_EQ(allocator.PeakBytes(), expectedBytes);
}

TEST(VeltaDefaultAllocatorTest, ThePeakOfThreadsTakingTurnsIsExact)
{
    DefaultAllocator allocator("ALLOC_DEFAULT");
    // One thread holds 1000 bytes at most, then frees everything; another then holds 500; the
    // main thread adds 800 to those 500.
    std::thread([&allocator] {
        void* a = allocator.Allocate(600, 16);
        void* b = allocator.Allocate(400, 16);
        allocator.Deallocate(a);
        allocator.Deallocate(b);
    }).join();
    void* held = nullptr;
    std::thread([&allocator, &held] { held = allocator.Allocate(500, 16); }).join();
    EXPECT_EQ(allocator.PeakBytes(), 1000u);
    void* more = allocator.Allocate(800, 16);
    allocator.Deallocate(more);
    EXPECT_EQ(allocator.PeakBytes(), 1300u);
    allocator.Deallocate(held);
    EXPECT_EQ(allocator.PeakBytes(), 1300u);
    EXPECT_EQ(allocator.BytesInUse(), 0u);
}

TEST(VeltaDefaultAllocatorTest, ThreadsBeyondTheOwnSlotsShareOneAndAreCounted)
{
    DefaultAllocator allocator("ALLOC_DEFAULT");
    // More threads alive at once than there are thread slots.
    constexpr int kThreads = kMaxThreadSlots + 8;
    std::vector<void*> blocks(kThreads);
    std::atomic<int> arrived{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                blocks[t] = allocator.Allocate(100, 16);
                arrived.fetch_add(1);
                while (arrived.load() < kThreads)
                    std::this_thread::yield();
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(allocator.AllocationCount(), kThreads);
    EXPECT_EQ(allocator.BytesInUse(), 100u * kThreads);
    EXPECT_GE(allocator.PeakBytes(), 100u * kThreads);
    for (void* block : blocks)
        EXPECT_TRUE(allocator.TryDeallocate(block));
    EXPECT_EQ(allocator.AllocationCount(), 0);
    EXPECT_EQ(allocator.BytesInUse(), 0u);
}

TEST(VeltaDefaultAllocatorTest, AFreedBlockServesTheNextRequestOfItsSizeClass)
{
    DefaultAllocator allocator("ALLOC_DEFAULT");
    // Each block, freed, comes back for a request of the largest size of its 16-byte class,
    // also after a reallocation in place shrank it; the whole size is writable.
    const struct
    {
        std::size_t first, reallocated, reused;
    } cases[] = {{17, 17, 32}, {1, 1, 16}, {0, 0, 0}, {512, 512, 497}, {300, 20, 32}};
    for (const auto& c : cases)
    {
        void* block = allocator.Allocate(c.first, 16);
        block = allocator.Reallocate(block, c.reallocated, 16);
        ASSERT_NE(block, nullptr);
        allocator.Deallocate(block);
        EXPECT_FALSE(allocator.OwnsPointer(block));
        EXPECT_EQ(allocator.AllocationCount(), 0);
        EXPECT_EQ(allocator.BytesInUse(), 0u);

        void* reused = allocator.Allocate(c.reused, 16);
        EXPECT_EQ(reused, block) << c.first;
        EXPECT_TRUE(allocator.OwnsPointer(reused));
        EXPECT_EQ(allocator.BlockSizeOf(reused), c.reused);
        EXPECT_EQ(allocator.BytesInUse(), c.reused);
        std::memset(reused, 0x6B, c.reused);
        allocator.Deallocate(reused);
    }
    // Blocks of a larger size or another alignment are not kept.
    void* large = allocator.Allocate(513, 16);
    allocator.Deallocate(large);
    void* padded = allocator.Allocate(40, 64);
    allocator.Deallocate(padded);
    EXPECT_EQ(allocator.AllocationCount(), 0);
    EXPECT_EQ(allocator.OverheadBytes(), 0u);
}

TEST(VeltaDefaultAllocatorTest, ThePeakCountsBlocksTakenFromTheCache)
{
    DefaultAllocator allocator("ALLOC_DEFAULT");
    void* first = allocator.Allocate(100, 16);
    allocator.Deallocate(first);
    void* second = allocator.Allocate(200, 16);
    // From the cache: 300 bytes are live at once for the first time.
    void* third = allocator.Allocate(100, 16);
    EXPECT_EQ(third, first);
    EXPECT_EQ(allocator.PeakBytes(), 300u);
    allocator.Deallocate(second);
    allocator.Deallocate(third);
    EXPECT_EQ(allocator.PeakBytes(), 300u);
    EXPECT_EQ(allocator.BytesInUse(), 0u);
}

TEST(VeltaDefaultAllocatorTest, TheCacheHoldsABoundedNumberOfBlocksAndEmptiesAtThreadCleanup)
{
    DefaultAllocator allocator("ALLOC_DEFAULT");
    constexpr int kBlocks = DefaultAllocator::kCacheDepth + 4;
    std::vector<void*> blocks;
    for (int i = 0; i < kBlocks; ++i)
        blocks.push_back(allocator.Allocate(64, 16));
    for (void* block : blocks)
        allocator.Deallocate(block);
    EXPECT_EQ(allocator.AllocationCount(), 0);
    EXPECT_EQ(allocator.BytesInUse(), 0u);

    // The cache kept the first blocks freed, up to its depth; the last of them comes back
    // first.
    std::vector<void*> again;
    for (int i = 0; i < kBlocks; ++i)
        again.push_back(allocator.Allocate(64, 16));
    for (int i = 0; i < DefaultAllocator::kCacheDepth; ++i)
        EXPECT_EQ(again[i], blocks[DefaultAllocator::kCacheDepth - 1 - i]) << i;
    EXPECT_EQ(allocator.AllocationCount(), kBlocks);
    for (void* block : again)
        allocator.Deallocate(block);

    // After the thread's cleanup its cache is empty: the statistics stay where they were.
    allocator.ThreadCleanup();
    EXPECT_EQ(allocator.AllocationCount(), 0);
    EXPECT_EQ(allocator.BytesInUse(), 0u);
    void* fresh = allocator.Allocate(64, 16);
    EXPECT_TRUE(allocator.OwnsPointer(fresh));
    allocator.Deallocate(fresh);
}

TEST_F(PlacingAllocatorTest, APointerThatWouldStartAPageIsMovedOff)
{
    // A system block 16 bytes below a page boundary puts the plain block's pointer on it.
    for (std::size_t align : {16u, 64u})
    {
        PlacingLowLevelAllocator::s_OneOffset = kPage - 16;
        auto* pointer = static_cast<unsigned char*>(m_Allocator.Allocate(40, align));
        ASSERT_NE(pointer, nullptr);
        EXPECT_FALSE(StartsPage(pointer));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer) % align, 0u);
        EXPECT_TRUE(m_Allocator.OwnsPointer(pointer));
        std::memset(pointer, 0x5A, 40);
        EXPECT_EQ(m_Allocator.BytesInUse(), 40u);
        m_Allocator.Deallocate(pointer);
    }
    EXPECT_EQ(m_Allocator.AllocationCount(), 0);
}

TEST_F(PlacingAllocatorTest, PaddingIsFilledAndRecordedBelowTheHeader)
{
    // A system block 8 bytes past a boundary needs 232 bytes of padding for 256.
    PlacingLowLevelAllocator::s_NextOffset = 8;
    auto* pointer = static_cast<unsigned char*>(m_Allocator.Allocate(24, 256));
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer) % 256, 0u);
    EXPECT_EQ(SizeWord(pointer), 24u * 2 + 1);
    std::int32_t padding;
    std::memcpy(&padding, pointer - 20, 4);
    EXPECT_EQ(padding, 232);
    unsigned char* raw = pointer - 16 - padding;
    for (int i = 0; i < padding - 4; ++i)
        ASSERT_EQ(raw[i], 0xAA) << i;
    m_Allocator.Deallocate(pointer);
}

TEST_F(PlacingAllocatorTest, ReallocationKeepsTheData)
{
    const struct
    {
        std::size_t firstOffset, secondOffset, oldSize, newSize, oldAlign, newAlign;
    } cases[] = {
        {8, 136, 100, 200, 256, 256},       // padding changes
        {136, 8, 100, 50, 256, 256},        // padding changes, shrinking
        {8, 0, 100, 100, 256, 16},          // to a smaller alignment
        // Unpadded, with the system's alignment: resized by the system itself, also when the
        // system moves it to where its pointer would start a page.
        {0, 0, 300, 20, 16, 8},
        {0, kPage - 16, 300, 600, 16, 8},
    };
    for (const auto& c : cases)
    {
        PlacingLowLevelAllocator::s_NextOffset = c.firstOffset;
        auto* pointer = static_cast<unsigned char*>(m_Allocator.Allocate(c.oldSize, c.oldAlign));
        for (std::size_t i = 0; i < c.oldSize; ++i)
            pointer[i] = static_cast<unsigned char>(i * 7);

        PlacingLowLevelAllocator::s_NextOffset = c.secondOffset;
        auto* moved =
            static_cast<unsigned char*>(m_Allocator.Reallocate(pointer, c.newSize, c.newAlign));
        PlacingLowLevelAllocator::s_NextOffset = 0;
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(moved) % c.newAlign, 0u);
        EXPECT_FALSE(StartsPage(moved));
        EXPECT_EQ(m_Allocator.BlockSizeOf(moved), c.newSize);
        for (std::size_t i = 0; i < std::min(c.oldSize, c.newSize); ++i)
            ASSERT_EQ(moved[i], static_cast<unsigned char>(i * 7)) << c.firstOffset << " " << i;
        EXPECT_TRUE(m_Allocator.OwnsPointer(moved));
        EXPECT_EQ(m_Allocator.BytesInUse(), c.newSize);
        EXPECT_EQ(m_Allocator.AllocationCount(), 1);
        m_Allocator.Deallocate(moved);
    }
}

TEST_F(PlacingAllocatorTest, ARefusedRequestLeavesEverythingAsItWas)
{
    void* pointer = m_Allocator.Allocate(64, 16);
    std::memset(pointer, 0x3C, 64);
    PlacingLowLevelAllocator::s_Refuse = true;
    EXPECT_EQ(m_Allocator.Allocate(64, 16), nullptr);
    EXPECT_EQ(m_Allocator.Allocate(64, kPage), nullptr);
    EXPECT_EQ(m_Allocator.Reallocate(pointer, 4096, 8), nullptr);
    EXPECT_EQ(m_Allocator.Reallocate(pointer, 4096, 64), nullptr);
    PlacingLowLevelAllocator::s_Refuse = false;

    // The old block is still this allocator's, intact, and counted once.
    EXPECT_TRUE(m_Allocator.OwnsPointer(pointer));
    EXPECT_EQ(m_Allocator.AllocationCount(), 1);
    EXPECT_EQ(m_Allocator.BytesInUse(), 64u);
    EXPECT_EQ(static_cast<unsigned char*>(pointer)[63], 0x3C);
    m_Allocator.Deallocate(pointer);
}

TEST_F(PlacingAllocatorTest, ReallocatingNullAllocates)
{
    void* pointer = m_Allocator.Reallocate(nullptr, 40, 16);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(m_Allocator.BlockSizeOf(pointer), 40u);
    m_Allocator.Deallocate(pointer);
}
} // namespace
