#include "Runtime/Core/Memory/Temp/RenderNodeScratch.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Memory/Temp/PageAllocator.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(RenderNodeScratch, StartsWithA32KiBPageAndNewPagesStartEmpty)
{
    PageAllocator pages("ALLOC_TEST_PAGES", kMemDefault);
    RenderNodeScratch scratch(pages);
    ASSERT_NE(scratch.GetCurrentPage(), nullptr);
    EXPECT_EQ(scratch.GetPageCapacity(), 0x8000u);
    EXPECT_EQ(scratch.GetBytesUsed(), 0u);
    std::memset(scratch.GetCurrentPage(), 1, 0x8000);

    scratch.SetBytesUsed(0x7000);
    scratch.NewPage(0x20000);
    EXPECT_EQ(scratch.GetPageCapacity(), 0x20000u);
    EXPECT_EQ(scratch.GetBytesUsed(), 0u);
    EXPECT_EQ(pages.PageCount(), 2);
}

TEST(RenderNodeScratch, RefusedPageLeavesNoCapacity)
{
    PageAllocator pages("ALLOC_TEST_PAGES", kMemDefault);
    for (int i = 0; i < PageAllocator::kMaxPages; ++i)
        pages.AllocatePage(16);
    ScopedLogCapture capture;
    RenderNodeScratch scratch(pages);
    EXPECT_EQ(scratch.GetCurrentPage(), nullptr);
    EXPECT_EQ(scratch.GetPageCapacity(), 0u);
}
