#include "Runtime/Core/Memory/Temp/StackAllocator.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
constexpr std::size_t kArenaSize = 4096;

bool IsAligned(const void* pointer, std::size_t align)
{
    return (reinterpret_cast<std::uintptr_t>(pointer) & (align - 1)) == 0;
}

class StackAllocatorTest : public ::testing::Test
{
protected:
    StackAllocator m_Arena{kArenaSize, kMemTempOverflow, "ALLOC_TEMP_THREAD"};
};
} // namespace

TEST_F(StackAllocatorTest, BlocksAreAlignedAndStackedInTheBuffer)
{
    struct Case
    {
        std::size_t size;
        std::size_t align;
    };
    void* previous = nullptr;
    for (Case c : {Case{1, 1}, Case{3, 1}, Case{10, 8}, Case{33, 16}, Case{7, 64}, Case{100, 256},
                   Case{5, 4}})
    {
        void* pointer = m_Arena.Allocate(c.size, c.align);
        ASSERT_NE(pointer, nullptr);
        EXPECT_TRUE(m_Arena.IsInBuffer(pointer));
        // Headers are never misaligned, whatever the block before: at least 16.
        EXPECT_TRUE(IsAligned(pointer, c.align < 16 ? 16 : c.align)) << c.size << " " << c.align;
        EXPECT_GT(pointer, previous) << "each block lies above the one before";
        EXPECT_EQ(m_Arena.BlockSizeOf(pointer), c.size);
        std::memset(pointer, 0x33, c.size);
        previous = pointer;
    }
    EXPECT_EQ(m_Arena.AllocationCount(), 7);
    EXPECT_EQ(m_Arena.BytesInUse(), 1u + 3 + 10 + 33 + 7 + 100 + 5);
    EXPECT_EQ(m_Arena.OverheadBytes(), 7u * 16) << "one 16-byte header per block";
}

TEST_F(StackAllocatorTest, SpaceOfAnInnerBlockReturnsWhenTheBlocksAboveAreFreed)
{
    void* a = m_Arena.Allocate(100, 16);
    void* b = m_Arena.Allocate(100, 16);
    void* c = m_Arena.Allocate(100, 16);

    m_Arena.Deallocate(b);
    EXPECT_EQ(m_Arena.BytesInUse(), 200u);
    EXPECT_EQ(m_Arena.OverheadBytes(), 2u * 16);
    EXPECT_EQ(m_Arena.PeakBytes(), 300u);
    void* d = m_Arena.Allocate(100, 16);
    EXPECT_GT(d, c) << "b's space stays taken while c lives";
    m_Arena.Deallocate(d);

    m_Arena.Deallocate(c);
    void* e = m_Arena.Allocate(100, 16);
    EXPECT_EQ(e, b) << "freeing c also released the already freed b";
    m_Arena.Deallocate(e);
    m_Arena.Deallocate(a);
    EXPECT_TRUE(m_Arena.IsEmpty());
    EXPECT_EQ(m_Arena.BytesInUse(), 0u);
    EXPECT_EQ(m_Arena.AllocationCount(), 0);
    EXPECT_EQ(m_Arena.Allocate(100, 16), a);
}

TEST_F(StackAllocatorTest, RequestsThatDoNotFitGoToTheOverflowLabel)
{
    void* inside = m_Arena.Allocate(1000, 16);
    void* tooLarge = m_Arena.Allocate(kArenaSize * 2, 16);
    ASSERT_NE(tooLarge, nullptr);
    EXPECT_FALSE(m_Arena.IsInBuffer(tooLarge));
    EXPECT_TRUE(IsAligned(tooLarge, 16));
    std::memset(tooLarge, 0x44, kArenaSize * 2);
    EXPECT_TRUE(m_Arena.OwnsPointer(tooLarge)) << "the overflow allocator owns it";
    EXPECT_EQ(m_Arena.AllocationCount(), 1) << "only blocks in the buffer are counted";
    EXPECT_TRUE(m_Arena.TryDeallocate(tooLarge));

    // What is left of the buffer is too small as well.
    void* rest = m_Arena.Allocate(kArenaSize - 1000, 16);
    EXPECT_FALSE(m_Arena.IsInBuffer(rest));
    m_Arena.Deallocate(rest);
    m_Arena.Deallocate(inside);
    EXPECT_TRUE(m_Arena.IsEmpty());
}

TEST_F(StackAllocatorTest, ReallocateGrowsTheTopBlockInPlaceAndMovesInnerOnes)
{
    auto* inner = static_cast<unsigned char*>(m_Arena.Allocate(64, 16));
    std::memset(inner, 0x55, 64);
    auto* top = static_cast<unsigned char*>(m_Arena.Allocate(64, 16));
    std::memset(top, 0x66, 64);

    EXPECT_EQ(m_Arena.Reallocate(top, 1000, 16), top);
    EXPECT_EQ(m_Arena.BlockSizeOf(top), 1000u);
    EXPECT_EQ(top[63], 0x66);

    EXPECT_EQ(m_Arena.Reallocate(inner, 32, 16), inner) << "shrinking stays in place";
    auto* moved = static_cast<unsigned char*>(m_Arena.Reallocate(inner, 200, 16));
    EXPECT_NE(moved, inner);
    EXPECT_GT(moved, top);
    EXPECT_EQ(moved[31], 0x55);
    EXPECT_EQ(m_Arena.BytesInUse(), 1000u + 200);

    auto* outside = static_cast<unsigned char*>(m_Arena.Reallocate(moved, kArenaSize * 4, 16));
    ASSERT_NE(outside, nullptr);
    EXPECT_FALSE(m_Arena.IsInBuffer(outside));
    EXPECT_EQ(outside[31], 0x55);
    outside = static_cast<unsigned char*>(m_Arena.Reallocate(outside, kArenaSize * 8, 16));
    EXPECT_EQ(outside[31], 0x55) << "overflow blocks are reallocated by the overflow allocator";

    m_Arena.Deallocate(outside);
    m_Arena.Deallocate(top);
    EXPECT_TRUE(m_Arena.IsEmpty());
}

TEST_F(StackAllocatorTest, NullAndOwnershipQueries)
{
    EXPECT_TRUE(m_Arena.TryDeallocate(nullptr));
    m_Arena.Deallocate(nullptr);
    void* pointer = m_Arena.Reallocate(nullptr, 24, 16);
    EXPECT_TRUE(m_Arena.IsInBuffer(pointer));
    EXPECT_TRUE(m_Arena.OwnsPointer(pointer));
    alignas(16) unsigned char foreign[32] = {};
    EXPECT_FALSE(m_Arena.OwnsPointer(foreign));
    m_Arena.Deallocate(pointer);
}

TEST(StackAllocatorSizes, OverflowingSizeGoesToTheOverflowLabelAndFailsThere)
{
    ScopedLogCapture capture;
    StackAllocator arena(1024, kMemTempOverflow, "ALLOC_TEMP_THREAD");
    EXPECT_EQ(arena.Allocate(SIZE_MAX, 16), nullptr);
    EXPECT_TRUE(arena.IsEmpty());
}
