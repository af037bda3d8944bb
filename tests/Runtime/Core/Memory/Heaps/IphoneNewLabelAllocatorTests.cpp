#include "Runtime/Core/Memory/Heaps/IphoneNewLabelAllocator.h"

#include "Runtime/Core/Memory/Heaps/DebugAllocator.h"
#include "Runtime/Core/Memory/Heaps/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Memory/Temp/StackAllocator.h"
#include "Runtime/Core/Memory/Temp/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Memory/Heaps/VeltaDefaultAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
bool IsAligned(const void* pointer, std::size_t align)
{
    return (reinterpret_cast<std::uintptr_t>(pointer) & (align - 1)) == 0;
}

struct SizeAndAlign
{
    std::size_t size;
    std::size_t align;
};
const SizeAndAlign kCases[] = {{1, 8}, {4, 16}, {100, 16}, {100, 64}, {5000, 4096}, {0, 16}};
} // namespace

TEST(IphoneNewLabelAllocator, BlocksAreAlignedAndOwned)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    for (SizeAndAlign c : kCases)
    {
        auto* pointer = static_cast<unsigned char*>(allocator.Allocate(c.size, c.align));
        ASSERT_NE(pointer, nullptr);
        EXPECT_TRUE(IsAligned(pointer, c.align)) << c.size << " " << c.align;
        std::memset(pointer, 0x22, c.size);
        EXPECT_TRUE(allocator.OwnsPointer(pointer));
        EXPECT_EQ(allocator.BlockSizeOf(pointer), c.size);
        EXPECT_TRUE(allocator.TryDeallocate(pointer));
    }
}

TEST(IphoneNewLabelAllocator, ReallocateKeepsContentsAndAlignment)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    for (SizeAndAlign c : kCases)
    {
        if (c.size == 0)
            continue;
        auto* pointer = static_cast<unsigned char*>(allocator.Allocate(c.size, c.align));
        for (std::size_t i = 0; i < c.size; ++i)
            pointer[i] = static_cast<unsigned char>(i);
        for (std::size_t newSize : {c.size * 3, c.size / 2 + 1})
        {
            pointer = static_cast<unsigned char*>(allocator.Reallocate(pointer, newSize, c.align));
            ASSERT_NE(pointer, nullptr);
            EXPECT_TRUE(IsAligned(pointer, c.align));
            EXPECT_EQ(allocator.BlockSizeOf(pointer), newSize);
            for (std::size_t i = 0; i < std::min(c.size, newSize); ++i)
                ASSERT_EQ(pointer[i], static_cast<unsigned char>(i));
        }
        allocator.Deallocate(pointer);
    }
    void* fresh = allocator.Reallocate(nullptr, 24, 16);
    EXPECT_TRUE(allocator.OwnsPointer(fresh));
    allocator.Deallocate(fresh);
}

TEST(IphoneNewLabelAllocator, MemoryOfOthersIsNotOwnedNorFreed)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    alignas(16) unsigned char foreign[64] = {};
    EXPECT_FALSE(allocator.OwnsPointer(foreign + 32));
    EXPECT_FALSE(allocator.TryDeallocate(foreign + 32));
    EXPECT_EQ(allocator.Reallocate(foreign + 32, 8, 16), nullptr);
    allocator.Deallocate(foreign + 32);
    allocator.Deallocate(nullptr);
    EXPECT_FALSE(allocator.OwnsPointer(nullptr));
}

TEST(IphoneNewLabelAllocator, OverflowingSizesReturnNull)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    EXPECT_EQ(allocator.Allocate(SIZE_MAX, 16), nullptr);
    EXPECT_EQ(allocator.Allocate(SIZE_MAX - 8, 64), nullptr);
    void* pointer = allocator.Allocate(16, 16);
    EXPECT_EQ(allocator.Reallocate(pointer, SIZE_MAX - 4, 16), nullptr);
    EXPECT_TRUE(allocator.OwnsPointer(pointer)) << "a refused reallocation keeps the block";
    allocator.Deallocate(pointer);
}

TEST(IphoneNewLabelAllocator, BlocksOfTheOtherEngineAllocatorsAreNotOwned)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    DynamicHeapAllocator<LowLevelAllocator> pools(1024 * 1024, 0, true, "ALLOC_TEST_POOLS");
    VeltaDefaultAllocator<LowLevelAllocator> heap("ALLOC_TEST_DEFAULT");
    DebugAllocator guarded("ALLOC_TEST_DEBUG");
    ThreadsafeLinearAllocator job(0x40000, 4, "ALLOC_TEST_JOB");
    StackAllocator stack(4096, kMemTempOverflow, "ALLOC_TEST_STACK");

    std::vector<BaseAllocator*> others = {&pools, &heap, &guarded, &job, &stack};
    for (BaseAllocator* other : others)
    {
        // A pool block, a large block of the pool heap, and a few alignments.
        for (SizeAndAlign c : {SizeAndAlign{24, 16}, SizeAndAlign{600 * 1024, 16},
                               SizeAndAlign{64, 64}, SizeAndAlign{8, 8}})
        {
            void* pointer = other->Allocate(c.size, c.align);
            ASSERT_NE(pointer, nullptr) << other->GetName();
            EXPECT_FALSE(allocator.OwnsPointer(pointer)) << other->GetName() << " " << c.size;
            other->Deallocate(pointer);
        }
    }
}
