#include "Runtime/Core/Containers/UTF16String.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint16_t> UnitsOf(const UTF16String& text)
{
    return std::vector<uint16_t>(text.Data(), text.Data() + text.Length());
}

TEST(UTF16String, ConvertsEveryUtf8SequenceLength)
{
    UTF16String text;
    text.FromUtf8("A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", kMemTexture);
    EXPECT_EQ(UnitsOf(text), (std::vector<uint16_t>{0x41, 0xe9, 0x20ac, 0xd83d, 0xde00}));
    EXPECT_TRUE(text.IsOwned());
    EXPECT_EQ(text.GetLabel(), kMemTexture);
}

TEST(UTF16String, EmptyTextLeavesHolderEmpty)
{
    UTF16String text;
    text.FromUtf8("");
    EXPECT_EQ(text.Data(), nullptr);
    EXPECT_EQ(text.Length(), 0);
    EXPECT_FALSE(text.IsOwned());
}

class IllegalUtf8 : public testing::TestWithParam<const char*>
{
};

TEST_P(IllegalUtf8, GivesOwnedUnitsOfLengthZero)
{
    UTF16String text;
    text.FromUtf8(GetParam());
    EXPECT_EQ(text.Length(), 0);
    EXPECT_TRUE(text.IsOwned());
}

INSTANTIATE_TEST_SUITE_P(Sequences, IllegalUtf8,
                         testing::Values("\x80", "a\xc3", "\xc0\xaf", "\xe0\x80\xaf",
                                         "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff",
                                         "\xe2\x28\xa1"));

TEST(UTF16String, CopyOwnsExactlyTheOtherUnitsAndConversionReplacesOldUnits)
{
    UTF16String source;
    source.FromUtf8("copy me");
    UTF16String copy;
    copy.Copy(source, kMemShader);
    EXPECT_NE(copy.Data(), source.Data());
    EXPECT_EQ(UnitsOf(copy), UnitsOf(source));
    EXPECT_EQ(copy.GetLabel(), kMemShader);
    copy.FromUtf8("again");
    EXPECT_EQ(copy.Length(), 5);
    UTF16String empty;
    copy.Copy(empty);
    EXPECT_FALSE(copy.IsOwned());
    EXPECT_EQ(copy.Length(), 0);
}
} // namespace
