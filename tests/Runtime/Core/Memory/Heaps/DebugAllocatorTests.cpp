#include "Runtime/Core/Memory/Heaps/DebugAllocator.h"

#include "Runtime/Core/Memory/Heaps/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/Heaps/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Memory/Temp/StackAllocator.h"
#include "Runtime/Core/Memory/Temp/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Memory/Heaps/VeltaDefaultAllocator.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
bool IsAligned(const void* pointer, std::size_t align)
{
    return (reinterpret_cast<std::uintptr_t>(pointer) & (align - 1)) == 0;
}

// Fills the block, says so, then writes one byte right after it. Exits normally (which the
// death test counts as a failure) when the block cannot be had.
void WritePastTheEnd(DebugAllocator& allocator, std::size_t size, std::size_t align)
{
    auto* pointer = static_cast<volatile unsigned char*>(allocator.Allocate(size, align));
    if (pointer == nullptr)
        std::exit(0);
    for (std::size_t i = 0; i < size; ++i)
        pointer[i] = 1;
    std::fprintf(stderr, "block written\n");
    pointer[size] = 1;
}

// Runs in a death-test child only: the launch arguments are the process's.
void LaunchWithProtectionMode(const char* mode)
{
    static const char* arguments[] = {"velta_core_tests", "-debugallocator", nullptr};
    arguments[2] = mode;
    InitCommandLine(3, arguments);
}
} // namespace

TEST(DebugAllocator, ProtectionModeComesFromTheArgumentValue)
{
    struct Case
    {
        const char* value;
        DebugAllocator::ProtectionMode mode;
    };
    for (Case c : {Case{"0", DebugAllocator::kProtectionNone},
                   Case{"1", DebugAllocator::kProtectionReadOnly},
                   Case{"2", DebugAllocator::kProtectionNoAccess},
                   Case{"", DebugAllocator::kProtectionNoAccess},
                   Case{"10", DebugAllocator::kProtectionNoAccess},
                   Case{nullptr, DebugAllocator::kProtectionNoAccess}})
        EXPECT_EQ(DebugAllocator::ProtectionModeFromText(c.value), c.mode)
            << (c.value ? c.value : "null");
}

TEST(DebugAllocator, BlocksEndAtTheGuardPage)
{
    DebugAllocator allocator("ALLOC_DEBUG");
    EXPECT_EQ(allocator.GetProtectionMode(), DebugAllocator::kProtectionNoAccess);
    const std::size_t page = allocator.GetPageSize();
    struct Case
    {
        std::size_t size;
        std::size_t align;
    };
    for (Case c : {Case{16, 16}, Case{1, 1}, Case{4096, 16}, Case{100000, 64}, Case{48, 4096}})
    {
        auto* pointer = static_cast<unsigned char*>(allocator.Allocate(c.size, c.align));
        ASSERT_NE(pointer, nullptr);
        EXPECT_TRUE(IsAligned(pointer, c.align));
        if (c.size % c.align == 0)
        {
            EXPECT_TRUE(IsAligned(pointer + c.size, page)) << c.size << " ends at a page boundary";
        }
        std::memset(pointer, 0x11, c.size);
        EXPECT_TRUE(allocator.OwnsPointer(pointer));
        EXPECT_EQ(allocator.BlockSizeOf(pointer), c.size);
        allocator.Deallocate(pointer);
    }
    EXPECT_EQ(allocator.BytesInUse(), 0u);
    EXPECT_EQ(allocator.AllocationCount(), 0);
}

TEST(DebugAllocator, AddressesOnlyGrow)
{
    DebugAllocator allocator("ALLOC_DEBUG");
    void* first = allocator.Allocate(64, 16);
    allocator.Deallocate(first);
    void* second = allocator.Allocate(64, 16);
    EXPECT_GT(second, first) << "freed addresses are not handed out again at once";
    allocator.Deallocate(second);
}

TEST(DebugAllocator, StatisticsFollowTheBlocks)
{
    DebugAllocator allocator("ALLOC_DEBUG");
    void* a = allocator.Allocate(100, 16);
    void* b = allocator.Allocate(300, 16);
    EXPECT_EQ(allocator.BytesInUse(), 400u);
    EXPECT_EQ(allocator.PeakBytes(), 400u);
    EXPECT_EQ(allocator.AllocationCount(), 2);
    EXPECT_GT(allocator.OverheadBytes(), 0u);
    allocator.Deallocate(a);
    allocator.Deallocate(b);
    EXPECT_EQ(allocator.BytesInUse(), 0u);
    EXPECT_EQ(allocator.OverheadBytes(), 0u);
    EXPECT_EQ(allocator.PeakBytes(), 400u);
}

TEST(DebugAllocator, ReallocateCopiesIntoANewMapping)
{
    DebugAllocator allocator("ALLOC_DEBUG");
    auto* pointer = static_cast<unsigned char*>(allocator.Reallocate(nullptr, 32, 16));
    ASSERT_NE(pointer, nullptr);
    for (int i = 0; i < 32; ++i)
        pointer[i] = static_cast<unsigned char>(i);
    auto* grown = static_cast<unsigned char*>(allocator.Reallocate(pointer, 5000, 16));
    ASSERT_NE(grown, nullptr);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(grown[i], i);
    auto* shrunk = static_cast<unsigned char*>(allocator.Reallocate(grown, 8, 16));
    ASSERT_NE(shrunk, nullptr);
    EXPECT_EQ(shrunk[7], 7);
    EXPECT_EQ(allocator.AllocationCount(), 1);
    allocator.Deallocate(shrunk);
}

TEST(DebugAllocator, RefusesWhatItCannotServeOrDoesNotOwn)
{
    DebugAllocator allocator("ALLOC_DEBUG");
    EXPECT_EQ(allocator.Allocate(SIZE_MAX, 16), nullptr);
    EXPECT_EQ(allocator.Allocate(SIZE_MAX - 4096, 16), nullptr);
    EXPECT_EQ(allocator.Allocate(64, std::size_t(1) << 20), nullptr)
        << "an offset that the header cannot hold";

    alignas(16) unsigned char foreign[64] = {};
    EXPECT_FALSE(allocator.OwnsPointer(foreign + 32));
    EXPECT_FALSE(allocator.OwnsPointer(nullptr));
    allocator.Deallocate(foreign + 32);
    allocator.Deallocate(nullptr);
    EXPECT_EQ(allocator.Reallocate(foreign + 32, 16, 16), nullptr);
    EXPECT_EQ(allocator.AllocationCount(), 0);
}

TEST(DebugAllocator, BlocksOfTheOtherEngineAllocatorsAreNotOwned)
{
    DebugAllocator allocator("ALLOC_DEBUG");
    DynamicHeapAllocator<LowLevelAllocator> pools(1024 * 1024, 0, true, "ALLOC_TEST_POOLS");
    VeltaDefaultAllocator<LowLevelAllocator> heap("ALLOC_TEST_DEFAULT");
    IphoneNewLabelAllocator system("ALLOC_TEST_NEW_DELETE");
    ThreadsafeLinearAllocator job(0x40000, 4, "ALLOC_TEST_JOB");
    StackAllocator stack(4096, kMemTempOverflow, "ALLOC_TEST_STACK");

    std::vector<BaseAllocator*> others = {&pools, &heap, &system, &job, &stack};
    for (BaseAllocator* other : others)
    {
        for (std::size_t size : {std::size_t(8), std::size_t(24), std::size_t(600 * 1024)})
        {
            void* pointer = other->Allocate(size, 8);
            ASSERT_NE(pointer, nullptr) << other->GetName();
            EXPECT_FALSE(allocator.OwnsPointer(pointer)) << other->GetName() << " " << size;
            other->Deallocate(pointer);
        }
    }
}

TEST(DebugAllocatorDeathTest, WritingPastABlockFaults)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DebugAllocator allocator("ALLOC_DEBUG");
    for (std::size_t size : {16, 64, 4096})
        EXPECT_DEATH(WritePastTheEnd(allocator, size, 16), "block written") << size;
}

TEST(DebugAllocatorDeathTest, ReadOnlyGuardPageAllowsReadingButNotWriting)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto readThenWrite = []
    {
        LaunchWithProtectionMode("1");
        DebugAllocator allocator("ALLOC_DEBUG");
        if (allocator.GetProtectionMode() != DebugAllocator::kProtectionReadOnly)
            std::exit(0);
        auto* pointer = static_cast<volatile unsigned char*>(allocator.Allocate(32, 16));
        unsigned char past = pointer[32];
        std::fprintf(stderr, "read past the block: %d\n", past);
        pointer[32] = 1;
    };
    EXPECT_DEATH(readThenWrite(), "read past the block: 0");
}

TEST(DebugAllocatorDeathTest, ModeZeroLeavesTheGuardPageWritable)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto writePast = []
    {
        LaunchWithProtectionMode("0");
        DebugAllocator allocator("ALLOC_DEBUG");
        if (allocator.GetProtectionMode() != DebugAllocator::kProtectionNone)
            std::exit(1);
        auto* pointer = static_cast<volatile unsigned char*>(allocator.Allocate(32, 16));
        pointer[32] = 1;
        std::exit(0);
    };
    EXPECT_EXIT(writePast(), testing::ExitedWithCode(0), "");
}
