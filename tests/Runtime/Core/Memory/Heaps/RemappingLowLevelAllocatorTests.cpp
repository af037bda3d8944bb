#include "Runtime/Core/Memory/Heaps/RemappingLowLevelAllocator.h"

#include "Runtime/Core/Memory/Heaps/LowLevelAllocator.h"
#include "Runtime/Core/Memory/Heaps/VeltaDefaultAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
using Remapping = RemappingLowLevelAllocator<LowLevelAllocator>;
constexpr std::size_t kMiB = std::size_t(1) << 20;

void Fill(void* block, std::size_t size, std::uint8_t seed)
{
    auto* bytes = static_cast<std::uint8_t*>(block);
    for (std::size_t i = 0; i < size; i += 4093)
        bytes[i] = static_cast<std::uint8_t>(seed + i / 4093);
    bytes[size - 1] = seed;
}

// Whether the first `kept` bytes of a block that Fill filled to `filled` bytes are still there.
bool Holds(const void* block, std::size_t kept, std::size_t filled, std::uint8_t seed)
{
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    for (std::size_t i = 0; i < kept && i < filled - 1; i += 4093)
    {
        if (bytes[i] != static_cast<std::uint8_t>(seed + i / 4093))
            return false;
    }
    return kept < filled || bytes[filled - 1] == seed;
}

bool IsMapped(const void* block)
{
    std::size_t size;
    return RemappedBlockTable::Find(block, &size);
}

TEST(RemappingLowLevelAllocatorTest, SmallReallocationsStayInTheSystemHeap)
{
    void* block = Remapping::Realloc(Remapping::Malloc(1000), 300 * 1024);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(IsMapped(block));
    Remapping::Free(block, 300 * 1024);
}

TEST(RemappingLowLevelAllocatorTest, ALargeBlockMovesIntoAMappingAndBackKeepingItsBytes)
{
    void* block = Remapping::Malloc(600 * 1024);
    ASSERT_NE(block, nullptr);
    Fill(block, 600 * 1024, 7);
    EXPECT_FALSE(IsMapped(block)) << "allocations themselves stay in the system heap";

    // (size, whether the block must be mapped afterwards), each step keeping the bytes the
    // smaller of the two sizes holds.
    const struct
    {
        std::size_t size;
        bool mapped;
    } steps[] = {{2 * kMiB, true},         {8 * kMiB + 5, true}, {3 * kMiB, true},
                 {600 * 1024, true},       {300 * 1024, false},  {4 * kMiB, true}};
    std::size_t held = 600 * 1024;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.size);
        void* moved = Remapping::Realloc(block, step.size);
        ASSERT_NE(moved, nullptr);
        const std::size_t kept = std::min(held, step.size);
        EXPECT_TRUE(Holds(moved, kept, held, 7));
        EXPECT_EQ(IsMapped(moved), step.mapped);
        block = moved;
        Fill(block, step.size, 7);
        held = step.size;
    }
    Remapping::Free(block, held);
    EXPECT_FALSE(IsMapped(block));
}

TEST(RemappingLowLevelAllocatorTest, DefaultHeapGrowsALargeArrayWithoutLosingItOrItsCounts)
{
    VeltaDefaultAllocator<Remapping> heap("ALLOC_TEST_REMAPPING");
    void* block = heap.Allocate(100, 16);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5a, 100);
    for (std::size_t size : {3 * kMiB, 6 * kMiB, 12 * kMiB + 3, 2 * kMiB, 100 * std::size_t(1024)})
    {
        SCOPED_TRACE(size);
        void* moved = heap.Reallocate(block, size, 16);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(static_cast<std::uint8_t*>(moved)[99], 0x5a);
        EXPECT_TRUE(heap.OwnsPointer(moved));
        EXPECT_EQ(heap.BytesInUse(), size);
        static_cast<std::uint8_t*>(moved)[size - 1] = 1;
        block = moved;
    }
    heap.Deallocate(block);
    EXPECT_EQ(heap.BytesInUse(), 0u);
    EXPECT_EQ(heap.AllocationCount(), 0);
}
} // namespace
