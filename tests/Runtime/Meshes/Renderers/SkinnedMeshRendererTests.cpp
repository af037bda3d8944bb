#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRendererManager.h"
#include "Runtime/Meshes/SkinDeformJob.h"
#include "tests/Runtime/Meshes/Renderers/SkinnedArmFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Vertices of the arm, in order: (0,0,0) on the shoulder; (2,0,0) on the elbow; (2,0,0) half
// and half; (3,0,0) weighing 0.5 elbow, 0.25 shoulder, 0.25 elbow.
class SkinnedMeshRendererTest : public RendererSceneTest
{
public:
    using RendererSceneTest::Get;
    using RendererSceneTest::Make;
    using RendererSceneTest::TransformOf;
    using RendererSceneTest::m_GameObjects;

protected:
    Mesh* ArmMesh(std::vector<BoneInfluence> weights = ArmWeights())
    {
        return MakeArmMesh(m_Assets, {0, 0, 0, 2, 0, 0, 2, 0, 0, 3, 0, 0}, {0, 1, 2, 1, 3, 2},
                           weights);
    }

    // The deformed stream of the renderer, skinned on this thread: per vertex position,
    // normal, tangent (10 floats).
    std::vector<float> Skin(SkinnedMeshRenderer& renderer)
    {
        SkinDeformJob* job = renderer.PrepareSkin(SkinnedMeshRenderer::kSkinNoDeviceBuffer |
                                                  SkinnedMeshRenderer::kSkinToCpuVertices);
        if (job == nullptr)
            return {};
        job->Run();
        job->Release();
        const dynamic_array<std::uint8_t>& bytes = renderer.GetCpuSkinnedVertices();
        std::vector<float> out(bytes.size() / sizeof(float));
        std::memcpy(out.data(), bytes.data(), bytes.size());
        return out;
    }
};

void ExpectNear3(const std::vector<float>& stream, int vertex, int offset, Vector3f expected,
                 const char* what)
{
    SCOPED_TRACE(::testing::Message() << what << " of vertex " << vertex);
    ASSERT_GE(stream.size(), std::size_t(vertex * 10 + offset + 3));
    EXPECT_NEAR(stream[vertex * 10 + offset], expected.x, 1e-5f);
    EXPECT_NEAR(stream[vertex * 10 + offset + 1], expected.y, 1e-5f);
    EXPECT_NEAR(stream[vertex * 10 + offset + 2], expected.z, 1e-5f);
}
} // namespace

// The elbow bent by 90 degrees: each vertex lands where its weighted bones put it, by quality.
TEST_F(SkinnedMeshRendererTest, BentArmVerticesMatchHandComputedPositions)
{
    struct Case
    {
        int quality;
        Vector3f lastVertex;
    };
    // Vertex 3 (3,0,0): on the elbow it goes to (1,2,0), on the shoulder it stays.
    const Case cases[] = {
        {4, Vector3f(1.5f, 1.5f, 0.0f)},               // 0.75 elbow + 0.25 shoulder
        {2, Vector3f(5.0f / 3.0f, 4.0f / 3.0f, 0.0f)}, // 0.5 and 0.25 renormalised
        {1, Vector3f(1.0f, 2.0f, 0.0f)},               // the first bone only
    };
    SkinnedArm arm = MakeSkinnedArm(*this, ArmMesh());
    arm.Bend(90.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "quality " << c.quality);
        arm.renderer->SetQuality(c.quality);
        const std::vector<float> out = Skin(*arm.renderer);
        ExpectNear3(out, 0, 0, Vector3f(0, 0, 0), "position");
        ExpectNear3(out, 3, 0, c.lastVertex, "position");
        if (c.quality == 1)
            continue;
        ExpectNear3(out, 1, 0, Vector3f(1, 1, 0), "position");
        ExpectNear3(out, 2, 0, Vector3f(1.5f, 0.5f, 0), "position");
        ExpectNear3(out, 1, 3, Vector3f(0, 1, 0), "normal");
        ExpectNear3(out, 0, 3, Vector3f(1, 0, 0), "normal");
        ExpectNear3(out, 1, 6, Vector3f(0, 0, 1), "tangent");
        EXPECT_EQ(out[1 * 10 + 9], -1.0f) << "tangent w is kept";
    }
}

// A blend shape at half its full weight moves its vertex half way before the bones act.
TEST_F(SkinnedMeshRendererTest, HalfWeightBlendShapeIsAppliedBeforeTheBones)
{
    SkinnedArm arm = MakeSkinnedArm(*this, ArmMesh());
    arm.Bend(90.0f);
    arm.renderer->SetQuality(4);
    ASSERT_EQ(arm.renderer->GetBlendShapeCount(), 1u);
    arm.renderer->SetBlendShapeWeight(0, 50.0f);
    const std::vector<float> out = Skin(*arm.renderer);
    ExpectNear3(out, 1, 0, Vector3f(1, 1, 0.5f), "position");
    ExpectNear3(out, 2, 0, Vector3f(1.5f, 0.5f, 0), "position");
    // At the bind pose with no weight the stream is the mesh's own.
    arm.Bend(0.0f);
    arm.renderer->SetBlendShapeWeight(0, 0.0f);
    const std::vector<float> rest = Skin(*arm.renderer);
    ExpectNear3(rest, 1, 0, Vector3f(2, 0, 0), "position");
    ExpectNear3(rest, 3, 0, Vector3f(3, 0, 0), "position");
}

TEST_F(SkinnedMeshRendererTest, BlendShapeWeightsOutsideTheChannelsAreRefused)
{
    SkinnedArm arm = MakeSkinnedArm(*this, ArmMesh());
    EXPECT_EQ(arm.renderer->GetBlendShapeWeight(0), 0.0f) << "inside the channels, past the weights";
    {
        ScopedLogCapture capture;
        arm.renderer->SetBlendShapeWeight(3, 10.0f);
        EXPECT_TRUE(capture.Contains("Array index (3) is out of bounds (size=1)"));
    }
    EXPECT_EQ(arm.renderer->GetBlendShapeWeight(3), 0.0f);
    arm.renderer->SetBlendShapeWeight(0, std::nanf(""));
    EXPECT_EQ(arm.renderer->GetActiveBlendShapeCount(), 0u) << "a NaN weight is not active";
    EXPECT_FALSE(Skin(*arm.renderer).empty());
}

// Influences naming a bone past the bind poses are refused before anything is read.
TEST_F(SkinnedMeshRendererTest, BoneIndicesPastTheBindPosesGiveNoSkin)
{
    std::vector<BoneInfluence> weights = ArmWeights();
    weights[3].boneIndex[0] = 7;
    SkinnedArm arm = MakeSkinnedArm(*this, ArmMesh(weights));
    ScopedLogCapture capture;
    EXPECT_EQ(arm.renderer->PrepareSkin(SkinnedMeshRenderer::kSkinNoDeviceBuffer), nullptr);
    EXPECT_TRUE(capture.Contains("Bone influences do not match bones."));
    arm.renderer->UpdateTransformInfo();
    EXPECT_TRUE(capture.Contains("Bone influences index is not within the number of bones."));
    EXPECT_TRUE(arm.renderer->IsStoredBoundsDirty());
}

TEST_F(SkinnedMeshRendererTest, MissingBonesGiveNoSkinAndUnresolvedBonesStayAtIdentity)
{
    SkinnedArm arm = MakeSkinnedArm(*this, ArmMesh());
    arm.renderer->SetBones(nullptr, 0);
    EXPECT_EQ(arm.renderer->PrepareSkin(SkinnedMeshRenderer::kSkinNoDeviceBuffer), nullptr);
    const std::int32_t bones[2] = {TransformOf(*arm.shoulder).GetInstanceID(), 0};
    arm.renderer->SetBones(bones, 2);
    const std::vector<float> out = Skin(*arm.renderer);
    // The elbow's bind pose still applies: its vertex moves by (-1, 0, 0).
    ExpectNear3(out, 1, 0, Vector3f(1, 0, 0), "position");
}

// Derived influence forms and the per-bone boxes in bind space.
TEST_F(SkinnedMeshRendererTest, MeshSkinFormsAndBoneBoxes)
{
    Mesh* mesh = ArmMesh();
    const auto* two = static_cast<const BoneInfluence2*>(mesh->GetSkinData(2));
    ASSERT_NE(two, nullptr);
    EXPECT_FLOAT_EQ(two[3].weight[0], 0.6666667f);
    EXPECT_FLOAT_EQ(two[3].weight[1], 0.33333334f);
    EXPECT_EQ(mesh->GetSkinData(2), two) << "kept, not rebuilt";
    EXPECT_EQ(static_cast<const std::uint32_t*>(mesh->GetSkinData(1))[1], 1u);
    EXPECT_EQ(mesh->GetSkinData(3), nullptr);
    const dynamic_array<MinMaxAABB>& boxes = mesh->GetCachedBonesBounds();
    ASSERT_EQ(boxes.size(), 2u);
    // The shoulder moves vertices 0, 2 and 3; the elbow 1, 2 and 3 (the blend shape lifts 1).
    EXPECT_EQ(boxes[0].m_Min, Vector3f(0, 0, 0));
    EXPECT_EQ(boxes[0].m_Max, Vector3f(3, 0, 0));
    EXPECT_EQ(boxes[1].m_Min, Vector3f(1, 0, 0));
    EXPECT_EQ(boxes[1].m_Max, Vector3f(2, 0, 1));
    ScopedLogCapture quiet;
    EXPECT_FALSE(mesh->SetBoneWeights(ArmWeights().data(), 3)) << "one per vertex";
}

// Each skin form gets one device buffer of its element size per vertex, kept until the derived
// data is dropped.
TEST_F(SkinnedMeshRendererTest, SkinFormsGetTheirOwnDeviceBuffers)
{
    Mesh* mesh = ArmMesh();
    GfxBuffer* four = mesh->GetSkinBuffer(4);
    GfxBuffer* two = mesh->GetSkinBuffer(2);
    GfxBuffer* one = mesh->GetSkinBuffer(1);
    ASSERT_NE(four, nullptr);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(four->GetDesc().size, 32u * 4u);
    EXPECT_EQ(two->GetDesc().size, 16u * 4u);
    EXPECT_EQ(one->GetDesc().size, 4u * 4u);
    EXPECT_EQ(mesh->GetSkinBuffer(2), two) << "kept, not remade";
    EXPECT_EQ(mesh->GetSkinBuffer(3), nullptr);
    mesh->ClearDerivedData();
    EXPECT_NE(mesh->GetSkinBuffer(4), nullptr);

    Mesh* unweighted = MakeBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_EQ(unweighted->GetSkinBuffer(4), nullptr);
}

// Bounds follow the bones: first from the bones into the root's space, and every frame when
// asked to update off screen.
TEST_F(SkinnedMeshRendererTest, BoundsFollowTheBones)
{
    SkinnedArm arm = MakeSkinnedArm(*this, ArmMesh());
    arm.renderer->UpdateTransformInfo();
    ASSERT_FALSE(arm.renderer->IsStoredBoundsDirty());
    const AABB first = arm.renderer->GetStoredBounds();
    EXPECT_EQ(first.GetMin(), Vector3f(0, 0, 0));
    EXPECT_EQ(first.GetMax(), Vector3f(3, 0, 1));
    arm.Bend(90.0f);
    arm.renderer->UpdateTransformInfo();
    EXPECT_EQ(arm.renderer->GetStoredBounds(), first) << "kept without update-when-offscreen";
    arm.renderer->SetUpdateWhenOffscreen(true);
    arm.renderer->UpdateTransformInfo();
    const AABB world = arm.renderer->GetRendererData().transform.worldBounds;
    // The shoulder's box stays on the x axis; the elbow's, x 1..2 and z 0..1 in its space,
    // turns up into x 1, y 1..2.
    EXPECT_NEAR(world.GetMin().x, 0.0f, 1e-5f);
    EXPECT_NEAR(world.GetMax().x, 3.0f, 1e-5f);
    EXPECT_NEAR(world.GetMax().y, 2.0f, 1e-5f);
    EXPECT_NEAR(world.GetMax().z, 1.0f, 1e-5f);
    // The job form gives the same once the boxes are cached.
    arm.renderer->UpdateTransformInfoInJob();
    EXPECT_EQ(arm.renderer->GetRendererData().transform.worldBounds, world);
}

TEST_F(SkinnedMeshRendererTest, ManagerSlotsFollowTheSceneAndVisibility)
{
    SkinnedArm arm = MakeSkinnedArm(*this, ArmMesh());
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    const std::int32_t index = arm.renderer->m_ManagerIndex;
    ASSERT_GE(index, 0);
    EXPECT_TRUE(manager.HasBit(index, SkinnedMeshRendererManager::kRecordDirty));
    EXPECT_FALSE(manager.HasBit(index, SkinnedMeshRendererManager::kBoundsEveryFrame));
    arm.renderer->BecameVisible();
    EXPECT_TRUE(manager.HasBit(index, SkinnedMeshRendererManager::kVisible));
    EXPECT_TRUE(manager.HasBit(index, SkinnedMeshRendererManager::kBoundsEveryFrame));
    arm.renderer->BecameInvisible();
    EXPECT_FALSE(manager.HasBit(index, SkinnedMeshRendererManager::kBoundsEveryFrame));
    arm.body->Deactivate(0);
    EXPECT_EQ(arm.renderer->m_ManagerIndex, -1);
    EXPECT_EQ(manager.CountOf(SkinnedMeshRendererManager::kRecordDirty), 0u);
}

// Before culling the scene brings every always-updated renderer's bounds along with its bones,
// even when its own transform did not move.
TEST_F(SkinnedMeshRendererTest, PreparingForCullingUpdatesBonesDrivenBounds)
{
    SkinnedArm arm = MakeSkinnedArm(*this, ArmMesh());
    arm.renderer->SetUpdateWhenOffscreen(true);
    GetRendererSceneManager().RunPreCullingCallbacks(GetRendererCullingScene());
    PrepareForCulling();
    EXPECT_NEAR(arm.renderer->GetRendererData().transform.worldBounds.GetMax().y, 0.0f, 1e-5f);
    arm.Bend(90.0f);
    GetRendererSceneManager().RunPreCullingCallbacks(GetRendererCullingScene());
    PrepareForCulling();
    EXPECT_NEAR(arm.renderer->GetRendererData().transform.worldBounds.GetMax().y, 2.0f, 1e-5f);
}

TEST_F(SkinnedMeshRendererTest, StoredFormRoundTrips)
{
    SkinnedArm arm = MakeSkinnedArm(*this, ArmMesh());
    arm.renderer->SetQuality(2);
    arm.renderer->SetBlendShapeWeight(0, 25.0f);
    arm.renderer->SetRootBone(TransformOf(*arm.shoulder).GetInstanceID());
    arm.renderer->UpdateTransformInfo();
    arm.renderer->SetUpdateWhenOffscreen(true);
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*arm.renderer, kTransferSkipObjectReferences);
    GameObject& copy = Make("Copy", Vector3f(0, 0, 0), "SkinnedMeshRenderer");
    SkinnedMeshRenderer& loaded = Get<SkinnedMeshRenderer>(copy);
    ASSERT_EQ(ReadObjectBytes(loaded, bytes, kTransferSkipObjectReferences), bytes.size());
    loaded.ActivateAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(loaded.GetQuality(), 2);
    EXPECT_TRUE(loaded.GetUpdateWhenOffscreen());
    EXPECT_EQ(loaded.GetCachedMesh(), arm.mesh);
    ASSERT_EQ(loaded.GetBones().size(), 2u);
    EXPECT_EQ(loaded.GetBones()[1].GetInstanceID(), TransformOf(*arm.elbow).GetInstanceID());
    EXPECT_EQ(loaded.GetBlendShapeWeight(0), 25.0f);
    EXPECT_EQ(loaded.GetRootBoneID(), TransformOf(*arm.shoulder).GetInstanceID());
    EXPECT_EQ(loaded.GetStoredBounds(), arm.renderer->GetStoredBounds());
    EXPECT_FALSE(loaded.IsStoredBoundsDirty());
    // Cut short anywhere, the read stops without reading past the bytes.
    for (std::size_t cut : {bytes.size() - 3, bytes.size() / 2, std::size_t(5)})
    {
        dynamic_array<std::uint8_t> shorter = bytes;
        shorter.Resize(cut);
        GameObject& other = Make("Short", Vector3f(0, 0, 0), "SkinnedMeshRenderer");
        ScopedLogCapture quiet;
        ReadObjectBytes(Get<SkinnedMeshRenderer>(other), shorter, kTransferSkipObjectReferences);
    }
}
