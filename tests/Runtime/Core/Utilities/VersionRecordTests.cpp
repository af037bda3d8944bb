#include "Runtime/Core/Utilities/VersionRecord.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Utilities/EngineVersion.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<int32_t> Fields(const VersionRecord& v)
{
    return {v.m_Major, v.m_Minor, v.m_Revision, v.m_ReleaseType, v.m_ReleaseNumber};
}

struct ParseCase
{
    const char* text;
    std::vector<int32_t> fields;
    const char* error; // null: no error is logged
};

class ParseVersionCases : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseVersionCases, ParsesFieldsAndLogsSyntaxErrors)
{
    ScopedLogCapture capture;
    EXPECT_EQ(Fields(ParseVersion(GetParam().text)), GetParam().fields);
    if (GetParam().error == nullptr)
    {
        EXPECT_EQ(capture.Count(), 0u);
        return;
    }
    ASSERT_EQ(capture.CountOfType(kLogTypeError), 1u);
    EXPECT_EQ(capture.Entries()[0].message, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseVersionCases,
    testing::Values(
        ParseCase{"5.0.0a1", {5, 0, 0, 0, 1}, nullptr},
        ParseCase{"5.6.5f1", {5, 6, 5, 2, 1}, nullptr},
        ParseCase{"2017", {2017, 0, 0, 2, 0}, nullptr},
        ParseCase{"5.0.0x3", {5, 0, 0, 4, 0}, nullptr},
        ParseCase{"5.1.2P4", {5, 1, 2, 3, 4}, nullptr},
        ParseCase{"5.1.2B7rc", {5, 1, 2, 1, 7}, nullptr}, ParseCase{"5.", {5, 0, 0, 2, 0}, nullptr},
        ParseCase{"5.1.2f", {5, 1, 2, 2, 0}, nullptr}, ParseCase{"", {0, 0, 0, 2, 0}, nullptr},
        ParseCase{"5,0",
                  {5, 0, 0, 0, 0},
                  "Invalid version provided - separator (.) or end of string expected, got ,"},
        ParseCase{"5a1",
                  {5, 0, 0, 0, 0},
                  "Invalid version provided - separator (.) or end of string expected, got a"},
        ParseCase{"5.1.2Q1",
                  {5, 1, 2, 0, 0},
                  "Invalid version provided - release type(a|b|f|p|x) or end of string "
                  "expected, got Q"},
        ParseCase{"v5",
                  {0, 0, 0, 0, 0},
                  "Invalid version provided - number digit(0 - 9) or end of string expected, "
                  "got v"},
        ParseCase{"5.1.2f-1",
                  {5, 1, 2, 2, 0},
                  "Invalid version provided - number digit(0 - 9) or end of string expected, "
                  "got -"}));

TEST(ParseVersion, NullTextParsesLikeTheEmptyText)
{
    EXPECT_EQ(Fields(ParseVersion(nullptr)), (std::vector<int32_t>{0, 0, 0, 2, 0}));
}

TEST(VersionLess, OrdersFieldByField)
{
    const VersionRecord a1 = ParseVersion("5.0.0a1");
    EXPECT_TRUE(VersionLess(a1, ParseVersion("5.0.0a2")));
    EXPECT_TRUE(VersionLess(ParseVersion("4.9.9x9"), a1));
    EXPECT_FALSE(VersionLess(a1, a1));
    for (const char* later : {"5.0.0b1", "5.0.0f1", "5.0.0p1", "5.0.0x"})
    {
        EXPECT_TRUE(VersionLess(ParseVersion("5.0.0a9"), ParseVersion(later))) << later;
        EXPECT_FALSE(VersionLess(ParseVersion(later), ParseVersion("5.0.0a9"))) << later;
    }
}

TEST(EngineVersion, OwnVersionIsParsedFromItsText)
{
    EXPECT_STREQ(GetEngineVersionText(), "5.6.5f1");
    EXPECT_EQ(Fields(GetEngineVersion()), (std::vector<int32_t>{5, 6, 5, 2, 1}));
}
} // namespace
