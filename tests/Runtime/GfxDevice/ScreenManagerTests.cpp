#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Player/PlayerSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A platform screen of 1024 x 768 at 30 Hz that records what the base asks of it.
class TestScreen : public ScreenManager
{
public:
    int GetWidth() const override { return 1024; }
    int GetHeight() const override { return 768; }
    ScreenResolution GetCurrentResolution() const override { return {1024, 768, 30}; }
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override
    {
        applied.push_back({width, height, refreshRate});
        appliedFullscreen.push_back(fullscreen);
        return true;
    }
    bool GetShowCursor() const override { return showCursorWish; }
    void SetShowCursor(bool visible) override { cursorShown.push_back(visible); }
    int GetCursorLockMode() const override { return lockMode; }
    void SetCursorLockMode(int mode) override { lockMode = mode; }

    std::vector<ScreenResolution> applied;
    std::vector<bool> appliedFullscreen;
    std::vector<bool> cursorShown;
    bool showCursorWish = true;
    int lockMode = 0;
};

class TestPlayerSettings : public PlayerSettings
{
public:
    TestPlayerSettings() : PlayerSettings(kMemDefault, kCreateObjectDefault) {}
    ~TestPlayerSettings() override = default;
};

TEST(ScreenManager, NothingPendingAppliesNothing)
{
    TestScreen screen;
    EXPECT_FALSE(screen.ApplyPendingResolution());
    EXPECT_TRUE(screen.applied.empty());
}

TEST(ScreenManager, UnsetValuesOfARequestComeFromTheCurrentScreen)
{
    TestScreen screen;
    screen.RequestResolution(800, -1, -1, -1);
    EXPECT_TRUE(screen.ApplyPendingResolution());
    ASSERT_EQ(screen.applied.size(), 1u);
    EXPECT_EQ(screen.applied[0].width, 800);
    EXPECT_EQ(screen.applied[0].height, 768);
    EXPECT_EQ(screen.applied[0].refreshRate, 30);
    EXPECT_FALSE(screen.appliedFullscreen[0]);
    EXPECT_FALSE(screen.HasPendingResolution());
    EXPECT_FALSE(screen.ApplyPendingResolution());
}

TEST(ScreenManager, PendingFullscreenOneIsFullscreenAnyOtherValueWindowed)
{
    struct Case
    {
        int pending;
        bool applied;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{0, false}})
    {
        TestScreen screen;
        screen.RequestResolution(-1, -1, c.pending, -1);
        screen.ApplyPendingResolution();
        ASSERT_EQ(screen.appliedFullscreen.size(), 1u);
        EXPECT_EQ(screen.appliedFullscreen[0], c.applied) << c.pending;
    }
}

TEST(ScreenManager, ALaterRequestReplacesAllFourValues)
{
    TestScreen screen;
    screen.RequestResolution(640, 480, 1, 60);
    screen.RequestResolution(320, -1, -1, -1);
    screen.ApplyPendingResolution();
    EXPECT_EQ(screen.applied[0].width, 320);
    EXPECT_EQ(screen.applied[0].height, 768);
    EXPECT_EQ(screen.applied[0].refreshRate, 30);
}

TEST(ScreenManager, ReapplyRequestsThePendingOrCurrentValues)
{
    TestScreen screen;
    screen.RequestResolution(-1, 600, -1, -1);
    screen.ReapplyResolution();
    screen.ApplyPendingResolution();
    EXPECT_EQ(screen.applied[0].width, 1024);
    EXPECT_EQ(screen.applied[0].height, 600);
    EXPECT_EQ(screen.applied[0].refreshRate, 30);
}

int g_RotationAttempts = 0;

TEST(ScreenManager, AutorotationChangesAskTheShellEachTime)
{
    g_RotationAttempts = 0;
    SetScreenRotationHook([] { ++g_RotationAttempts; });
    TestScreen screen;
    const int before = g_RotationAttempts;
    const int mask = screen.GetAllowedAutorotation();
    screen.SetAllowedAutorotation(kAutorotateToLandscapeLeft, true);
    EXPECT_EQ(screen.GetAllowedAutorotation(), mask | 4);
    screen.SetAllowedAutorotation(kAutorotateToLandscapeLeft, false);
    EXPECT_EQ(screen.GetAllowedAutorotation(), mask);
    EXPECT_EQ(g_RotationAttempts, before + 2);
    SetScreenRotationHook(nullptr);
}

TEST(ScreenManager, DefaultOrientationSettingsMapToOrientations)
{
    const int expected[] = {1, 2, 4, 3};
    for (int setting = 0; setting < 4; ++setting)
    {
        TestScreen screen;
        screen.ApplyDefaultOrientation(setting);
        EXPECT_EQ(screen.GetRequestedOrientation(), expected[setting]) << setting;
    }
    for (int setting : {4, 7, -1})
    {
        TestScreen screen;
        screen.ApplyDefaultOrientation(setting);
        EXPECT_EQ(screen.GetRequestedOrientation(), 0) << setting;
    }
}

TEST(ScreenManager, OrientationSettingsBecomeTheAutorotationMask)
{
    TestPlayerSettings settings;
    settings.allowedAutorotateToPortrait = true;
    settings.allowedAutorotateToPortraitUpsideDown = false;
    settings.allowedAutorotateToLandscapeRight = true;
    settings.allowedAutorotateToLandscapeLeft = false;
    SetManagerInSlot(kPlayerSettingsSlot, &settings);
    TestScreen screen;
    screen.ApplyOrientationSettings();
    SetManagerInSlot(kPlayerSettingsSlot, nullptr);
    EXPECT_EQ(screen.GetAllowedAutorotation(), kAutorotateToPortrait | kAutorotateToLandscapeRight);
}

TEST(ScreenManager, FocusShowsTheCursorOnlyWhenWantedAndNotLocked)
{
    struct Case
    {
        bool wish;
        int lockMode;
        bool shown;
    };
    const Case cases[] = {{true, 1, false}, {true, 0, true}, {false, 0, false}};
    for (const Case& c : cases)
    {
        TestScreen screen;
        screen.showCursorWish = c.wish;
        screen.lockMode = c.lockMode;
        screen.SetIsFocused(true);
        EXPECT_TRUE(screen.GetIsFocused());
        ASSERT_EQ(screen.cursorShown.size(), 1u);
        EXPECT_EQ(screen.cursorShown[0], c.shown) << c.wish << c.lockMode;
    }
}

TEST(ScreenManager, DisallowingTheCursorLockUnlocksIt)
{
    TestScreen screen;
    screen.lockMode = 1;
    screen.SetAllowCursorLock(true);
    EXPECT_EQ(screen.lockMode, 1);
    screen.SetAllowCursorLock(false);
    EXPECT_FALSE(screen.GetAllowCursorLock());
    EXPECT_EQ(screen.lockMode, 0);
}

TEST(ScreenManager, BaseDefaults)
{
    TestScreen screen;
    EXPECT_FALSE(screen.IsFullscreen());
    EXPECT_FALSE(screen.IsStereoEnabled());
    EXPECT_FALSE(screen.GetIsFocused());
    EXPECT_EQ(screen.GetScreenOrientation(), kPortrait);
    EXPECT_EQ(screen.GetAllowedAutorotation(), 0);
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    EXPECT_EQ(screen.GetDPI(), 0.0f);
    EXPECT_TRUE(screen.GetSupportedResolutions().empty());
    EXPECT_EQ(screen.GetCurrentResolutionEntry().refreshRate, 30);
    screen.SetScreenOrientation(kLandscapeLeft);
    EXPECT_EQ(screen.GetScreenOrientation(), kLandscapeLeft);
}
} // namespace
