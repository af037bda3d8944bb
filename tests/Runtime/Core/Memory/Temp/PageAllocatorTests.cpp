#include "Runtime/Core/Memory/Temp/PageAllocator.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

TEST(PageAllocator, PagesAreAlignedAndReleasedTogether)
{
    PageAllocator pages("ALLOC_TEST_PAGES", kMemDefault);
    for (int i = 0; i < 3; ++i)
    {
        void* page = pages.AllocatePage(1000);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(page) % 128, 0u);
        std::memset(page, i, 1000);
    }
    EXPECT_EQ(pages.PageCount(), 3);
    pages.ReleaseAll();
    EXPECT_EQ(pages.PageCount(), 0);
    EXPECT_NE(pages.AllocatePage(64), nullptr) << "usable again after a release";
}

TEST(PageAllocator, PageBeyondTheLimitIsRefusedWithAnError)
{
    PageAllocator pages("ALLOC_TEST_PAGES", kMemDefault);
    for (int i = 0; i < PageAllocator::kMaxPages; ++i)
        ASSERT_NE(pages.AllocatePage(16), nullptr) << i;

    ScopedLogCapture capture;
    EXPECT_EQ(pages.AllocatePage(16), nullptr);
    EXPECT_EQ(pages.AllocatePage(16), nullptr);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 2u);
    std::string expected =
        "ALLOC_TEST_PAGES Page Allocator out of memory. Maximum allowed memory: " +
        std::string(FormatBytes(268435456).c_str());
    EXPECT_TRUE(capture.Contains(expected.c_str())) << expected;
    EXPECT_EQ(pages.PageCount(), PageAllocator::kMaxPages);

    pages.ReleaseAll();
    EXPECT_NE(pages.AllocatePage(16), nullptr);
}
