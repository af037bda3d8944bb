#include "Runtime/Shaders/ShaderKeywords.h"

#include "Runtime/Core/Log/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

TEST(ShaderKeywords, BuiltinKeywordsHoldTheirFixedIndices)
{
    ShaderKeywordRegistry::Initialize();
    EXPECT_EQ(ShaderKeyword::Create("SPOT"), 0);
    EXPECT_EQ(ShaderKeyword::Create("SHADOWS_SOFT"), 8);
    EXPECT_EQ(ShaderKeyword::Create("FOG_EXP"), 17);
    EXPECT_EQ(ShaderKeyword::Create("_EMISSION"), 19);
    EXPECT_EQ(ShaderKeyword::Create("EDITOR_VISUALIZATION"), 31);
    EXPECT_STREQ(ShaderKeyword::GetName(22), "VELTA_HDR_ON");
    EXPECT_STREQ(ShaderKeyword::GetName(255), "");
}

TEST(ShaderKeywords, ParsingSkipsEmptyTokensAndListingIsSorted)
{
    ShaderKeywordSet set;
    ShaderKeywordSet::ParseNames("  FOG_EXP  _EMISSION ", set);
    ShaderKeywordSet expected;
    expected.Enable(17);
    expected.Enable(19);
    EXPECT_EQ(set, expected);
    EXPECT_EQ(set.Count(), 2);

    basic_string text;
    ShaderKeywordSet::ToString(set, text);
    EXPECT_STREQ(text.c_str(), "FOG_EXP _EMISSION");
    ShaderKeywordSet::ToString(ShaderKeywordSet(), text);
    EXPECT_STREQ(text.c_str(), "");
}

// Runs in its own registry: the overflow fills all 256 places.
TEST(ShaderKeywords, AFullRegistryGivesTheLastIndexAndReportsOnce)
{
    ShaderKeywordRegistry::Cleanup();
    ShaderKeywordRegistry::Initialize();
    const int first = ShaderKeyword::Create("TEST_KEYWORD_0");
    EXPECT_EQ(first, 32);
    EXPECT_EQ(ShaderKeyword::Create("TEST_KEYWORD_0"), 32);
    for (int i = 1; ShaderKeywordRegistry::GetCount() < 256; ++i)
        ShaderKeyword::Create(("TEST_KEYWORD_" + std::to_string(i)).c_str());
    ScopedLogCapture capture;
    EXPECT_EQ(ShaderKeyword::Create("ONE_TOO_MANY"), 255);
    EXPECT_EQ(ShaderKeyword::Create("ONE_TOO_MANY"), 255);
    EXPECT_EQ(ShaderKeywordRegistry::GetCount(), 256);
    ASSERT_EQ(capture.CountOfType(kLogTypeError), 1u);
    const std::string message = capture.Entries()[0].message;
    EXPECT_EQ(message.rfind("Maximum number (256) of shader keywords exceeded, keyword ONE_TOO_MANY "
                            "will be ignored.",
                            0),
              0u);
    EXPECT_NE(message.find(" EDITOR_VISUALIZATION"), std::string::npos);
    ShaderKeywordRegistry::Cleanup();
    ShaderKeywordRegistry::Initialize();
}
