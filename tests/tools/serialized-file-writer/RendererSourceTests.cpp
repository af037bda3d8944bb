#include "Runtime/Meshes/BillboardAsset.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderers/BillboardRenderer.h"
#include "Runtime/Meshes/Renderers/LODGroup.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/SortingGroup.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/Renderers/TrailRenderer.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/Procedural/SubstanceArchive.h"
#include "tests/tools/serialized-file-writer/SerializedFileSourceFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

// Mesh filters and mesh renderers are written with the renderer's fields and read back.
TEST_F(SerializedFileSourceTest, MeshFiltersAndRenderersReadBackWithTheirFields)
{
    ASSERT_EQ(Run("{\"objects\": ["
                  "{\"pathID\": 1, \"class\": \"GameObject\", \"fields\": {\"m_Name\": \"Box\", "
                  "\"m_IsActive\": true, \"m_Component\": [{\"component\": 2}, {\"component\": 3}, "
                  "{\"component\": 4}]}},"
                  "{\"pathID\": 2, \"class\": \"Transform\", \"fields\": {\"m_GameObject\": 1}},"
                  "{\"pathID\": 3, \"class\": \"MeshFilter\", \"fields\": {\"m_GameObject\": 1, "
                  "\"m_Mesh\": 5}},"
                  "{\"pathID\": 4, \"class\": \"MeshRenderer\", \"fields\": {\"m_GameObject\": 1, "
                  "\"m_CastShadows\": 2, \"m_ReceiveShadows\": 0, \"m_LightmapIndex\": 3, "
                  "\"m_Materials\": [6, 7], \"m_SortingOrder\": -4, "
                  "\"m_StaticBatchInfo\": {\"firstSubMesh\": 0, \"subMeshCount\": 1}}},"
                  "{\"pathID\": 5, \"class\": \"Mesh\", \"mesh\": {\"shape\": \"cube\"}},"
                  "{\"pathID\": 6, \"class\": \"Material\", \"fields\": {\"m_Name\": \"Red\"}},"
                  "{\"pathID\": 7, \"class\": \"Material\", \"fields\": {\"m_Name\": \"Blue\"}},"
                  "{\"pathID\": 8, \"class\": \"SortingGroup\", \"fields\": {\"m_SortingOrder\": 2}}"
                  "]}"),
              "");
    // The references are resolved only when the file is loaded by the persistent manager.
    ReadBack<MeshFilter>("out", 3);
    const MeshRenderer& renderer = ReadBack<MeshRenderer>("out", 4);
    EXPECT_EQ(renderer.GetCastShadows(), 2);
    EXPECT_FALSE(renderer.GetReceiveShadows());
    EXPECT_EQ(renderer.GetLightmapIndex(0), 3);
    EXPECT_EQ(renderer.MaterialCount(), 2);
    EXPECT_EQ(renderer.GetSortingOrder(), -4);
    EXPECT_EQ(renderer.GetStaticBatchSubMeshCount(), 1);
    EXPECT_EQ(ReadBack<SortingGroup>("out", 8).GetSortingOrder(), 2);
}

// Sprite renderers are written with their sprite, tint, flips and tiling fields.
TEST_F(SerializedFileSourceTest, SpriteRenderersReadBackWithTheirFields)
{
    ASSERT_EQ(Run("{\"objects\": ["
                  "{\"pathID\": 1, \"class\": \"GameObject\", \"fields\": {\"m_Name\": \"Panel\", "
                  "\"m_IsActive\": true, \"m_Component\": [{\"component\": 2}, {\"component\": 3}]}},"
                  "{\"pathID\": 2, \"class\": \"Transform\", \"fields\": {\"m_GameObject\": 1}},"
                  "{\"pathID\": 3, \"class\": \"SpriteRenderer\", \"fields\": {\"m_GameObject\": 1, "
                  "\"m_Materials\": [4], \"m_SortingOrder\": 3, "
                  "\"m_Color\": {\"r\": 1, \"g\": 0.5, \"b\": 0.25, \"a\": 1}, \"m_FlipY\": true, "
                  "\"m_DrawMode\": 2, \"m_Size\": {\"x\": 3, \"y\": 2}, \"m_SpriteTileMode\": 1, "
                  "\"m_AdaptiveModeThreshold\": 0.25, \"m_WasSpriteAssigned\": true}},"
                  "{\"pathID\": 4, \"class\": \"Material\", \"fields\": {\"m_Name\": \"Sprites\"}}"
                  "]}"),
              "");
    const SpriteRenderer& renderer = ReadBack<SpriteRenderer>("out", 3);
    EXPECT_EQ(renderer.GetSortingOrder(), 3);
    EXPECT_EQ(renderer.GetColor().g, 0.5f);
    EXPECT_FALSE(renderer.GetFlipX());
    EXPECT_TRUE(renderer.GetFlipY());
    EXPECT_EQ(renderer.GetDrawMode(), 2);
    EXPECT_EQ(renderer.GetSize(), Vector2f(3, 2));
    EXPECT_EQ(renderer.GetSpriteTileMode(), 1);
    EXPECT_EQ(renderer.GetAdaptiveModeThreshold(), 0.25f);
    EXPECT_TRUE(renderer.WasSpriteAssigned());
}

// The effects sample holds a skinned quad of four bones and one blend shape, a line, a trail
// with its path clip, a billboard, a LOD group of three levels and a procedural material of two
// outputs, whose package lies among the shared assets.
TEST_F(SerializedFileSourceTest, TheEffectsSampleHoldsEachKindOfEffect)
{
    const std::filesystem::path level =
        std::filesystem::path(VELTA_TEST_DATA_DIR) / "../../data/effects/level0";
    std::filesystem::copy_file(level, PathOf("effects"));
    const Mesh& mesh = ReadBack<Mesh>("effects", 1);
    EXPECT_EQ(mesh.GetBindPoseCount(), 4u);
    EXPECT_EQ(mesh.GetSharedData().m_Skin.size(), 4u);
    ASSERT_EQ(mesh.m_Shapes.channels.size(), 1u);
    EXPECT_EQ(mesh.m_Shapes.vertices.size(), 2u);
    const SkinnedMeshRenderer& skinned = ReadBack<SkinnedMeshRenderer>("effects", 12);
    EXPECT_EQ(skinned.GetBones().size(), 4u);
    ASSERT_EQ(skinned.GetBlendShapeWeights().size(), 1u);
    EXPECT_EQ(skinned.GetBlendShapeWeights()[0], 50.0f);
    EXPECT_EQ(ReadBack<LineRenderer>("effects", 32).GetPositionCount(), 3u);
    EXPECT_EQ(ReadBack<TrailRenderer>("effects", 42).GetTime(), 1.0f);
    ReadBack<BillboardRenderer>("effects", 52);
    EXPECT_EQ(ReadBack<BillboardAsset>("effects", 3).GetSharedData().height, 2.0f);
    EXPECT_EQ(ReadBack<LODGroup>("effects", 82).GetLODs().size(), 3u);
    const SubstanceOutputDesc& normal = ReadBack<ProceduralTexture>("effects", 92).GetOutputDesc();
    EXPECT_EQ(normal.type, 2);
    EXPECT_EQ(normal.PackageUID(), 2u);
    ProceduralMaterial& procedural = ReadBack<ProceduralMaterial>("effects", 93);
    EXPECT_EQ(procedural.GetTextures().size(), 2u) << "two outputs";
    EXPECT_STREQ(procedural.GetData().prototypeName.c_str(), "Bricks");
    EXPECT_EQ(procedural.GetData().loadingBehavior, kSubstanceGenerateAtLoadCached);
    ASSERT_EQ(procedural.GetData().inputs.size(), 2u);
    EXPECT_EQ(procedural.GetData().inputs[1].name, "flat_normal");
    EXPECT_EQ(procedural.GetData().inputs[1].value.scalar[2], 1.0f);
    EXPECT_EQ(procedural.GetData().hash.bytes[0], 66);
    std::filesystem::copy_file(level.parent_path() / "sharedassets0.assets", PathOf("effects-assets"));
    EXPECT_EQ(ReadBack<SubstanceArchive>("effects-assets", 2).GetData().GetPackageBytes().size(), 38u)
        << "a package of two inputs and two outputs, among the shared assets";
}
