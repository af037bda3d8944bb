#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <gtest/gtest.h>

namespace
{
TEST(GfxDeviceStats, StartsWithASmallScreenOfFourBytesPerPixel)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.GetScreenWidth(), 64);
    EXPECT_EQ(stats.GetScreenHeight(), 64);
    EXPECT_EQ(stats.GetScreenBytes(), 49152);
    EXPECT_EQ(stats.GetDrawStats().drawCalls, 0);
}

TEST(GfxDeviceStats, NegativeBytesPerPixelKeepTheOldValue)
{
    GfxDeviceStats stats;
    stats.SetScreenStats(1920, 1080, 4, 4, -1);
    EXPECT_EQ(stats.GetBytesPerPixel(2), 4);
    EXPECT_EQ(stats.GetScreenBytes(), 24883200);
    stats.SetScreenStats(10, 10, -1, 2, 0);
    EXPECT_EQ(stats.GetBytesPerPixel(0), 4);
    EXPECT_EQ(stats.GetScreenBytes(), 10 * 10 * 6);
}

TEST(GfxDeviceStats, TimedRenderingAccumulatesAndSurvivesACounterReset)
{
    GfxDeviceStats stats;
    stats.BeginTiming(10.0);
    EXPECT_TRUE(stats.IsTiming());
    stats.EndTiming(10.0015);
    stats.BeginTiming(20.0);
    stats.EndTiming(20.0015);
    EXPECT_FALSE(stats.IsTiming());
    EXPECT_NEAR(stats.GetRenderTime(), 0.003f, 1e-7f);
    stats.AddDraw(3, 1, 3);
    stats.ResetFrame();
    EXPECT_EQ(stats.GetDrawStats().drawCalls, 0);
    EXPECT_NEAR(stats.GetRenderTime(), 0.003f, 1e-7f);
}

TEST(GfxDeviceStats, RestoringASavedBlockDropsTheDrawsSinceTheSave)
{
    GfxDeviceStats current, saved;
    current.AddDraw(30, 10, 30);
    current.CountSetPassCall();
    saved.CopyFrom(current);
    current.AddDraw(6, 2, 6);
    current.CountSetPassCall();
    EXPECT_EQ(current.GetDrawStats().drawCalls, 2);
    current.CopyFrom(saved);
    EXPECT_EQ(current.GetDrawStats().drawCalls, 1);
    EXPECT_EQ(current.GetDrawStats().batches, 1);
    EXPECT_EQ(current.GetDrawStats().vertices, 10);
    EXPECT_EQ(current.GetDrawStats().setPassCalls, 1);
}

TEST(GfxDeviceStats, ClearEmptiesTheFrameTotalsAndTheRenderTime)
{
    GfxDeviceStats stats;
    stats.GetDrawStats().frameTotals[1] = 7;
    stats.AddDraw(1, 1, 1);
    stats.BeginTiming(0.0);
    stats.EndTiming(0.5);
    stats.Clear();
    EXPECT_EQ(stats.GetDrawStats().frameTotals[1], 0u);
    EXPECT_EQ(stats.GetRenderTime(), 0.0f);
    EXPECT_EQ(stats.GetDrawStats().drawCalls, 1);
}
} // namespace
