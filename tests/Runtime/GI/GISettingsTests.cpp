#include "Runtime/GI/GISettings.h"
#include "Runtime/GI/SharedLightmapSettingsData.h"

#include <gtest/gtest.h>

namespace
{
struct RealtimeCase
{
    std::uint8_t realtime, baked;
    std::int32_t environmentMode;
    bool usesRealtime;
};

class GISettingsRealtime : public testing::TestWithParam<RealtimeCase>
{
};

TEST_P(GISettingsRealtime, FollowsTheLightmapSwitchesAndTheEnvironmentMode)
{
    GISettings settings;
    settings.m_EnableRealtimeLightmaps = GetParam().realtime;
    settings.m_EnableBakedLightmaps = GetParam().baked;
    settings.m_EnvironmentLightingMode = GetParam().environmentMode;
    EXPECT_EQ(settings.UsesRealtimeGI(), GetParam().usesRealtime);
}

INSTANTIATE_TEST_SUITE_P(Switches, GISettingsRealtime,
                         testing::Values(RealtimeCase{0, 0, 0, false}, RealtimeCase{0, 1, 0, false},
                                         RealtimeCase{1, 1, 0, true}, RealtimeCase{1, 1, 1, false},
                                         RealtimeCase{1, 0, 1, true}));

TEST(GISettings, DefaultsAreUnitScalesAndBothLightmapKinds)
{
    GISettings settings;
    settings.m_BounceScale = 3.0f;
    settings.m_EnableBakedLightmaps = 0;
    settings.SetDefaults();
    EXPECT_EQ(settings.m_BounceScale, 1.0f);
    EXPECT_EQ(settings.m_TemporalCoherenceThreshold, 1.0f);
    EXPECT_EQ(settings.m_EnableBakedLightmaps, 1);
    EXPECT_EQ(settings.m_EnableRealtimeLightmaps, 1);
}

TEST(SharedLightmapSettingsData, CopiesDuplicateTheArraysAndKeepEmptyOnesNull)
{
    auto* data = new SharedLightmapSettingsData();
    const LightmapTextureIds ids[2] = {{1, 2, 3}, {4, 5, 6}};
    data->SetLightmaps(ids, 2);
    data->hasShadowMask = 1;
    auto* copy = new SharedLightmapSettingsData(*data);
    data->Release();
    EXPECT_EQ(copy->RefCount(), 1);
    EXPECT_EQ(copy->hasShadowMask, 1);
    ASSERT_EQ(copy->LightmapCount(), 2);
    EXPECT_EQ(copy->Lightmaps()[1].shadowMask, 6);
    EXPECT_EQ(copy->RealtimeLightmaps(), nullptr);
    EXPECT_EQ(copy->RealtimeLightmapCount(), 0);

    auto* none = new SharedLightmapSettingsData();
    none->SetLightmaps(ids, 0);
    auto* empty = new SharedLightmapSettingsData(*none);
    none->Release();
    EXPECT_EQ(empty->Lightmaps(), nullptr);
    EXPECT_EQ(empty->LightmapCount(), 0);
    empty->Release();
    copy->Release();
}
} // namespace
