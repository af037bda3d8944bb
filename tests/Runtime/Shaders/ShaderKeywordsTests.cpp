#include "Runtime/Shaders/ShaderKeywords.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>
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

TEST(PassContext, ACopyTakesTheKeywordsFlagsAndAnIndependentSheet)
{
    PassContext::CreateGlobal();
    PassContext& global = *PassContext::GetGlobal();
    EXPECT_EQ(global.flag, 1);
    EXPECT_TRUE(global.keywords.IsEmpty());
    global.keywords.Enable(kKeywordShadowsSoft);
    global.slot = 3;
    global.renderJobsEnabled = 1;
    global.properties->SetFloatValue(PropertyIdForName("_PassContextTest"), 2.5f);

    PassContext copy;
    PassContext::CopyFrom(copy, global);
    EXPECT_EQ(copy.slot, 3);
    EXPECT_EQ(copy.renderJobsEnabled, 1);
    EXPECT_EQ(copy.keywords, global.keywords);
    int count = 0;
    const std::uint8_t* value =
        copy.properties->FindValue(PropertyIdForName("_PassContextTest"),
                                   ShaderPropertySheet::kSectionFloats, &count);
    ASSERT_NE(value, nullptr);
    float stored = 0;
    std::memcpy(&stored, value, 4);
    EXPECT_EQ(stored, 2.5f);
    global.properties->SetFloatValue(PropertyIdForName("_PassContextTest"), 7.0f);
    std::memcpy(&stored, copy.properties->FindValue(PropertyIdForName("_PassContextTest"),
                                                    ShaderPropertySheet::kSectionFloats, &count),
                4);
    EXPECT_EQ(stored, 2.5f);
    PassContext::DestroyGlobal();
    EXPECT_EQ(PassContext::GetGlobal(), nullptr);
}
