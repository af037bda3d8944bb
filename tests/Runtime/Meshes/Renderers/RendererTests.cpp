#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "tests/Runtime/Meshes/Renderers/RendererSceneFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <cstring>

namespace
{
class RendererTest : public RendererSceneTest
{
protected:
    void RegisterExtraClasses() override { RegisterLightmapSettingsClass(); }

    MeshRenderer& MakeRenderer(bool activate = true)
    {
        GameObject& gameObject =
            Make("Renderer", Vector3f(1, 2, 3), "MeshFilter", "MeshRenderer", nullptr, activate);
        return Get<MeshRenderer>(gameObject);
    }
};
} // namespace

// The renderer is in the culling scene exactly while it is enabled and its game object active.
TEST_F(RendererTest, SceneMembershipFollowsEnabledAndActive)
{
    const std::size_t before = GetRendererCullingScene().GetNodeCount();
    MeshRenderer& renderer = MakeRenderer(false);
    EXPECT_FALSE(renderer.IsInScene());
    renderer.GetGameObject()->Activate();
    ASSERT_TRUE(renderer.IsInScene());
    EXPECT_EQ(GetRendererCullingScene().GetNodeCount(), before + 1);
    EXPECT_EQ(GetRendererCullingScene().GetNode(renderer.GetSceneHandle()).renderer,
              static_cast<BaseRenderer*>(&renderer));
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.IsInScene());
    renderer.SetEnabled(true);
    EXPECT_TRUE(renderer.IsInScene());
    renderer.GetGameObject()->Deactivate(0);
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_EQ(GetRendererCullingScene().GetNodeCount(), before);
}

// Removing a node moves the last one into the hole and tells its renderer its new handle.
TEST_F(RendererTest, RemovalMovesTheLastNodeAndItsHandle)
{
    MeshRenderer& first = MakeRenderer();
    MeshRenderer& second = MakeRenderer();
    const std::int32_t firstHandle = first.GetSceneHandle();
    first.SetEnabled(false);
    EXPECT_EQ(second.GetSceneHandle(), firstHandle);
    EXPECT_EQ(GetRendererCullingScene().GetNode(firstHandle).renderer,
              static_cast<BaseRenderer*>(&second));
}

// While the scene is locked an addition waits; the unlock completes it.
TEST_F(RendererTest, AdditionsWhileLockedWaitForTheUnlock)
{
    MeshRenderer& renderer = MakeRenderer();
    renderer.SetEnabled(false);
    GetRendererCullingScene().Lock();
    renderer.SetEnabled(true);
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_TRUE(GetRendererCullingScene().IsPendingAdd(renderer));
    GetRendererCullingScene().Unlock();
    EXPECT_TRUE(renderer.IsInScene());
}

// Removing a visible renderer tells it that it became invisible once its node is gone.
TEST_F(RendererTest, RemovingAVisibleRendererClearsItsVisibility)
{
    MeshRenderer& renderer = MakeRenderer();
    renderer.BecameVisible();
    EXPECT_TRUE(renderer.IsVisibleInScene());
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.IsVisibleBitSet());
}

TEST_F(RendererTest, SortingKeyPacksLayerAndOrder)
{
    MeshRenderer& renderer = MakeRenderer();
    EXPECT_EQ(renderer.GetRendererData().block.sortingKey, 0x80008000u);
    EXPECT_EQ(renderer.GetRendererData().block.sortingGroupKey, 0xFFFFF000u);
    renderer.SetSortingOrder(-1);
    EXPECT_EQ(renderer.GetRendererData().block.sortingKey, 0x80007FFFu);
    renderer.SetSortingOrder(65536 + 5);
    EXPECT_EQ(renderer.GetSortingOrder(), 5);
    EXPECT_EQ(renderer.GetRendererData().block.sortingKey, 0x80008005u);
}

TEST_F(RendererTest, UnknownSortingLayerIdIsRefusedAndChangesNothing)
{
    MeshRenderer& renderer = MakeRenderer();
    renderer.SetSortingOrder(3);
    ScopedLogCapture log;
    renderer.SetSortingLayerID(12345);
    EXPECT_TRUE(log.Contains("Invalid layer id. Please use the unique id of the layer (which is "
                             "not the same as its index in the list)."));
    EXPECT_EQ(renderer.GetRendererData().block.sortingKey, 0x80008003u);
    // An unknown name selects the default layer.
    renderer.SetSortingLayerName("No such layer");
    EXPECT_EQ(renderer.GetSortingLayerValue(), 0);
}

// The settings word starts at the defaults, and the shadow mode reaches the culling node.
TEST_F(RendererTest, SettingsDefaultsAndShadowModeInTheNode)
{
    MeshRenderer& renderer = MakeRenderer();
    EXPECT_EQ(renderer.GetRendererType(), kRendererMesh);
    EXPECT_EQ(renderer.GetCastShadows(), 1);
    EXPECT_TRUE(renderer.GetReceiveShadows());
    renderer.SetShadowCastingMode(3);
    const RendererCullingScene::Node& node = GetRendererCullingScene().GetNode(renderer.GetSceneHandle());
    EXPECT_EQ(node.flags >> 30, 3u);
    renderer.SetReceiveShadows(false);
    EXPECT_FALSE(renderer.GetReceiveShadows());
    EXPECT_EQ(node.flags >> 30, 3u);
    EXPECT_EQ(renderer.GetRendererType(), kRendererMesh);
}

TEST_F(RendererTest, MaterialCountClampsTheStaticBatchRange)
{
    MeshRenderer& renderer = MakeRenderer();
    EXPECT_EQ(renderer.MaterialCount(), 1);
    renderer.SetMaterialCount(4);
    renderer.SetStaticBatchInfo(2, 3);
    EXPECT_EQ(renderer.SubMeshIndexForMaterial(0), 2);
    EXPECT_EQ(renderer.SubMeshIndexForMaterial(5), 4);
    renderer.SetMaterialCount(2);
    EXPECT_EQ(renderer.GetStaticBatchSubMeshCount(), 2);
    EXPECT_EQ(renderer.MaterialCount(), 2);
}

TEST_F(RendererTest, LightmapIndicesOutsideTheRangeAreRefused)
{
    MeshRenderer& renderer = MakeRenderer();
    struct Case
    {
        int index;
        std::uint16_t stored;
        bool reported;
    };
    const Case cases[] = {{-1, 0xFFFF, false}, {65535, 0xFFFF, false}, {7, 7, false},
                          {65536, 0xFFFF, true}, {-2, 0xFFFF, true}};
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        renderer.SetLightmapIndex(0, 5);
        renderer.SetLightmapIndex(0, c.index);
        EXPECT_EQ(renderer.GetLightmapIndex(0), c.stored) << c.index;
        EXPECT_EQ(log.Contains("Lightmap index must be less than 65535"), c.reported) << c.index;
    }
}

// With no materials and zero references the renderer's fields take 96 bytes after the game
// object reference; a stored cast-shadows value is cut to its two bits.
TEST_F(RendererTest, StoredFormHasTheFieldSizesAndCutsPackedValues)
{
    MeshRenderer& renderer = MakeRenderer();
    renderer.SetMaterialCount(0);
    // The game object reference is left out: the renderer's 96 bytes, then
    // m_AdditionalVertexStreams (12).
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(renderer, kTransferSkipObjectReferences);
    EXPECT_EQ(bytes.size(), 96u + 12u);
    ASSERT_GE(bytes.size(), 4u);
    bytes[1] = 7; // m_CastShadows
    bytes[3] = 0; // m_MotionVectors
    MeshRenderer& copy = MakeRenderer();
    EXPECT_EQ(ReadObjectBytes(copy, bytes, kTransferSkipObjectReferences), bytes.size());
    EXPECT_EQ(copy.GetCastShadows(), 3);
    EXPECT_EQ(copy.GetSettingsField(RendererSettingsBits::kMotionVectorsMask,
                                    RendererSettingsBits::kMotionVectorsShift),
              0u);
    EXPECT_EQ(copy.MaterialCount(), 0);
}

// The first computation after registration has no motion; a move and a new frame make the old
// matrix the previous one; moving twice in a frame keeps the previous matrix of the frame before.
TEST_F(RendererTest, TransformUpdatesFollowTheMotionRule)
{
    MeshRenderer& renderer = MakeRenderer();
    RendererSceneManager& manager = GetRendererSceneManager();
    PrepareForCulling();
    const RendererTransformInfo& info = renderer.GetRendererData().transform;
    EXPECT_EQ(info.worldMatrix.GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(info.previousWorldMatrix.GetPosition(), Vector3f(1, 2, 3));
    EXPECT_TRUE(manager.IsTransformUpToDate(renderer));

    manager.AdvanceFrame();
    TransformOf(*renderer.GetGameObject()).SetWorldPosition(Vector3f(4, 0, 0));
    EXPECT_FALSE(manager.IsTransformUpToDate(renderer));
    PrepareForCulling();
    EXPECT_EQ(info.worldMatrix.GetPosition(), Vector3f(4, 0, 0));
    EXPECT_EQ(info.previousWorldMatrix.GetPosition(), Vector3f(1, 2, 3));
    TransformOf(*renderer.GetGameObject()).SetWorldPosition(Vector3f(5, 0, 0));
    PrepareForCulling();
    EXPECT_EQ(info.previousWorldMatrix.GetPosition(), Vector3f(1, 2, 3));

    // Not moved in the next frame: previous := current.
    manager.AdvanceFrame();
    PrepareForCulling();
    EXPECT_EQ(info.previousWorldMatrix.GetPosition(), Vector3f(5, 0, 0));
}

// Bounds queries bring the renderer up to date at once; the node's box follows.
TEST_F(RendererTest, WorldBoundsAreCurrentAtOnceAndReachTheNode)
{
    GameObject& gameObject = Make("Box", Vector3f(0, 0, 0), "MeshFilter", "MeshRenderer");
    Get<MeshFilter>(gameObject).SetSharedMesh(MakeBox(Vector3f(0, 0, 0), Vector3f(1, 2, 3))->GetInstanceID());
    MeshRenderer& renderer = Get<MeshRenderer>(gameObject);
    TransformOf(gameObject).SetWorldPosition(Vector3f(10, 0, 0));
    TransformOf(gameObject).SetLocalScale(Vector3f(2, 1, 1));
    const AABB bounds = renderer.GetWorldBounds();
    EXPECT_EQ(bounds.m_Center, Vector3f(10, 0, 0));
    EXPECT_EQ(bounds.m_Extent, Vector3f(2, 2, 3));
    PrepareForCulling();
    EXPECT_EQ(GetRendererCullingScene().GetBounds(renderer.GetSceneHandle()), bounds);
    EXPECT_EQ(renderer.GetRendererData().transform.transformType & 2u, 2u);
}

// A statically batched renderer without a root is placed by the hidden identity transform.
TEST_F(RendererTest, StaticallyBatchedRendererWithoutRootUsesTheIdentity)
{
    MeshRenderer& renderer = MakeRenderer();
    renderer.SetStaticBatchInfo(0, 1);
    Transform* placement = renderer.GetPlacementTransform();
    ASSERT_NE(placement, nullptr);
    EXPECT_STREQ(placement->GetGameObject()->GetName(), "InternalIdentityTransform");
    renderer.MarkTransformDirty();
    PrepareForCulling();
    EXPECT_EQ(renderer.GetRendererData().transform.worldMatrix.GetPosition(), Vector3f(0, 0, 0));
}

// Unloading a scene whose lightmaps sit between others moves the live renderers' indices that
// followed it (static in the low half, dynamic in the high half) and leaves the others.
TEST_F(RendererTest, SceneUnloadShiftsTheLiveRenderersLightmapIndices)
{
    auto* settings = static_cast<LightmapSettings*>(ProduceObject(
        LightmapSettings::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    m_Assets.push_back(settings);
    SetManagerInSlot(kLightmapSettingsSlot, settings);
    auto lightmaps = [](int count, std::int32_t first) {
        std::vector<LightmapData> list;
        for (int i = 0; i < count; ++i)
            list.push_back({first + i, 0, 0});
        return list;
    };
    settings->AppendLightmaps(11, lightmaps(3, 100)); // 0..2
    settings->AppendLightmaps(22, lightmaps(2, 200)); // 3..4
    settings->AppendLightmaps(33, lightmaps(2, 300)); // 5..6

    MeshRenderer& before = MakeRenderer();
    MeshRenderer& after = MakeRenderer();
    MeshRenderer& unlit = MakeRenderer();
    before.SetLightmapIndex(0, 1);
    after.SetLightmapIndex(0, 6);
    after.SetLightmapIndex(1, 9); // no atlas moves: the dynamic index stays
    unlit.SetLightmapIndex(0, -1);

    const auto shifts = OnSceneUnloadedForLightmaps(22);
    EXPECT_TRUE(shifts.first.Moves());
    EXPECT_EQ(before.GetLightmapIndex(0), 1);
    EXPECT_EQ(after.GetLightmapIndex(0), 4);
    EXPECT_EQ(after.GetLightmapIndex(1), 9);
    EXPECT_EQ(unlit.GetLightmapIndex(0), 0xFFFF);
    SetManagerInSlot(kLightmapSettingsSlot, nullptr);
}
