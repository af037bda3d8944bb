#include "Runtime/Storage/Containers/LogMessageOnce.h"

#include "Runtime/Core/Log/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
TEST(LogMessageOnceSet, ReportsEachTripleOnce)
{
    LogMessageOnceSet set;
    ScopedLogCapture capture;
    EXPECT_TRUE(set.ReportOnce("Shader is missing", 0x200, 10));
    EXPECT_TRUE(set.ReportOnce("Shader is missing", 0x200, 12));
    EXPECT_FALSE(set.ReportOnce("Shader is missing", 0x200, 10));
    EXPECT_FALSE(set.ReportOnce("Shader is missing", 0x200, 12));
    EXPECT_TRUE(set.ReportOnce("Shader is missing", 0x1, 10));
    EXPECT_TRUE(set.ReportOnce("Shader is missing!", 0x200, 10));
    EXPECT_EQ(capture.Count(), 4u);
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 3u);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    EXPECT_EQ(set.Size(), 4u);
}

TEST(LogMessageOnceSet, ClearLetsEveryMessageReportAgain)
{
    LogMessageOnceSet set;
    ScopedLogCapture capture;
    set.ReportOnce("a", 0x4, 0);
    set.Clear();
    EXPECT_EQ(set.Size(), 0u);
    EXPECT_TRUE(set.ReportOnce("a", 0x4, 0));
    EXPECT_EQ(capture.Count(), 2u);
}

TEST(LogMessageOnceKey, OrdersByInstanceIdThenModeThenMessage)
{
    auto key = [](const char* text, int mode, int id) {
        return LogMessageOnceKey{basic_string::FromCString(text), mode, id};
    };
    EXPECT_TRUE(key("z", 9, 1) < key("a", 0, 2));
    EXPECT_TRUE(key("z", 1, 1) < key("a", 2, 1));
    EXPECT_TRUE(key("ab", 1, 1) < key("b", 1, 1));
    EXPECT_TRUE(key("a", 1, 1) < key("ab", 1, 1));
    EXPECT_FALSE(key("a", 1, 1) < key("a", 1, 1));
}

TEST(LogMessageOnce, WithoutTheProcessSetEveryCallReports)
{
    if (LogMessageOnceSet::Instance() != nullptr)
        GTEST_SKIP() << "the start-up table already created the set";
    ScopedLogCapture capture;
    LogMessageOnce("before start-up", 0x4, 0);
    LogMessageOnce("before start-up", 0x4, 0);
    LogMessageOnceClear();
    EXPECT_EQ(capture.Count(), 2u);
}
} // namespace
