#include "Runtime/Core/Utilities/StringComparison.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(StringComparison, PrefixesAndSuffixes)
{
    EXPECT_TRUE(BeginsWith("Assets/scene", "Assets/"));
    EXPECT_TRUE(BeginsWith("anything", ""));
    EXPECT_FALSE(BeginsWith("As", "Assets"));
    EXPECT_TRUE(BeginsWithCaseInsensitive("ASSETS/x", "assets/"));
    EXPECT_FALSE(BeginsWithCaseInsensitive("ASS", "assets"));

    const char* path = "scene.VELTA";
    EXPECT_FALSE(EndsWith(path, std::strlen(path), ".velta", 6));
    EXPECT_TRUE(EndsWithCaseInsensitive(path, std::strlen(path), ".velta", 6));
    EXPECT_TRUE(EndsWith(path, std::strlen(path), "", 0));
    EXPECT_FALSE(EndsWith("a", 1, "ba", 2));
}

struct CompareCase
{
    const char* a;
    const char* b;
    int exact;
    int folded;
};

class CStringComparisons : public testing::TestWithParam<CompareCase>
{
};

TEST_P(CStringComparisons, CompareByUnsignedBytesWithAndWithoutAsciiFolding)
{
    EXPECT_EQ(Sign(CompareCStrings(GetParam().a, GetParam().b)), GetParam().exact);
    EXPECT_EQ(Sign(CompareCaseInsensitive(GetParam().a, GetParam().b)), GetParam().folded);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CStringComparisons,
    testing::Values(CompareCase{"abc", "abc", 0, 0}, CompareCase{"ABC", "abc", -1, 0},
                    CompareCase{"abc", "abcd", -1, -1}, CompareCase{"\xc3", "z", 1, 1},
                    // Folding is ASCII only: these two differ.
                    CompareCase{"\xc3\x89", "\xc3\xa9", -1, -1}, CompareCase{"b", "A", 1, 1}));

TEST(StringComparison, CompareCaseInsensitiveNStopsAfterNOrWhenTheFirstEnds)
{
    EXPECT_EQ(CompareCaseInsensitiveN("HelloWorld", "helloThere", 5), 0);
    EXPECT_NE(CompareCaseInsensitiveN("HelloWorld", "helloThere", 6), 0);
    EXPECT_LT(CompareCaseInsensitiveN("he", "hello", 5), 0);
    EXPECT_EQ(CompareCaseInsensitiveN("he", "he", 5), 0);
}
} // namespace
