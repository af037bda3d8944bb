#include "Runtime/GI/LightmapSettings.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/GI/IEnlighten.h"
#include "Runtime/GI/SharedLightmapSettingsData.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Terrain/ITerrainManager.h"
#include "tests/Runtime/GI/LightmapSettingsTestModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kSceneA = 11, kSceneB = 22, kSceneC = 33;

std::vector<LightmapData> Lightmaps(int count, std::int32_t firstId)
{
    std::vector<LightmapData> lightmaps;
    for (int i = 0; i < count; ++i)
        lightmaps.push_back({firstId + i, 0, 0});
    return lightmaps;
}

// A GI mapping of one system with the given renderers, in one atlas.
EnlightenSceneMapping OneSystem(std::vector<std::int32_t> renderers)
{
    EnlightenSceneMapping mapping;
    EnlightenSystemInformation system;
    system.rendererSize = std::int32_t(renderers.size());
    mapping.m_Systems.push_back(system);
    for (std::int32_t id : renderers)
    {
        EnlightenRendererInformation information;
        information.renderer = id;
        mapping.m_Renderers.push_back(information);
    }
    mapping.m_SystemAtlases.push_back({64, {}, 0});
    mapping.BuildRendererIndex();
    return mapping;
}

struct RecordingTerrain : ITerrainManager
{
    void OffsetSceneLightmapIndices(std::int32_t scene, std::int32_t lightmaps,
                                    std::int32_t atlases) override
    {
        calls.push_back("offset " + std::to_string(scene) + " " + std::to_string(lightmaps) + " " +
                        std::to_string(atlases));
    }
    void ShiftLightmapIndices(const LightmapIndexShift& l, const LightmapIndexShift& a) override
    {
        calls.push_back("shift " + std::to_string(l.low) + " " + std::to_string(l.high) + " " +
                        std::to_string(a.low) + " " + std::to_string(a.high));
    }
    std::vector<std::string> calls;
};

struct RecordingEnlighten : IEnlighten
{
    void OnSceneLoaded(std::int32_t scene) override { calls.push_back("loaded " + std::to_string(scene)); }
    void UpdateSceneData(const char* folder) override { calls.push_back(std::string("update '") + folder + "'"); }
    std::vector<std::string> calls;
};

class LightmapSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartLightmapSettingsModel();
        m_Active = Make();
        SetManagerInSlot(kLightmapSettingsSlot, m_Active);
        SetITerrainManagerInterface(&m_Terrain);
        SetIEnlightenInterface(&m_Enlighten);
    }
    void TearDown() override
    {
        SetITerrainManagerInterface(nullptr);
        SetIEnlightenInterface(nullptr);
        SetManagerInSlot(kLightmapSettingsSlot, nullptr);
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        CleanupObjectModel();
    }

    LightmapSettings* Make()
    {
        LightmapSettings* settings = ProduceLightmapSettings();
        m_Objects.push_back(settings);
        return settings;
    }

    // Scene A (3 lightmaps, 2 renderers in one system) loaded alone, then B (2 lightmaps, one
    // system) and C (1 lightmap) additively.
    void LoadThreeScenes()
    {
        m_Active->AppendLightmaps(kSceneA, Lightmaps(3, 100));
        m_Active->m_EnlightenSceneMapping = OneSystem({1, 2});
        OnSceneLoadedForLightmaps(kSceneA, nullptr, 0);
        LightmapSettings* b = Make();
        b->m_Lightmaps = Lightmaps(2, 200);
        b->m_EnlightenSceneMapping = OneSystem({3});
        OnSceneLoadedForLightmaps(kSceneB, b, 1);
        LightmapSettings* c = Make();
        c->m_Lightmaps = Lightmaps(1, 300);
        OnSceneLoadedForLightmaps(kSceneC, c, 5);
    }

    LightmapSettings* m_Active = nullptr;
    std::vector<Object*> m_Objects;
    RecordingTerrain m_Terrain;
    RecordingEnlighten m_Enlighten;
};
} // namespace

TEST_F(LightmapSettingsTest, AdditiveLoadsAppendLightmapsAndGIWithTheirRanges)
{
    LoadThreeScenes();
    ASSERT_EQ(m_Active->m_Lightmaps.size(), 6u);
    EXPECT_EQ(m_Active->m_Lightmaps[3].m_Lightmap, 200);
    const LightmapSceneRanges& ranges = m_Active->m_LightmapSceneRanges;
    ASSERT_EQ(ranges.size(), 3u);
    EXPECT_EQ(ranges[1].sceneHandle, kSceneB);
    EXPECT_EQ(ranges[1].first, 3);
    EXPECT_EQ(ranges[2].first, 5);
    ASSERT_EQ(m_Active->m_EnlightenSceneMapping.SceneRanges().size(), 2u);
    EXPECT_EQ(m_Active->m_EnlightenSceneMapping.m_Systems[1].rendererIndex, 2);
    // Terrains of B move past A's 3 lightmaps and 1 atlas, those of C past 5 and 2.
    EXPECT_EQ(m_Terrain.calls, (std::vector<std::string>{"offset 22 3 1", "offset 33 5 2"}));
    EXPECT_EQ(m_Enlighten.calls, (std::vector<std::string>{"loaded 11", "loaded 22", "loaded 33"}));
}

TEST_F(LightmapSettingsTest, UnloadingAMiddleSceneShiftsWhatFollowsAndTheLastShiftsNothing)
{
    LoadThreeScenes();
    m_Terrain.calls.clear();
    const auto middle = OnSceneUnloadedForLightmaps(kSceneB);
    EXPECT_EQ(middle.first.low, 5u); // B held lightmaps 3 and 4
    EXPECT_EQ(middle.first.high, -2);
    EXPECT_EQ(middle.second.low, 0xFFFFFFFFu); // B's system was the last
    EXPECT_EQ(m_Active->m_Lightmaps.size(), 4u);
    EXPECT_EQ(m_Active->m_LightmapSceneRanges[1].first, 3);
    EXPECT_EQ(m_Enlighten.calls.back(), "update ''");

    const auto last = OnSceneUnloadedForLightmaps(kSceneC);
    EXPECT_FALSE(last.first.Moves());
    EXPECT_FALSE(last.second.Moves());
    const auto unknown = OnSceneUnloadedForLightmaps(999);
    EXPECT_FALSE(unknown.first.Moves());
    EXPECT_EQ(m_Terrain.calls, (std::vector<std::string>{"shift 5 -2 4294967295 0"}));
}

TEST(LightmapIndexWord, ShiftsOnlyIndicesAtOrAboveTheLowValueAndNeverTheMarkers)
{
    const LightmapIndexShift lightmaps{5, -3};
    const LightmapIndexShift atlases{1, -1};
    struct Case
    {
        std::uint16_t staticIndex, dynamicIndex, staticAfter, dynamicAfter;
    };
    const Case cases[] = {
        {5, 1, 2, 0}, {4, 0, 4, 0}, {9, 3, 6, 2}, {0xFFFE, 0xFFFF, 0xFFFE, 0xFFFF}, {0xFFFF, 0xFFFE, 0xFFFF, 0xFFFE},
    };
    for (const Case& c : cases)
    {
        const std::uint32_t after =
            ShiftLightmapIndexWord(c.staticIndex | (std::uint32_t(c.dynamicIndex) << 16), lightmaps, atlases);
        EXPECT_EQ(after & 0xFFFF, c.staticAfter) << c.staticIndex;
        EXPECT_EQ(after >> 16, c.dynamicAfter) << c.dynamicIndex;
    }
    EXPECT_EQ(ShiftLightmapIndexWord(0x00070007u, LightmapIndexShift(), LightmapIndexShift()),
              0x00070007u);
}

TEST_F(LightmapSettingsTest, AppendingPastTheLimitIsRefusedAndZeroAppendsNothing)
{
    m_Active->AppendLightmaps(kSceneA, {});
    EXPECT_TRUE(m_Active->m_LightmapSceneRanges.empty());

    m_Active->AppendLightmaps(kSceneA, Lightmaps(LightmapSettings::kMaxLightmaps - 1, 0));
    m_Active->AppendLightmaps(kSceneB, Lightmaps(1, 0));
    EXPECT_EQ(m_Active->m_Lightmaps.size(), std::size_t(LightmapSettings::kMaxLightmaps));
    ScopedLogCapture capture;
    m_Active->AppendLightmaps(kSceneC, Lightmaps(1, 0));
    EXPECT_TRUE(capture.Contains(
        "Can't append 1 lightmaps, since that would exceed the 65533 lightmaps limit. "));
    EXPECT_EQ(m_Active->m_LightmapSceneRanges.size(), 2u);
}

TEST_F(LightmapSettingsTest, ADifferentLoadedModeWarnsAndKeepsTheCurrentOne)
{
    LightmapSettings* loaded = Make();
    loaded->m_Lightmaps = Lightmaps(1, 5);
    loaded->SetLightmapsMode(0);
    ScopedLogCapture capture;
    OnSceneLoadedForLightmaps(kSceneB, loaded, 1);
    EXPECT_TRUE(capture.Contains("The loaded level has a different lightmaps mode than the current "
                                 "one. Current: Directional. Loaded: Non-Directional. Will use: "
                                 "Directional."));
    EXPECT_EQ(m_Active->GetLightmapsMode(), 1);
}

TEST_F(LightmapSettingsTest, AHeldSnapshotIsCopiedBeforeItChanges)
{
    SharedLightmapSettingsData* held = m_Active->AcquireSharedData();
    m_Active->SetLightmapsMode(0);
    EXPECT_EQ(held->lightmapsMode, 1);
    EXPECT_EQ(held->RefCount(), 1);
    EXPECT_EQ(m_Active->GetLightmapsMode(), 0);
    EXPECT_NE(&m_Active->GetSharedData(), held);
    held->Release();
    const SharedLightmapSettingsData* own = &m_Active->GetSharedData();
    m_Active->SetLightmapsMode(1); // unshared: changed in place
    EXPECT_EQ(&m_Active->GetSharedData(), own);
}

TEST_F(LightmapSettingsTest, GISettingsComeFromTheActiveManagerOrTheDefaults)
{
    m_Active->m_GISettings.m_AlbedoBoost = 3.0f;
    EXPECT_EQ(GetGISettings().m_AlbedoBoost, 3.0f);
    SetManagerInSlot(kLightmapSettingsSlot, nullptr);
    EXPECT_EQ(GetGISettings().m_AlbedoBoost, 1.0f);
}
