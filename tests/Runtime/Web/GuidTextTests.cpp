#include "Runtime/Web/GuidText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(GuidText, WritesEachWordLeastSignificantNibbleFirst)
{
    GuidWords guid;
    guid.m_Data[0] = 0x12345678u;
    guid.m_Data[1] = 0x0000000fu;
    guid.m_Data[2] = 0xa0000000u;
    guid.m_Data[3] = 0xdeadbeefu;
    EXPECT_STREQ(GuidToText(guid).c_str(), "87654321f00000000000000afeebdaed");
}

TEST(GuidText, NewGuidsDiffer)
{
    const basic_string first = GuidToText(GenerateGuid());
    const basic_string second = GuidToText(GenerateGuid());
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(std::string(first.c_str()).find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(first, second);
}
} // namespace
