#include "Runtime/Core/Utilities/IndexAllocator.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint32_t Handle(uint32_t index, uint32_t generation)
{
    return index | generation << 24;
}

TEST(IndexAllocator, FirstHandlesHaveGenerationOne)
{
    IndexAllocator allocator;
    EXPECT_EQ(allocator.Allocate(), Handle(1, 1));
    EXPECT_EQ(allocator.Allocate(), Handle(2, 1));
    EXPECT_EQ(allocator.AllocateIndex(), 3u);
}

TEST(IndexAllocator, ReusedSlotGetsNextGenerationAndOldHandleTurnsInvalid)
{
    IndexAllocator allocator;
    const uint32_t first = allocator.Allocate();
    allocator.Free(first);
    EXPECT_FALSE(allocator.IsValid(first));
    const uint32_t second = allocator.Allocate();
    EXPECT_EQ(second, Handle(1, 2));
    EXPECT_FALSE(allocator.IsValid(first));
    EXPECT_TRUE(allocator.IsValid(second));
}

TEST(IndexAllocator, GenerationWrapsAfter256Cycles)
{
    IndexAllocator allocator;
    const uint32_t first = allocator.Allocate();
    uint32_t handle = first;
    for (int cycle = 0; cycle < 256; ++cycle)
    {
        allocator.Free(handle);
        handle = allocator.Allocate();
    }
    EXPECT_EQ(handle, first);
    EXPECT_TRUE(allocator.IsValid(first));
}

TEST(IndexAllocator, FreeAllHandsSlotsOutAgainFromTheHighestDown)
{
    IndexAllocator allocator;
    for (int i = 0; i < 3; ++i)
        allocator.Allocate();
    allocator.FreeAll();
    EXPECT_EQ(allocator.AllocateIndex(), 3u);
    EXPECT_EQ(allocator.AllocateIndex(), 2u);
    EXPECT_EQ(allocator.AllocateIndex(), 1u);
    EXPECT_EQ(allocator.AllocateIndex(), 4u);
}

TEST(IndexAllocator, IndexZeroIsNeverValid)
{
    IndexAllocator allocator;
    allocator.Allocate();
    for (uint32_t generation : {0u, 1u, 255u})
        EXPECT_FALSE(allocator.IsValid(Handle(0, generation)));
    EXPECT_FALSE(allocator.IsValid(0xffffff));
}

// Misuse that would corrupt the free list is ignored.
TEST(IndexAllocator, StaleAndRepeatedFreesAreIgnored)
{
    IndexAllocator allocator;
    const uint32_t stale = allocator.Allocate();
    allocator.Free(stale);
    const uint32_t current = allocator.Allocate();
    allocator.Free(stale);
    EXPECT_TRUE(allocator.IsValid(current));

    const uint32_t other = allocator.Allocate();
    allocator.FreeIndex(other & IndexAllocator::kIndexMask);
    allocator.FreeIndex(other & IndexAllocator::kIndexMask);
    allocator.FreeIndex(12345);
    const uint32_t a = allocator.AllocateIndex();
    const uint32_t b = allocator.AllocateIndex();
    EXPECT_NE(a, b);
}

TEST(IndexAllocator, DestroyedAllocatorHandsOutNothing)
{
    IndexAllocator allocator;
    const uint32_t handle = allocator.Allocate();
    allocator.Destroy();
    EXPECT_EQ(allocator.SlotCount(), 0u);
    EXPECT_FALSE(allocator.IsValid(handle));
    EXPECT_EQ(allocator.Allocate(), IndexAllocator::kNoHandle);
    allocator.Free(handle);
}
} // namespace
