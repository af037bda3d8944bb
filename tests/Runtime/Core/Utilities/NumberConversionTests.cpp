#include "Runtime/Core/Utilities/NumberConversion.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
TEST(NumberConversion, NumbersToText)
{
    EXPECT_STREQ(IntToString(INT32_MIN).c_str(), "-2147483648");
    EXPECT_STREQ(UIntToString(UINT32_MAX).c_str(), "4294967295");
    EXPECT_STREQ(Int64ToString(INT64_MIN).c_str(), "-9223372036854775808");
    EXPECT_STREQ(UInt64ToString(UINT64_MAX).c_str(), "18446744073709551615");
    EXPECT_STREQ(DoubleToString(2.5).c_str(), "2.500000");
    EXPECT_EQ(IntToString(7).GetLabel(), kMemString);
}

TEST(NumberConversion, TextToIntegers)
{
    EXPECT_EQ(ParseLong("  -42abc"), -42);
    EXPECT_EQ(ParseLong("abc"), 0);
    EXPECT_EQ(ParseUInt64("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(ParseUInt64("12x"), 12u);
    EXPECT_EQ(ParseUInt64("x"), 0u);
}

struct FloatCase
{
    const char* text;
    float value;
    int consumed;
};

class StringToFloatCases : public testing::TestWithParam<FloatCase>
{
};

TEST_P(StringToFloatCases, ReadsSignDigitsAndFractionOnly)
{
    int consumed = -1;
    EXPECT_FLOAT_EQ(StringToFloat(GetParam().text, &consumed), GetParam().value);
    EXPECT_EQ(consumed, GetParam().consumed);
}

INSTANTIATE_TEST_SUITE_P(Texts, StringToFloatCases,
                         testing::Values(FloatCase{"-12.5kg", -12.5f, 5}, FloatCase{"3.", 3.0f, 2},
                                         FloatCase{".5", 0.5f, 2}, FloatCase{"1e5", 1.0f, 1},
                                         FloatCase{"+7", 7.0f, 2}, FloatCase{" 1", 0.0f, 0},
                                         FloatCase{"", 0.0f, 0}));

TEST(NumberConversion, StringToFloatAcceptsNullConsumedCount)
{
    EXPECT_FLOAT_EQ(StringToFloat("0.25"), 0.25f);
}
} // namespace
