#include "Platform/iOS/BundleInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
TEST(BundleInfoTest, PropertiesKeepTheirKinds)
{
    BundleInfo info;
    ASSERT_TRUE(info.LoadFromText(R"({"CFBundleIdentifier": "com.example.game",
        "UIStatusBarHidden": false, "Velta_LoadingActivityIndicatorStyle": 1,
        "UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait"]})",
                                  "Info.json"));
    ASSERT_NE(info.Text("CFBundleIdentifier"), nullptr);
    EXPECT_EQ(*info.Text("CFBundleIdentifier"), "com.example.game");
    EXPECT_EQ(info.Boolean("UIStatusBarHidden"), false);
    EXPECT_EQ(info.Integer("Velta_LoadingActivityIndicatorStyle"), 1);
    EXPECT_EQ(info.TextList("UISupportedInterfaceOrientations"),
              std::vector<std::string>{"UIInterfaceOrientationPortrait"});
    // A property asked for as another kind is absent.
    EXPECT_EQ(info.Text("UIStatusBarHidden"), nullptr);
    EXPECT_EQ(info.Integer("CFBundleIdentifier"), std::nullopt);
    EXPECT_TRUE(info.TextList("CFBundleIdentifier").empty());
    EXPECT_EQ(info.Boolean("Missing"), std::nullopt);
}

struct BadCase
{
    const char* text;
    const char* message;
};

TEST(BundleInfoTest, AMalformedListIsNamedAndGivesNoProperties)
{
    const BadCase cases[] = {
        {R"({"CFBundleIdentifier": "a", )", "is not valid JSON"},
        {R"(["a"])", "is not a JSON object"},
        {R"({"CFBundleIdentifier": "a", "Nested": {"x": 1}})", "\"Nested\" is neither"},
        {R"({"List": ["a", 2]})", "\"List\" is neither"},
    };
    for (const BadCase& c : cases)
    {
        BundleInfo info;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(info.LoadFromText(c.text, "/bundle/Info.json")) << c.text;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_NE(out.find("File: \"/bundle/Info.json\""), std::string::npos) << out;
        EXPECT_EQ(info.Text("CFBundleIdentifier"), nullptr) << c.text;
    }
}

TEST(BundleInfoTest, AFolderWithoutTheFileHasNoProperties)
{
    BundleInfo info;
    ASSERT_TRUE(info.LoadFromText(R"({"A": "b"})", "Info.json"));
    EXPECT_TRUE(info.LoadFromFolder("/nonexistent-velta-bundle"));
    EXPECT_EQ(info.Text("A"), nullptr);
}
} // namespace
