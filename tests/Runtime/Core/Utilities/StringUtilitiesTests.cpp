#include "Runtime/Core/Utilities/StringUtilities.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct BytesCase
{
    int64_t bytes;
    const char* text;
};

class FormatBytesCases : public testing::TestWithParam<BytesCase>
{
};

TEST_P(FormatBytesCases, PicksUnitByRange)
{
    const basic_string text = FormatBytes(GetParam().bytes);
    EXPECT_STREQ(text.c_str(), GetParam().text);
    EXPECT_EQ(text.GetLabel(), kMemTempAlloc);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FormatBytesCases,
                         testing::Values(BytesCase{-1, "Unknown"}, BytesCase{0, "0 B"},
                                         BytesCase{511, "511 B"}, BytesCase{512, "0.5 KB"},
                                         BytesCase{1024, "1.0 KB"}, BytesCase{524288, "0.5 MB"},
                                         BytesCase{536870911, "512.0 MB"},
                                         BytesCase{536870912, "0.50 GB"}));

struct SplitCase
{
    const char* text;
    int maximum;
    std::vector<std::string> parts;
};

class SplitByCharCases : public testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitByCharCases, NeverProducesEmptyPartsAndKeepsTheRestInTheLast)
{
    dynamic_array<basic_string> parts;
    SplitByChar(basic_string(GetParam().text), ',', parts, GetParam().maximum);
    std::vector<std::string> texts;
    for (const basic_string& part : parts)
        texts.emplace_back(part.c_str());
    EXPECT_EQ(texts, GetParam().parts);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SplitByCharCases,
    testing::Values(SplitCase{"a,,b,c", 0, {"a", "b", "c"}},
                    SplitCase{"a,,b,c", -3, {"a", "b", "c"}}, SplitCase{"a,,b,c", 2, {"a", ",b,c"}},
                    SplitCase{"a,,b,c", 1, {"a,,b,c"}}, SplitCase{"a,b,c,d", 3, {"a", "b", "c,d"}},
                    SplitCase{",,a,", 0, {"a"}}, SplitCase{"", 0, {}}, SplitCase{",,,", 0, {}}));

TEST(StringUtilities, TrimCharsKeepsTheTextsLabel)
{
    const basic_string trimmed = TrimChars(
        basic_string::FromCStringWithLabel(" \t  text with inside  \t", kMemTexture), " \t");
    EXPECT_STREQ(trimmed.c_str(), "text with inside");
    EXPECT_EQ(trimmed.GetLabel(), kMemTexture);
    const basic_string blank =
        TrimChars(basic_string::FromCStringWithLabel(" \t \t", kMemTexture), " \t");
    EXPECT_TRUE(blank.empty());
    EXPECT_EQ(blank.GetLabel(), kMemString);
}

TEST(StringUtilities, JoinWithSeparatorOnlyBetweenTwoNonEmptyParts)
{
    const basic_string a = basic_string::FromCStringWithLabel("a", kMemTexture);
    const basic_string b("b");
    const basic_string empty;
    EXPECT_STREQ(JoinWithSeparator(a, ", ", b).c_str(), "a, b");
    EXPECT_EQ(JoinWithSeparator(a, ", ", b).GetLabel(), kMemTexture);
    EXPECT_STREQ(JoinWithSeparator(empty, ", ", b).c_str(), "b");
    EXPECT_STREQ(JoinWithSeparator(a, ", ", empty).c_str(), "a");
}

TEST(StringUtilities, Concatenations)
{
    EXPECT_STREQ(ConcatCStrings("first half, ", "second half").c_str(), "first half, second half");
    const basic_string left = basic_string::FromCStringWithLabel("left ", kMemTexture);
    const basic_string joined = ConcatStringAndCString(left, "right");
    EXPECT_STREQ(joined.c_str(), "left right");
    EXPECT_EQ(joined.GetLabel(), kMemString);
}

TEST(StringUtilities, HasUrlSchemeNeedsLettersThenColonAndTwoSlashes)
{
    EXPECT_TRUE(HasUrlScheme("file://x"));
    EXPECT_TRUE(HasUrlScheme("HTTPS://host"));
    EXPECT_FALSE(HasUrlScheme("c:/x"));
    EXPECT_FALSE(HasUrlScheme("://x"));
    EXPECT_FALSE(HasUrlScheme("ht1p://x"));
    EXPECT_FALSE(HasUrlScheme(""));
}
} // namespace
