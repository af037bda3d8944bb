#include "Runtime/Player/Memory/VeltaDefaultAllocator.h"

#include "Runtime/Core/Log/LogCapture.h"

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

// A system heap that puts every block at a chosen distance from a 256-byte boundary, so that
// a test decides which padding a block needs, and that refuses requests on demand.
struct PlacingLowLevelAllocator
{
    static inline std::size_t s_NextOffset = 0;
    static inline bool s_Refuse = false;
    static inline std::map<void*, std::pair<void*, std::size_t>> s_Blocks;

    static void* Malloc(std::size_t size)
    {
        if (s_Refuse)
            return nullptr;
        void* base = std::aligned_alloc(256, (size + 256 + 255) / 256 * 256);
        auto* raw = static_cast<unsigned char*>(base) + s_NextOffset;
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

std::uint64_t HeaderWord(const void* pointer)
{
    std::uint64_t word;
    std::memcpy(&word, static_cast<const unsigned char*>(pointer) - 8, 8);
    return word;
}

class PlacingAllocatorTest : public ::testing::Test
{
protected:
    ~PlacingAllocatorTest() override
    {
        PlacingLowLevelAllocator::s_NextOffset = 0;
        PlacingLowLevelAllocator::s_Refuse = false;
        EXPECT_TRUE(PlacingLowLevelAllocator::s_Blocks.empty());
    }
    PlacingAllocator m_Allocator{"ALLOC_TEST"};
};

// A system heap whose every block lies in a 4 GiB region of its own, far above the usual heap.
struct RegionLowLevelAllocator
{
    static constexpr std::uintptr_t kFirstRegion = std::uintptr_t(0x300000000000);
    static constexpr std::size_t kRegionBytes = 64 * 1024;
    static inline int s_NextRegion = 0;
    static inline std::vector<void*> s_Mapped;

    static void* Malloc(std::size_t size)
    {
        if (size > kRegionBytes)
            return nullptr;
        void* wanted =
            reinterpret_cast<void*>(kFirstRegion + (std::uintptr_t(s_NextRegion++) << 32));
        void* mapped = mmap(wanted, kRegionBytes, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (mapped == MAP_FAILED)
            return nullptr;
        s_Mapped.push_back(mapped);
        return mapped == wanted ? mapped : nullptr;
    }
    static void* Realloc(void*, std::size_t) { return nullptr; }
    static void Free(void*, std::size_t) {}
    static void UnmapAll()
    {
        for (void* region : s_Mapped)
            munmap(region, kRegionBytes);
        s_Mapped.clear();
        s_NextRegion = 0;
    }
};

TEST(VeltaDefaultAllocatorTest, BlocksInMoreRegionsThanTheRegistryHoldsAreRefused)
{
    using RegionAllocator = VeltaDefaultAllocator<RegionLowLevelAllocator>;
    RegionAllocator allocator("ALLOC_DEFAULT");
    std::vector<void*> blocks;
    for (int i = 0; i < RegionAllocator::kRootCount; ++i)
    {
        void* block = allocator.Allocate(32, 16);
        if (!block)
        {
            RegionLowLevelAllocator::UnmapAll();
            GTEST_SKIP() << "the address space has no room for the test's regions";
        }
        blocks.push_back(block);
    }
    {
        ScopedLogCapture capture;
        EXPECT_EQ(allocator.Allocate(32, 16), nullptr);
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
        EXPECT_TRUE(capture.Contains("Using memoryadresses from more that 16GB of memory"));
    }
    EXPECT_EQ(allocator.AllocationCount(), RegionAllocator::kRootCount);

    // Freeing a region's only block gives its registry root to the next region.
    allocator.Deallocate(blocks.back());
    blocks.back() = allocator.Allocate(32, 16);
    EXPECT_NE(blocks.back(), nullptr);
    for (void* block : blocks)
        EXPECT_TRUE(allocator.TryDeallocate(block));
    EXPECT_EQ(allocator.OverheadBytes(), 0u);
    RegionLowLevelAllocator::UnmapAll();
}

TEST(VeltaDefaultAllocatorTest, BlocksCarryTheirSizeAndAlignment)
{
    DefaultAllocator allocator("ALLOC_DEFAULT");
    for (std::size_t align : {1u, 8u, 16u, 32u, 64u, 256u, 4096u})
    {
        for (std::size_t size : {0u, 1u, 24u, 1000u})
        {
            void* pointer = allocator.Allocate(size, align);
            ASSERT_NE(pointer, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer) % align, 0u) << align;
            EXPECT_EQ(allocator.BlockSizeOf(pointer), size);
            EXPECT_EQ(HeaderWord(pointer) >> 1, size);
            std::memset(pointer, 0x11, size);
            allocator.Deallocate(pointer);
        }
    }
    EXPECT_EQ(allocator.AllocationCount(), 0);
}

TEST(VeltaDefaultAllocatorTest, StatisticsFollowTheLiveBlocks)
{
    DefaultAllocator allocator("ALLOC_DEFAULT");
    void* first = allocator.Allocate(100, 16);
    void* second = allocator.Allocate(300, 16);
    EXPECT_EQ(allocator.BytesInUse(), 400u);
    EXPECT_EQ(allocator.AllocationCount(), 2);
    EXPECT_EQ(allocator.BytesReserved(), 400u + 2 * DefaultAllocator::kBlockOverhead);
    EXPECT_GT(allocator.OverheadBytes(), 2 * DefaultAllocator::kBlockOverhead);
    allocator.Deallocate(second);
    EXPECT_EQ(allocator.BytesInUse(), 100u);
    EXPECT_EQ(allocator.PeakBytes(), 400u);
    allocator.Deallocate(first);
    EXPECT_EQ(allocator.BytesInUse(), 0u);
    EXPECT_EQ(allocator.BytesReserved(), 0u);
    // The emptied registry tables are gone with the last block.
    EXPECT_EQ(allocator.OverheadBytes(), 0u);
}

TEST(VeltaDefaultAllocatorTest, OwnershipIsAnsweredFromTheAddressRegistry)
{
    DefaultAllocator allocator("ALLOC_DEFAULT");
    DefaultAllocator other("ALLOC_GFX");
    void* mine = allocator.Allocate(64, 16);
    void* theirs = other.Allocate(64, 16);
    void* plain = std::malloc(64);

    EXPECT_TRUE(allocator.OwnsPointer(mine));
    EXPECT_FALSE(allocator.OwnsPointer(theirs));
    EXPECT_FALSE(allocator.OwnsPointer(plain));
    EXPECT_FALSE(allocator.OwnsPointer(nullptr));
    EXPECT_FALSE(allocator.TryDeallocate(theirs));
    EXPECT_FALSE(allocator.TryDeallocate(plain));
    EXPECT_EQ(allocator.AllocationCount(), 1);
    EXPECT_TRUE(other.OwnsPointer(theirs));

    EXPECT_TRUE(allocator.TryDeallocate(mine));
    EXPECT_FALSE(allocator.OwnsPointer(mine));
    other.Deallocate(theirs);
    std::free(plain);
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

TEST(VeltaDefaultAllocatorTest, ManyBlocksAcrossLeavesAndThreads)
{
    DefaultAllocator allocator("ALLOC_DEFAULT");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&allocator, t]
            {
                std::vector<void*> blocks;
                for (int i = 0; i < 2000; ++i)
                    blocks.push_back(allocator.Allocate(16 + (i * 37 + t) % 700, 16));
                for (void* block : blocks)
                    EXPECT_TRUE(allocator.OwnsPointer(block));
                for (void* block : blocks)
                    EXPECT_TRUE(allocator.TryDeallocate(block));
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(allocator.AllocationCount(), 0);
    EXPECT_EQ(allocator.OverheadBytes(), 0u);
}

TEST_F(PlacingAllocatorTest, PaddingIsFilledAndRecordedBelowTheHeader)
{
    // A system block 8 bytes past a 256-byte boundary needs 240 bytes of padding for 256.
    PlacingLowLevelAllocator::s_NextOffset = 8;
    auto* pointer = static_cast<unsigned char*>(m_Allocator.Allocate(24, 256));
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer) % 256, 0u);
    EXPECT_EQ(HeaderWord(pointer), 24u * 2 + 1);
    std::int32_t padding;
    std::memcpy(&padding, pointer - 12, 4);
    EXPECT_EQ(padding, 240);
    unsigned char* raw = pointer - 8 - padding;
    for (int i = 0; i < padding - 4; ++i)
        ASSERT_EQ(raw[i], 0xAA) << i;
    m_Allocator.Deallocate(pointer);
}

TEST_F(PlacingAllocatorTest, ReallocationThatChangesThePaddingKeepsTheData)
{
    const struct
    {
        std::size_t firstOffset, secondOffset, oldSize, newSize, oldAlign, newAlign;
    } cases[] = {
        {8, 136, 100, 200, 256, 256}, // padding 240 -> 112
        {136, 8, 100, 50, 256, 256},  // padding 112 -> 240, shrinking
        {8, 0, 100, 100, 256, 16},    // padding 240 -> 8 with a smaller alignment
        {8, 248, 300, 20, 256, 16},   // the old padding exceeds the new alignment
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
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(moved) % c.newAlign, 0u);
        EXPECT_EQ(m_Allocator.BlockSizeOf(moved), c.newSize);
        for (std::size_t i = 0; i < std::min(c.oldSize, c.newSize); ++i)
            ASSERT_EQ(moved[i], static_cast<unsigned char>(i * 7)) << c.firstOffset << " " << i;
        EXPECT_TRUE(m_Allocator.OwnsPointer(moved));
        EXPECT_EQ(m_Allocator.BytesInUse(), c.newSize);
        m_Allocator.Deallocate(moved);
    }
}

TEST_F(PlacingAllocatorTest, ARefusedRequestLeavesEverythingAsItWas)
{
    void* pointer = m_Allocator.Allocate(64, 16);
    std::memset(pointer, 0x3C, 64);
    PlacingLowLevelAllocator::s_Refuse = true;
    EXPECT_EQ(m_Allocator.Allocate(64, 16), nullptr);
    EXPECT_EQ(m_Allocator.Reallocate(pointer, 4096, 16), nullptr);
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
