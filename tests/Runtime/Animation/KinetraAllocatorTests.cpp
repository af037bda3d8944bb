#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Animation/InPlaceAllocator.h"
#include "Runtime/Animation/KinetraAllocator.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <cstdint>

using kinetra::memory::ChainedAllocator;
using kinetra::memory::InPlaceAllocator;
using kinetra::memory::KinetraAllocator;

namespace
{
std::uintptr_t Address(const void* pointer)
{
    return reinterpret_cast<std::uintptr_t>(pointer);
}

int BlockCount(const ChainedAllocator& allocator)
{
    int count = 0;
    for (const ChainedAllocator::Block* block = allocator.GetHead(); block != nullptr;
         block = block->next)
        ++count;
    return count;
}
} // namespace

TEST(ChainedAllocatorTest, SmallRequestsShareOneBlockBackToBack)
{
    ChainedAllocator allocator(kMemAnimation);
    void* first = allocator.Allocate(8, 4);
    void* second = allocator.Allocate(8, 4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Address(second), Address(first) + 8);
    EXPECT_EQ(BlockCount(allocator), 1);
    EXPECT_EQ(allocator.GetHead()->dataSize, 4096u);
}

TEST(ChainedAllocatorTest, AlignmentRaisesTheNextRequest)
{
    ChainedAllocator allocator(kMemAnimation);
    allocator.Allocate(3, 1);
    void* aligned = allocator.Allocate(4, 16);
    EXPECT_EQ(Address(aligned) % 16, 0u);
}

TEST(ChainedAllocatorTest, LargeRequestGetsABlockOfItsOwnAndTheOldTailIsAbandoned)
{
    ChainedAllocator allocator(kMemAnimation);
    void* first = allocator.Allocate(4096 - 100, 4);
    void* large = allocator.Allocate(5000, 4);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(BlockCount(allocator), 2);
    EXPECT_EQ(allocator.GetHead()->next->dataSize, 5000u);
    void* small = allocator.Allocate(8, 4);
    EXPECT_EQ(BlockCount(allocator), 3);
    // The 100 bytes left in the first block stay unused.
    EXPECT_FALSE(Address(small) >= Address(first) && Address(small) < Address(first) + 4096);
}

TEST(ChainedAllocatorTest, ResetEmptiesTheChainAndTheNextRequestStartsAgain)
{
    ChainedAllocator allocator(kMemAnimation);
    allocator.Reset();
    EXPECT_TRUE(allocator.IsEmpty());
    allocator.Allocate(16, 16);
    allocator.Deallocate(allocator.Allocate(16, 16));
    allocator.Reset();
    EXPECT_TRUE(allocator.IsEmpty());
    EXPECT_NE(allocator.Allocate(16, 16), nullptr);
    EXPECT_EQ(BlockCount(allocator), 1);
}

TEST(ChainedAllocatorTest, ReservedBlockServesTheFollowingRequests)
{
    ChainedAllocator allocator(kMemAnimation);
    allocator.ReserveBlock(0);
    EXPECT_TRUE(allocator.IsEmpty());
    allocator.ReserveBlock(100);
    ASSERT_EQ(BlockCount(allocator), 1);
    EXPECT_EQ(allocator.GetHead()->dataSize, 100u);
    void* first = allocator.Allocate(60, 16);
    EXPECT_EQ(first, allocator.GetHead()->dataStart);
    // A reserve on a non-empty chain takes at least the block size.
    allocator.ReserveBlock(100);
    EXPECT_EQ(allocator.GetHead()->next->dataSize, 4096u);
}

TEST(InPlaceAllocatorTest, RefusesWhatDoesNotFitWithoutConsumingSpace)
{
    alignas(16) std::uint8_t buffer[64];
    InPlaceAllocator allocator(buffer, sizeof(buffer));
    EXPECT_EQ(allocator.Allocate(48, 16), buffer);
    EXPECT_EQ(allocator.Allocate(32, 4), nullptr);
    allocator.Deallocate(buffer);
    EXPECT_EQ(allocator.Allocate(16, 16), buffer + 48);
    EXPECT_EQ(allocator.Allocate(1, 1), nullptr);
}

TEST(KinetraAllocatorTest, ServesAlignedHeapMemory)
{
    KinetraAllocator allocator(kMemAnimation);
    void* memory = allocator.Allocate(100, 64);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(Address(memory) % 64, 0u);
    allocator.Deallocate(memory);
}
