#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/Renderers/MeshIntermediateRenderer.h"
#include "Runtime/Meshes/Renderers/SharedMeshBuffers.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "tests/Runtime/Meshes/Renderers/RendererSceneFixture.h"

namespace
{
class IntermediateRendererTest : public RendererSceneTest
{
protected:
    void TearDown() override
    {
        m_CameraList.ClearFrom(0);
        GetSceneIntermediateRenderers().ClearFrom(0);
        RendererSceneTest::TearDown();
    }
    static Matrix4x4f Translation(const Vector3f& offset)
    {
        Matrix4x4f matrix;
        matrix.SetTranslate(offset);
        return matrix;
    }

    IntermediateRendererList m_CameraList;
};
} // namespace

// A mesh renderer for one frame: its box from the mesh and the matrix, a layer above 31 and a
// sub-mesh outside the mesh made 0, and a node drawing the mesh with its one material.
TEST_F(IntermediateRendererTest, MeshRendererForOneFrameMakesItsNodeFromTheMesh)
{
    Mesh* mesh = MakeBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1), 2);
    MeshIntermediateRenderer* renderer = MeshIntermediateRenderer::Create(
        Translation(Vector3f(5, 0, 0)), mesh, 0, 40, 1, true, 2, nullptr);
    ASSERT_EQ(GetSceneIntermediateRenderers().Size(), 1u);
    EXPECT_EQ(GetSceneIntermediateRenderers().NodeAt(0).renderer, renderer);
    EXPECT_EQ(GetSceneIntermediateRenderers().NodeAt(0).flags >> 30, 1u);
    EXPECT_NEAR(GetSceneIntermediateRenderers().BoundsAt(0).m_Center.x, 5.0f, 1e-5f);
    EXPECT_EQ(renderer->LayerOfOwner(), 0);
    EXPECT_EQ(renderer->LayerMask(), 1u);
    EXPECT_EQ(renderer->GetSubMeshIndex(), 0);
    EXPECT_EQ(renderer->SubMeshIndexForMaterial(0), 0);
    EXPECT_TRUE(renderer->IsVisibleBitSet());

    RenderNodeQueue queue(kMemTempAlloc);
    RenderNodeBuildArgs args;
    args.renderer = renderer;
    ASSERT_EQ(renderer->BuildRenderQueueNode(queue, args), 0);
    const QueuedRenderNode& node = queue.GetNode(0);
    EXPECT_EQ(node.materialCount, 1u);
    EXPECT_EQ(node.meshId, std::uint32_t(mesh->GetInstanceID()) & 0xFFFFFFu);
    const auto& record = *static_cast<const SharedMeshBuffers*>(node.customData);
    EXPECT_EQ(record.meshData, &mesh->GetSharedData());
    queue.Clear();

    // A sub-mesh inside the mesh is kept; the camera's list holds the camera's renderers only.
    MeshIntermediateRenderer* second = MeshIntermediateRenderer::Create(
        Translation(Vector3f(0, 0, 0)), mesh, 0, 3, 0, false, 1, &m_CameraList);
    EXPECT_EQ(second->GetSubMeshIndex(), 1);
    EXPECT_EQ(m_CameraList.Size(), 1u);
    m_CameraList.ClearFrom(0);
    EXPECT_EQ(m_CameraList.Size(), 0u);
    EXPECT_EQ(GetSceneIntermediateRenderers().Size(), 1u);
}

// A mesh destroyed before culling leaves the renderer without a mesh and without a node; no
// mesh at all gives a zero box.
TEST_F(IntermediateRendererTest, WithoutItsMeshTheRendererMakesNoNode)
{
    Mesh* mesh = MakeBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    MeshIntermediateRenderer* renderer =
        MeshIntermediateRenderer::Create(Matrix4x4f::identity, mesh, 0, 0, 0, false, 0, nullptr);
    m_Assets.erase(std::find(m_Assets.begin(), m_Assets.end(), mesh));
    DeleteObjectAndFree(mesh);
    EXPECT_EQ(renderer->GetMesh(), nullptr);
    RenderNodeQueue queue(kMemTempAlloc);
    RenderNodeBuildArgs args;
    args.renderer = renderer;
    EXPECT_EQ(renderer->BuildRenderQueueNode(queue, args), -1);

    MeshIntermediateRenderer* bare = MeshIntermediateRenderer::Create(
        Translation(Vector3f(1, 2, 3)), nullptr, 0, 0, 0, false, 5, nullptr);
    EXPECT_EQ(bare->GetRendererData().transform.worldBounds.m_Extent, Vector3f(0, 0, 0));
    EXPECT_EQ(bare->BuildRenderQueueNode(queue, args), -1);
}
