#include "Runtime/Player/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

namespace
{
class ScreenManagerIPhoneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GetIPhoneScreenState() = IPhoneScreenState();
        InitializeScreenManager();
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        GetIPhoneScreenState() = IPhoneScreenState();
    }
    ScreenManager& Screen() { return *GetScreenManagerPointer(); }
};

struct ShapeCase
{
    int width;
    int height;
    int reported;
    int stored;
};

TEST_F(ScreenManagerIPhoneTest, ReportedOrientationFollowsTheViewShape)
{
    const ShapeCase cases[] = {
        {1136, 640, 1, 3}, {1136, 640, 2, 4}, {640, 1136, 3, 2}, {640, 1136, 4, 1},
        {640, 1136, 1, 1}, {1136, 640, 4, 4}, {640, 640, 1, 1},  {640, 1136, 0, 0},
    };
    for (const ShapeCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " o" << c.reported);
        EXPECT_EQ(SetScreenSizeAndOrientation(c.width, c.height, c.reported), c.stored);
        EXPECT_EQ(Screen().GetScreenOrientation(), c.stored);
        EXPECT_EQ(GetIPhoneScreenState().systemWidth, c.width);
    }
}

TEST_F(ScreenManagerIPhoneTest, WithoutRequestTheRenderingSizeIsTheViewSize)
{
    SetScreenSizeAndOrientation(750, 1334, 1);
    EXPECT_EQ(Screen().GetWidth(), 750);
    EXPECT_EQ(Screen().GetHeight(), 1334);
    int width = 0;
    int height = 0;
    RequestedRenderingSizeEntry(&width, &height);
    EXPECT_EQ(width, 750);
    EXPECT_EQ(height, 1334);
}

TEST_F(ScreenManagerIPhoneTest, RequestedSizeTakesTheShapeOfTheOrientation)
{
    SetScreenSizeAndOrientation(640, 1136, 1);
    Screen().RequestResolution(640, 1136, true, 60);
    Screen().SetRequestedOrientation(3);
    EXPECT_EQ(GetIPhoneScreenState().requestedWidth, 1136);
    EXPECT_EQ(GetIPhoneScreenState().requestedHeight, 640);
    EXPECT_TRUE(OrientationRequestPendingEntry());
    EXPECT_EQ(RequestedOrientationEntry(), 3);

    // The shell rotates and reports the landscape view: the request is the rendering size.
    SetScreenSizeAndOrientation(2272, 1280, 3);
    ClearOrientationRequestEntry();
    EXPECT_EQ(Screen().GetWidth(), 1136);
    EXPECT_EQ(Screen().GetHeight(), 640);
    EXPECT_FALSE(OrientationRequestPendingEntry());
    EXPECT_EQ(RequestedOrientationEntry(), 3);
}

TEST_F(ScreenManagerIPhoneTest, AutorotationRequestIsRemembered)
{
    Screen().SetRequestedOrientation(kAutoRotationOrientation);
    EXPECT_TRUE(AutorotationEnabledEntry());
    Screen().SetRequestedOrientation(1);
    EXPECT_FALSE(AutorotationEnabledEntry());
}

TEST_F(ScreenManagerIPhoneTest, SetScreenOrientationIsRefused)
{
    SetScreenSizeAndOrientation(640, 1136, 1);
    Screen().SetScreenOrientation(3);
    EXPECT_EQ(Screen().GetScreenOrientation(), 1);
}

TEST_F(ScreenManagerIPhoneTest, SleepTimeoutIsTheIdleTimer)
{
    Screen().SetSleepTimeout(-1);
    EXPECT_EQ(Screen().GetSleepTimeout(), -1);
    Screen().SetSleepTimeout(30);
    EXPECT_EQ(Screen().GetSleepTimeout(), 15);
}

TEST_F(ScreenManagerIPhoneTest, AllowedOrientationsAreTheAutorotationMask)
{
    for (int bit : {1, 2, 4, 8})
        Screen().SetAllowedAutorotation(bit, true);
    Screen().SetAllowedAutorotation(2, false);
    EXPECT_TRUE(IsOrientationAllowedEntry(1));
    EXPECT_FALSE(IsOrientationAllowedEntry(2));
    EXPECT_TRUE(IsOrientationAllowedEntry(4));
    // Out of range asks nothing of the mask.
    EXPECT_FALSE(IsOrientationAllowedEntry(0));
    EXPECT_FALSE(IsOrientationAllowedEntry(-3));
    EXPECT_FALSE(IsOrientationAllowedEntry(1000));
}

TEST_F(ScreenManagerIPhoneTest, ReapplyFillsUnsetValuesFromTheCurrentScreen)
{
    SetScreenSizeAndOrientation(640, 1136, 1);
    Screen().ReapplyResolution();
    EXPECT_EQ(GetIPhoneScreenState().requestedWidth, 640);
    EXPECT_EQ(GetIPhoneScreenState().requestedHeight, 1136);
    EXPECT_TRUE(Screen().ApplyPendingResolution());
    EXPECT_FALSE(Screen().ApplyPendingResolution());
}
} // namespace
