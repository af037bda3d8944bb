#include "Runtime/Core/Utilities/FileDateTime.h"

#include <gtest/gtest.h>

namespace
{
TEST(FileDateTime, SplitsSecondsIntoHighAndLowParts)
{
    FileDateTime time;
    time.m_Reserved = 9;
    time.FromSeconds((uint64_t(1) << 32) + 5);
    EXPECT_EQ(time.m_HighSeconds, 1);
    EXPECT_EQ(time.m_Reserved, 0);
    EXPECT_EQ(time.m_LowSeconds, 5u);
    time.Clear();
    EXPECT_EQ(time.m_HighSeconds, 0);
    EXPECT_EQ(time.m_LowSeconds, 0u);
}
} // namespace
