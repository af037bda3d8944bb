#include "Runtime/Core/Memory/NewDeleteOverloads.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/BaseAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

namespace
{
TEST(NewDeleteOverloadsTest, ZeroSizedNewStillGivesUsableDistinctBlocks)
{
    auto* first = static_cast<std::uint32_t*>(OperatorNewOverload(0));
    auto* second = static_cast<std::uint32_t*>(OperatorNewArrayOverload(0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    *first = 0xFFFFFFFF; // four bytes are always there
    *second = 0xFFFFFFFF;
    BaseAllocator* owner = AllocatorRegistryInstance().AllocatorOwning(first);
    ASSERT_NE(owner, nullptr);
    EXPECT_GE(owner->BlockSizeOf(first), 4u);
    OperatorDeleteOverload(first);
    OperatorDeleteArrayOverload(second);
}

TEST(NewDeleteOverloadsTest, FailureThrowsFromPlainNewAndGivesNullFromNothrowNew)
{
    ScopedLogCapture capture;
    EXPECT_THROW(static_cast<void>(::operator new(SIZE_MAX)), std::bad_alloc);
    EXPECT_THROW(static_cast<void>(::operator new[](SIZE_MAX)), std::bad_alloc);
    EXPECT_EQ(::operator new(SIZE_MAX, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](SIZE_MAX, std::nothrow), nullptr);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 4u);
}

TEST(NewDeleteOverloadsTest, OverAlignedNewHonoursTheAlignment)
{
    struct alignas(128) Wide
    {
        char bytes[200];
    };
    Wide* wide = new Wide();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 128, 0u);
    delete wide;
}

TEST(NewDeleteOverloadsTest, DeletingNullIsIgnored)
{
    ScopedLogCapture capture;
    OperatorDeleteOverload(nullptr);
    OperatorDeleteArrayOverload(nullptr);
    ::operator delete(nullptr, std::nothrow);
    EXPECT_EQ(capture.Count(), 0u);
}
} // namespace
