#include "Classes/UI/SplashScreen.h"

#include "Platform/iOS/BundleInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
SplashImageQuery Phone(float height, float scale)
{
    SplashImageQuery query;
    query.screenWidth = height == 568.0f ? 320.0f : height == 667.0f ? 375.0f : 414.0f;
    query.screenHeight = height;
    query.scale = scale;
    query.followsRotation = height == 736.0f;
    return query;
}

TEST(SplashScreenTest, LaunchImageNamesFollowTheDevice)
{
    EXPECT_EQ(SplashImageName(Phone(667.0f, 3.0f)), "LaunchImage-800-667h@2x");
    EXPECT_EQ(SplashImageName(Phone(568.0f, 2.0f)), "LaunchImage-700-568h@2x");
    EXPECT_EQ(SplashImageName(Phone(736.0f, 3.0f)), "LaunchImage-800-Portrait-736h@3x");
    SplashImageQuery pad;
    pad.family = 1;
    pad.screenWidth = 1024.0f;
    pad.screenHeight = 768.0f;
    pad.scale = 2.0f;
    pad.followsRotation = true;
    pad.orientation = 3;
    pad.supportsLandscape = true;
    EXPECT_EQ(SplashImageName(pad), "LaunchImage-700-Landscape@2x~ipad");
    SplashImageQuery old = Phone(480.0f, 1.0f);
    old.screenWidth = 320.0f;
    old.atLeast7 = false;
    EXPECT_EQ(SplashImageName(old), "LaunchImage");
}

TEST(SplashScreenTest, TheOrientationPartFallsBackToASupportedOne)
{
    SplashImageQuery query;
    query.followsRotation = true;
    query.orientation = 3;
    query.supportsPortrait = true;
    query.supportsLandscape = false;
    EXPECT_EQ(SplashOrientationName(query), "-Portrait");
    query.followsRotation = false;
    EXPECT_EQ(SplashOrientationName(query), "");
}

TEST(SplashScreenTest, ABundleWithoutStyleShowsNoIndicator)
{
    BundleInfo::Main().Clear();
    EXPECT_EQ(LoadingActivityIndicatorStyle(), -1);
    ASSERT_TRUE(BundleInfo::Main().LoadFromText(R"({"Velta_LoadingActivityIndicatorStyle": 2})",
                                                "Info.json"));
    EXPECT_EQ(LoadingActivityIndicatorStyle(), 2);
    BundleInfo::Main().Clear();
    ShowActivityIndicator(-1);
    EXPECT_FALSE(IsActivityIndicatorShown());
    ShowActivityIndicator(0);
    EXPECT_TRUE(IsActivityIndicatorShown());
    HideActivityIndicator();
    EXPECT_FALSE(IsActivityIndicatorShown());
}

struct FlagsCase
{
    const char* what;
    std::vector<std::string> supported;
    const char* storyboard;
    int defaultOrientation;
    int mask;
};

TEST(SplashScreenTest, ThePhoneLaunchScreenKeepsOneOrientationFamily)
{
    const std::string portrait = "UIInterfaceOrientationPortrait";
    const std::string right = "UIInterfaceOrientationLandscapeRight";
    const std::string left = "UIInterfaceOrientationLandscapeLeft";
    const FlagsCase cases[] = {
        {"landscape only, nib", {right, left}, "LaunchScreen-iPhone", 3, 8},
        {"landscape left only, nib", {left}, "LaunchScreen-iPhone", 4, 16},
        {"landscape left only, no nib", {left}, nullptr, 1, 16},
        {"portrait and landscape", {portrait, right, left}, "LaunchScreen-iPhone", 1, 2},
        {"the pad's nib name on a phone", {right}, "LaunchScreen-iPad", 1, 8},
    };
    for (const FlagsCase& c : cases)
    {
        const SplashFlags flags = ComputeSplashFlags(c.supported, c.storyboard, SplashDevice());
        EXPECT_FALSE(flags.followsRotation) << c.what;
        EXPECT_EQ(flags.defaultOrientation, c.defaultOrientation) << c.what;
        EXPECT_EQ(flags.SupportedMask(), c.mask) << c.what;
    }
}

TEST(SplashScreenTest, PadsAndLargePhonesFollowRotationWithEveryListedOrientation)
{
    SplashDevice pad;
    pad.family = 1;
    const std::vector<std::string> all = {"UIInterfaceOrientationPortrait",
                                          "UIInterfaceOrientationLandscapeRight"};
    const SplashFlags padFlags = ComputeSplashFlags(all, "LaunchScreen-iPad", pad);
    EXPECT_TRUE(padFlags.followsRotation);
    EXPECT_TRUE(padFlags.useLaunchScreenNib);
    EXPECT_EQ(padFlags.SupportedMask(), 2 | 8);
    SplashDevice plus;
    plus.screenWidth = 414.0f;
    plus.screenHeight = 736.0f;
    EXPECT_TRUE(ComputeSplashFlags(all, nullptr, plus).followsRotation);
    // Before 8.0 the nib is never the source.
    pad.atLeast8 = false;
    EXPECT_FALSE(ComputeSplashFlags(all, "LaunchScreen-iPad", pad).useLaunchScreenNib);
}
} // namespace
