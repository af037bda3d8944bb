#include "Classes/UI/SplashScreen.h"

#include <gtest/gtest.h>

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

TEST(SplashScreenTest, AFolderWithoutImageOrStyleShowsNothing)
{
    EXPECT_EQ(LoadingActivityIndicatorStyle(VELTA_TEST_DATA_DIR), -1);
    ShowActivityIndicator(-1);
    EXPECT_FALSE(IsActivityIndicatorShown());
    ShowActivityIndicator(0);
    EXPECT_TRUE(IsActivityIndicatorShown());
    HideActivityIndicator();
    EXPECT_FALSE(IsActivityIndicatorShown());
}
} // namespace
