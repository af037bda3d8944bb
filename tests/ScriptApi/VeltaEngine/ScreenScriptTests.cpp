#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "ScriptApi/VeltaEngine/Screen.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

// The Screen script class over the device's screen manager.
namespace
{
using VeltaEngine::Screen;
using VeltaEngine::ScreenOrientation;

class ScreenScriptTest : public ScriptingBridgeTest
{
protected:
    void SetUp() override
    {
        m_PreviousScreen = GetScreenManagerPointer();
        SetScreenManager(&m_Screen);
        SetScreenSizeAndOrientation(750, 1334, 1);
        ScriptingBridgeTest::SetUp();
    }
    void TearDown() override
    {
        ScriptingBridgeTest::TearDown();
        ClearOrientationRequestEntry();
        SetScreenManager(m_PreviousScreen);
    }

    ScreenManagerIPhone m_Screen;
    ScreenManager* m_PreviousScreen = nullptr;
};

TEST_F(ScreenScriptTest, SizesAndDensityComeFromTheScreenManager)
{
    EXPECT_EQ(Screen::get_width(), m_Screen.GetWidth());
    EXPECT_EQ(Screen::get_height(), m_Screen.GetHeight());
    EXPECT_GT(Screen::get_width(), 0);
    EXPECT_EQ(Screen::get_dpi(), m_Screen.GetDPI());

    // Without a screen manager the sizes read 0 and the settings go nowhere.
    SetScreenManager(nullptr);
    EXPECT_EQ(Screen::get_width(), 0);
    EXPECT_EQ(Screen::get_dpi(), 0.0f);
    Screen::set_autorotateToPortrait(true);
    Screen::set_orientation(ScreenOrientation::LandscapeLeft);
}

TEST_F(ScreenScriptTest, EachAutorotationSetterTouchesOnlyItsBit)
{
    Screen::set_autorotateToPortrait(true);
    Screen::set_autorotateToPortraitUpsideDown(true);
    Screen::set_autorotateToLandscapeLeft(true);
    Screen::set_autorotateToLandscapeRight(true);
    EXPECT_EQ(m_Screen.GetAllowedAutorotation(), 15);
    Screen::set_autorotateToLandscapeLeft(false);
    EXPECT_EQ(m_Screen.GetAllowedAutorotation(), 1 | 2 | 8);
    Screen::set_autorotateToLandscapeLeft(true);
    EXPECT_EQ(m_Screen.GetAllowedAutorotation(), 15);
    Screen::set_autorotateToPortrait(false);
    Screen::set_autorotateToPortraitUpsideDown(false);
    EXPECT_EQ(m_Screen.GetAllowedAutorotation(), 4 | 8);
}

TEST_F(ScreenScriptTest, OrientationAndSleepRequestsReachTheDevice)
{
    Screen::set_orientation(ScreenOrientation::LandscapeRight);
    EXPECT_EQ(m_Screen.GetRequestedOrientation(), 4);
    EXPECT_EQ(RequestedOrientationEntry(), 4);
    EXPECT_TRUE(OrientationRequestPendingEntry());
    Screen::set_orientation(ScreenOrientation::AutoRotation);
    EXPECT_TRUE(AutorotationEnabledEntry());

    Screen::set_sleepTimeout(-1);
    EXPECT_EQ(m_Screen.GetSleepTimeout(), -1);
    Screen::set_sleepTimeout(30);
    EXPECT_NE(m_Screen.GetSleepTimeout(), -1);
}
} // namespace
