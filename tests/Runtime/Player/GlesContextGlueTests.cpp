#include "Runtime/Player/GlesContextGlue.h"

#include "Platform/GL/GlContext.h"
#include "Platform/GL/RenderingApiChoice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Player/VeltaFrameStats.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
int s_Presents = 0;
bool s_StatsZero = false;
int s_InitRenderings = 0;

class GlesContextGlueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Presents = 0;
        s_InitRenderings = 0;
        ResetRenderingApiSelection();
        const int list[] = {apiOpenGLES2};
        ASSERT_TRUE(SelectRenderingApi(list, 1));
    }
    void TearDown() override
    {
        SetGlesShellServices(GlesShellServices());
        GlContext::ClearCurrent();
        ResetRenderingApiSelection();
    }
};
} // namespace

TEST_F(GlesContextGlueTest, WithoutAMainDisplayTheChosenContextServes)
{
    ASSERT_TRUE(GlesInitContext());
    EXPECT_EQ(GlesCreatedContext(), ShellGlesContext());
    EXPECT_EQ(GlesCurrentContext(), ShellGlesContext());
    GlesReleaseContext();
    EXPECT_EQ(GlesCurrentContext(), nullptr);
    GlesAcquireMainContext();
    EXPECT_EQ(GlesCurrentContext(), ShellGlesContext());
    EXPECT_TRUE(GlesIsDeviceUsable());
    bool needsReset = true;
    EXPECT_TRUE(GlesTryRecover(&needsReset));
    EXPECT_FALSE(needsReset);
}

TEST_F(GlesContextGlueTest, ShellSetsUpTheMainDisplayAndPresents)
{
    static std::shared_ptr<GlContext> mainContext;
    mainContext = GlContext::Create(ShellGlesContext()->Display(), 2, ShellGlesContext());
    GlesShellServices services;
    services.initRendering = [] { ++s_InitRenderings; };
    services.mainDisplayContext = [] { return mainContext.get(); };
    services.presentFrame = [](const VeltaFrameStats& stats)
    {
        ++s_Presents;
        const VeltaFrameStats zero;
        s_StatsZero = std::memcmp(&stats, &zero, sizeof stats) == 0;
    };
    SetGlesShellServices(services);
    ASSERT_TRUE(GlesInitContext());
    EXPECT_EQ(s_InitRenderings, 1);
    EXPECT_EQ(GlesCurrentContext(), mainContext.get());
    EXPECT_EQ(GlesCreatedContext(), ShellGlesContext());
    GlesPresent();
    EXPECT_EQ(s_Presents, 1);
    EXPECT_TRUE(s_StatsZero);
    const GlesWindowContextRecord& record = GlesWindowContext();
    EXPECT_TRUE(record.filled);
    EXPECT_EQ(record.context, mainContext.get());
    EXPECT_FALSE(record.linearColor);
    GlesDestroyWindowContext();
    EXPECT_FALSE(GlesWindowContext().linearColor);
    GlContext::ClearCurrent();
    mainContext.reset();
}

TEST(GlesPresentStatsTest, TheDevicesFrameFillsAllButTheTimingCounters)
{
    GfxDeviceStats device;
    device.SetScreenStats(640, 480, 4, 4, 1);
    device.AddDraw(12, 24, 36);
    device.AddDraw(2, 4, 6);
    device.CountSetPassCall();
    const VeltaFrameStats stats = FrameStatsOfDevice(&device);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(stats.counters[i], 0u) << i;
    EXPECT_EQ(stats.values0[0], 0);
    EXPECT_EQ(stats.values0[1], 2) << "draw calls";
    EXPECT_EQ(stats.values1[0], 2) << "batches";
    EXPECT_EQ(stats.values1[1], 14) << "triangles";
    EXPECT_EQ(stats.values1[2], 28) << "vertices";
    EXPECT_EQ(stats.values2[0], 42) << "indices";
    EXPECT_EQ(stats.values2[5], 1) << "set-pass calls";
    EXPECT_EQ(stats.values2[6], 640);
    EXPECT_EQ(stats.values2[7], 480);
    const VeltaFrameStats none = FrameStatsOfDevice(nullptr);
    const VeltaFrameStats zero;
    EXPECT_EQ(std::memcmp(&none, &zero, sizeof none), 0);
}

TEST_F(GlesContextGlueTest, NoContextAtAllIsAFailedInit)
{
    ResetRenderingApiSelection();
    EXPECT_FALSE(GlesInitContext());
    EXPECT_EQ(GlesCreatedContext(), nullptr);
}
