#include "Runtime/GI/EnlightenSceneMapping.h"

#include <gtest/gtest.h>

namespace
{
Hash128 HashOf(std::uint8_t value)
{
    Hash128 hash;
    hash.bytes[0] = value;
    return hash;
}

// A scene's mapping: renderers with the given instance ids, systems of the given renderer
// counts each in its own atlas unless atlases says otherwise. System i has input hash
// hashBase + i.
EnlightenSceneMapping SceneMapping(const std::vector<std::int32_t>& renderers,
                                   const std::vector<std::int32_t>& systemSizes,
                                   const std::vector<std::int32_t>& systemAtlases,
                                   std::int32_t atlasCount, std::uint8_t hashBase)
{
    EnlightenSceneMapping mapping;
    std::int32_t rendererIndex = 0;
    for (std::size_t s = 0; s < systemSizes.size(); ++s)
    {
        EnlightenSystemInformation system;
        system.rendererIndex = rendererIndex;
        system.rendererSize = systemSizes[s];
        system.atlasIndex = systemAtlases[s];
        system.inputSystemHash = HashOf(std::uint8_t(hashBase + s));
        system.radiositySystemHash = HashOf(std::uint8_t(hashBase + 100 + s));
        for (std::int32_t r = 0; r < systemSizes[s]; ++r, ++rendererIndex)
        {
            EnlightenRendererInformation information;
            information.renderer = renderers[std::size_t(rendererIndex)];
            information.systemId = std::int32_t(s);
            information.instanceHash = HashOf(std::uint8_t(information.renderer));
            mapping.m_Renderers.push_back(information);
        }
        mapping.m_Systems.push_back(system);
    }
    for (std::int32_t a = 0; a < atlasCount; ++a)
        mapping.m_SystemAtlases.push_back({64, HashOf(std::uint8_t(200 + a)), 0});
    mapping.BuildRendererIndex();
    return mapping;
}

constexpr std::int32_t kSceneA = 11, kSceneB = 22;

class EnlightenSceneMappingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A: 3 renderers in 2 systems sharing atlas 0; B: 2 renderers, 1 system, 1 atlas.
        m_Mapping = SceneMapping({30, 10, 20}, {2, 1}, {0, 0}, 1, 0);
        m_Mapping.ResetSceneRanges(kSceneA);
        EnlightenSceneMapping b = SceneMapping({50, 40}, {2}, {0}, 1, 50);
        b.m_SystemAtlases[0].firstSystemId = 0;
        m_Mapping.Append(kSceneB, b);
    }

    EnlightenSceneMapping m_Mapping;
};

TEST_F(EnlightenSceneMappingTest, AppendRecordsTheSceneRangeAndRebasesWhatItAdds)
{
    ASSERT_EQ(m_Mapping.SceneRanges().size(), 2u);
    EXPECT_EQ(m_Mapping.SceneRanges()[0].first, 0);
    EXPECT_EQ(m_Mapping.SceneRanges()[0].count, 2);
    EXPECT_EQ(m_Mapping.SceneRanges()[1].sceneHandle, kSceneB);
    EXPECT_EQ(m_Mapping.SceneRanges()[1].first, 2);
    EXPECT_EQ(m_Mapping.SceneRanges()[1].count, 1);
    EXPECT_EQ(m_Mapping.m_Systems[2].rendererIndex, 3);
    EXPECT_EQ(m_Mapping.m_Systems[2].atlasIndex, 1);
    EXPECT_EQ(m_Mapping.m_Renderers[3].systemId, 2);
    EXPECT_EQ(m_Mapping.m_SystemAtlases[1].firstSystemId, 2);
}

TEST_F(EnlightenSceneMappingTest, LookupsGoThroughTheRendererIndexAndGiveNothingForTheAbsent)
{
    ASSERT_NE(m_Mapping.FindRendererInformation(40), nullptr);
    EXPECT_EQ(m_Mapping.FindRendererInformation(40)->systemId, 2);
    EXPECT_EQ(m_Mapping.FindRendererInformation(41), nullptr);
    EXPECT_EQ(m_Mapping.GetRendererInstanceHash(20), HashOf(20));
    EXPECT_TRUE(m_Mapping.GetRendererInstanceHash(99).IsZero());
    EXPECT_EQ(m_Mapping.GetRendererSystemHash(20), HashOf(1));
    EXPECT_EQ(m_Mapping.GetFirstRendererOfSystem(1)->renderer, 20);
    EXPECT_EQ(m_Mapping.GetFirstRendererOfSystem(3), nullptr);
    EXPECT_EQ(m_Mapping.GetFirstRendererOfSystem(-1), nullptr);
    EXPECT_EQ(m_Mapping.GetRendererCountOfSystem(2), 2);
    EXPECT_EQ(m_Mapping.GetRendererCountOfSystem(7), 0);
    EXPECT_EQ(m_Mapping.FindSystemByHash(HashOf(50)), 2);
    EXPECT_EQ(m_Mapping.FindSystemByHash(HashOf(77)), -1);
    EXPECT_EQ(m_Mapping.GetAtlasBySystemHash(HashOf(50)), &m_Mapping.m_SystemAtlases[1]);
    EXPECT_EQ(m_Mapping.GetAtlasOfSystem(nullptr), nullptr);
    std::vector<Hash128> radiosity;
    m_Mapping.GetRadiositySystemHashes(radiosity);
    EXPECT_EQ(radiosity, (std::vector<Hash128>{HashOf(100), HashOf(101), HashOf(150)}));
}

TEST_F(EnlightenSceneMappingTest, UnloadingTheFirstSceneClosesTheGapsAndReportsTheAtlasShift)
{
    const LightmapIndexShift shift = m_Mapping.RemoveSceneRange(m_Mapping.FindSceneRange(kSceneA));
    EXPECT_EQ(shift.low, 1u);
    EXPECT_EQ(shift.high, -1);
    ASSERT_EQ(m_Mapping.m_Renderers.size(), 2u);
    ASSERT_EQ(m_Mapping.m_Systems.size(), 1u);
    ASSERT_EQ(m_Mapping.m_SystemAtlases.size(), 1u);
    EXPECT_EQ(m_Mapping.m_Renderers[0].systemId, 0);
    EXPECT_EQ(m_Mapping.m_Systems[0].rendererIndex, 0);
    EXPECT_EQ(m_Mapping.m_Systems[0].atlasIndex, 0);
    EXPECT_EQ(m_Mapping.m_SystemAtlases[0].firstSystemId, 0);
    ASSERT_EQ(m_Mapping.SceneRanges().size(), 1u);
    EXPECT_EQ(m_Mapping.SceneRanges()[0].first, 0);
    EXPECT_EQ(m_Mapping.FindRendererInformation(30), nullptr);
    EXPECT_EQ(m_Mapping.FindRendererInformation(50)->systemId, 0);
}

TEST_F(EnlightenSceneMappingTest, UnloadingTheLastSceneMovesNothing)
{
    const LightmapIndexShift shift = m_Mapping.RemoveSceneRange(m_Mapping.FindSceneRange(kSceneB));
    EXPECT_FALSE(shift.Moves());
    EXPECT_EQ(shift.low, 0xFFFFFFFFu);
    EXPECT_EQ(m_Mapping.m_Renderers.size(), 3u);
    EXPECT_EQ(m_Mapping.FindSceneRange(kSceneB), -1);
    EXPECT_FALSE(m_Mapping.RemoveSceneRange(5).Moves());
}

TEST_F(EnlightenSceneMappingTest, DamagedRangesAndIndicesAreNotFollowedOutOfTheArrays)
{
    m_Mapping.m_Systems[0].rendererIndex = 1000;
    m_Mapping.m_Systems[1].atlasIndex = -7;
    m_Mapping.m_Renderers[0].systemId = 99;
    m_Mapping.BuildRendererIndex();
    EXPECT_EQ(m_Mapping.GetFirstRendererOfSystem(0), nullptr);
    EXPECT_EQ(m_Mapping.GetAtlasOfSystem(&m_Mapping.m_Systems[1]), nullptr);
    EXPECT_TRUE(m_Mapping.GetRendererSystemHash(30).IsZero());
    m_Mapping.RemoveSceneRange(0);
    EXPECT_LE(m_Mapping.m_Renderers.size(), 5u);
}

TEST(EnlightenSceneMapping, TerrainChunksAreFoundByTheirFirstRendererAndPlacedRowByRow)
{
    // A 2 x 2 terrain: four systems of one renderer each, the first renderer being the
    // terrain's.
    EnlightenSceneMapping mapping = SceneMapping({7, 7, 7, 7}, {1, 1, 1, 1}, {0, 0, 0, 0}, 1, 0);
    mapping.m_TerrainChunks.push_back({0, 2, 2});
    float scaleOffset[4] = {};
    ASSERT_TRUE(mapping.GetTerrainChunkScaleOffset(scaleOffset, 7, HashOf(3)));
    EXPECT_EQ(std::vector<float>(scaleOffset, scaleOffset + 4),
              (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    ASSERT_TRUE(mapping.GetTerrainChunkScaleOffset(scaleOffset, 7, HashOf(1)));
    EXPECT_EQ(std::vector<float>(scaleOffset, scaleOffset + 4),
              (std::vector<float>{0.5f, 0.5f, 0.5f, 0.0f}));
    EXPECT_FALSE(mapping.GetTerrainChunkScaleOffset(scaleOffset, 8, HashOf(1)));

    std::int32_t first = -1, x = 0, y = 0;
    ASSERT_TRUE(mapping.GetTerrainChunks(first, 7, &x, nullptr));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(x, 2);
    ASSERT_TRUE(mapping.GetTerrainChunkCounts(x, y, HashOf(0)));
    EXPECT_EQ(y, 2);
    EXPECT_FALSE(mapping.GetTerrainChunkCounts(x, y, HashOf(2)));
    EXPECT_EQ(mapping.GetTerrainOrRendererInstanceHash(7), HashOf(7));

    // A terrain claiming more chunks than there are systems is walked only as far as they go.
    mapping.m_TerrainChunks[0].numChunksInY = 1000;
    EXPECT_FALSE(mapping.GetTerrainChunkScaleOffset(scaleOffset, 7, HashOf(9)));
}

TEST(EnlightenSceneMapping, RemovingASceneDropsItsTerrainsAndMovesTheOnesAfter)
{
    EnlightenSceneMapping mapping = SceneMapping({1, 2}, {1, 1}, {0, 1}, 2, 0);
    mapping.ResetSceneRanges(kSceneA);
    EnlightenSceneMapping other = SceneMapping({3, 4}, {1, 1}, {0, 0}, 1, 10);
    other.m_TerrainChunks.push_back({0, 2, 1});
    mapping.m_TerrainChunks.push_back({1, 1, 1});
    mapping.Append(kSceneB, other);
    ASSERT_EQ(mapping.m_TerrainChunks.size(), 2u);
    EXPECT_EQ(mapping.m_TerrainChunks[1].firstSystemId, 2);

    const LightmapIndexShift shift = mapping.RemoveSceneRange(0);
    ASSERT_EQ(mapping.m_TerrainChunks.size(), 1u);
    EXPECT_EQ(mapping.m_TerrainChunks[0].firstSystemId, 0);
    EXPECT_EQ(shift.low, 2u);
    EXPECT_EQ(shift.high, -2);
}

TEST(LightmapSceneRanges, ResetWithNoCountKeepsTheListAndOtherwiseLeavesOneRange)
{
    LightmapSceneRanges ranges;
    PushLightmapSceneRange(1, 0, 3, ranges);
    PushLightmapSceneRange(2, 3, 2, ranges);
    ResetLightmapSceneRanges(5, 0, ranges);
    EXPECT_EQ(ranges.size(), 2u);
    EXPECT_EQ(FindLightmapSceneRange(ranges, 2), 1);
    ResetLightmapSceneRanges(5, 4, ranges);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].sceneHandle, 5);
    EXPECT_EQ(ranges[0].count, 4);
    EXPECT_EQ(FindLightmapSceneRange(ranges, 2), -1);
}

TEST(ComputeDynamicLightmapST, CustomTilingIsDividedOutOfThePlacement)
{
    EnlightenRendererInformation information;
    const float st[4] = {0.5f, 0.25f, 0.1f, 0.2f};
    std::copy(st, st + 4, information.dynamicLightmapSTInSystem);
    float result[4];
    ComputeDynamicLightmapST(nullptr, information, result);
    EXPECT_EQ(std::vector<float>(result, result + 4), std::vector<float>(st, st + 4));
    const float tiling[4] = {2.0f, 4.0f, 1.0f, 2.0f};
    ComputeDynamicLightmapST(tiling, information, result);
    EXPECT_FLOAT_EQ(result[0], 0.25f);
    EXPECT_FLOAT_EQ(result[1], 0.0625f);
    EXPECT_FLOAT_EQ(result[2], 0.1f - 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(result[3], 0.2f - 0.5f * 0.25f);
}
} // namespace
