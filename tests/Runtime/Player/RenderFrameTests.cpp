#include "Runtime/Player/RenderFrame.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecreateCallbacks.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Events;

// Records what the frame renderer asks of the device.
class RecordingDevice : public GfxDeviceNull
{
public:
    bool IsDeviceUsable() const override { return usable; }
    bool TryRecoverDevice() override
    {
        g_Events.push_back("recover");
        if (recoveriesUntilUsable == 0)
            return false;
        if (--recoveriesUntilUsable == 0)
            usable = true;
        return true;
    }
    int CanStartFrame() const override { return canStart; }
    void OpenFrame() override
    {
        SetInsideFrame(true);
        g_Events.push_back("open");
    }
    void CloseFrame() override
    {
        SetInsideFrame(false);
        g_Events.push_back("close");
    }
    int SetTargetDisplay(int display) override
    {
        g_Events.push_back("display " + std::to_string(display));
        return 0;
    }
    bool GetLinearToSrgbWrite() const override { return linearToSrgb; }
    void SetLinearToSrgbWrite(bool enabled) override { linearToSrgb = enabled; }
    void PresentBackBufferWithArg(int) override { g_Events.push_back("present"); }

    bool usable = true;
    int recoveriesUntilUsable = 0;
    int canStart = 1;
    bool linearToSrgb = true;
};

class RecordingRenderManager : public RenderManager
{
public:
    void RenderOffscreenCameras() override { g_Events.push_back("offscreen"); }
    void RenderOnscreenCameras(int display) override
    {
        g_Events.push_back("onscreen " + std::to_string(display));
    }
    void NotifyCamerasNotRendered() override { g_Events.push_back("not rendered"); }
    void UpdateForScreenSize() override {}
};

bool g_LinearToSrgbDuringGui = true;

void RecordGuiHook(int display)
{
    g_LinearToSrgbDuringGui = static_cast<RecordingDevice*>(GetGfxDevicePointer())->linearToSrgb;
    g_Events.push_back("gui " + std::to_string(display));
}

class RenderFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::copy(std::begin(PlayerLoopSlotTable), std::end(PlayerLoopSlotTable), m_Saved.begin());
        m_SavedState = GetPlayerFrameState();
        m_SavedBatchMode = IsBatchMode();
        SetBatchMode(false);
        GetPlayerFrameState() = PlayerFrameState();
        SetGfxDevice(&m_Device);
        SetRenderManager(&m_RenderManager);
        g_Events.clear();
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        SetRenderManager(nullptr);
        ReleaseScreenManager();
        GetIPhoneScreenState() = IPhoneScreenState();
        SetBatchMode(m_SavedBatchMode);
        GetPlayerFrameState() = m_SavedState;
        std::copy(m_Saved.begin(), m_Saved.end(), std::begin(PlayerLoopSlotTable));
    }

    RecordingDevice m_Device;
    RecordingRenderManager m_RenderManager;

private:
    std::array<PlayerLoopFunction, kPlayerLoopSlotCount> m_Saved{};
    PlayerFrameState m_SavedState;
    bool m_SavedBatchMode = false;
};

TEST_F(RenderFrameTest, RendersTheMainDisplayAndLeavesTheFrameOpen)
{
    SetDisplayRenderHook(kRenderHookDisplayGui, &RecordGuiHook);
    GetPlayerFrameState().frameOpen = false;
    RenderFrame(false);
    const std::vector<std::string> expected = {"offscreen", "open", "display 0", "onscreen 0",
                                               "gui 0"};
    EXPECT_EQ(g_Events, expected);
    EXPECT_TRUE(GetPlayerFrameState().frameOpen);
    EXPECT_TRUE(m_Device.IsInsideFrame());
    // The overlays are written without sRGB conversion, which is restored afterwards.
    EXPECT_FALSE(g_LinearToSrgbDuringGui);
    EXPECT_TRUE(m_Device.linearToSrgb);
}

TEST_F(RenderFrameTest, PresentNowClosesAndPresents)
{
    RenderFrame(true);
    ASSERT_GE(g_Events.size(), 2u);
    EXPECT_EQ(g_Events[g_Events.size() - 2], "close");
    EXPECT_EQ(g_Events.back(), "present");
    EXPECT_FALSE(GetPlayerFrameState().frameOpen);
}

TEST_F(RenderFrameTest, LostDeviceRecoveredOnTheSecondTryRendersNormally)
{
    m_Device.usable = false;
    m_Device.recoveriesUntilUsable = 2;
    RenderFrame(false);
    EXPECT_EQ(std::count(g_Events.begin(), g_Events.end(), "recover"), 2);
    EXPECT_NE(std::find(g_Events.begin(), g_Events.end(), "onscreen 0"), g_Events.end());
}

TEST_F(RenderFrameTest, LostDeviceSkipsTheFrame)
{
    m_Device.usable = false;
    GetPlayerFrameState().frameOpen = false;
    ScopedLogCapture capture;
    RenderFrame(false);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message,
              "Skipped rendering frame because GfxDevice is in invalid state (device lost)");
    EXPECT_FALSE(GetPlayerFrameState().frameOpen);
    EXPECT_EQ(std::find(g_Events.begin(), g_Events.end(), "open"), g_Events.end());
}

struct PresentCase
{
    int canStart;
    bool presentRequested;
    bool presents;
};

TEST_F(RenderFrameTest, PresentIfDueByTheDeviceAnswer)
{
    const PresentCase cases[] = {
        {1, false, true}, {1, true, true}, {0, true, true}, {0, false, false}, {-1, true, false},
    };
    for (const PresentCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.canStart << " " << c.presentRequested);
        g_Events.clear();
        GetPlayerFrameState().presentRequested = c.presentRequested;
        PresentIfDue(c.canStart);
        EXPECT_EQ(!g_Events.empty(), c.presents);
        EXPECT_FALSE(GetPlayerFrameState().presentRequested);
    }
}

TEST_F(RenderFrameTest, ResolutionChangeMakesTheNextPresentStepPresent)
{
    InitializeScreenManager();
    GetScreenManagerPointer()->RequestResolution(640, 480, true, 60);
    GetPlayerFrameState().presentRequested = false;
    ApplyRequestedResolutionStep();
    EXPECT_FALSE(GetPlayerFrameState().frameOpen);
    m_Device.canStart = 0;
    PresentStep();
    EXPECT_EQ(g_Events, std::vector<std::string>{"present"});
}

TEST_F(RenderFrameTest, BatchModeNeitherPresentsNorLatePresents)
{
    SetBatchMode(true);
    m_Device.canStart = 0;
    GetPlayerFrameState().frameOpen = true;
    PresentStep();
    LatePresent();
    EXPECT_TRUE(g_Events.empty());
}

TEST_F(RenderFrameTest, LatePresentPresentsAnOpenFrameTheDeviceCannotFollow)
{
    m_Device.canStart = 0;
    GetPlayerFrameState().frameOpen = true;
    LatePresent();
    EXPECT_EQ(g_Events, std::vector<std::string>{"present"});
    g_Events.clear();
    LatePresent();
    EXPECT_TRUE(g_Events.empty());
}

TEST_F(RenderFrameTest, WithoutDeviceNothingRendersOrPresents)
{
    SetGfxDevice(nullptr);
    GetPlayerFrameState().frameOpen = false;
    RenderFrame(true);
    PresentIfDue(1);
    EXPECT_FALSE(GetPlayerFrameState().frameOpen);
    EXPECT_TRUE(g_Events.empty());
}
} // namespace

namespace
{
int g_RecreatedCount = 0;
void CountRecreation()
{
    ++g_RecreatedCount;
}
} // namespace

TEST_F(RenderFrameTest, ADeviceGotBackTellsTheModulesWithDeviceObjects)
{
    GetGfxDeviceRecreateCallbacks().Register(&CountRecreation);
    g_RecreatedCount = 0;
    RenderFrame(false);
    EXPECT_EQ(g_RecreatedCount, 0);
    m_Device.usable = false;
    m_Device.recoveriesUntilUsable = 2;
    RenderFrame(false);
    GetGfxDeviceRecreateCallbacks().Unregister(&CountRecreation);
    EXPECT_EQ(g_RecreatedCount, 1);
}
