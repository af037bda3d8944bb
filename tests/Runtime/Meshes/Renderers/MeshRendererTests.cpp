#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Meshes/Renderers/SharedMeshBuffers.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Objects/AddComponent.h"
#include "tests/Runtime/Meshes/Renderers/RendererSceneFixture.h"

namespace
{
using MeshRendererTest = RendererSceneTest;

void ExpectBox(const AABB& box, const Vector3f& centre, const Vector3f& extent)
{
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(box.m_Center[k], centre[k], 1e-5f) << k;
        EXPECT_NEAR(box.m_Extent[k], extent[k], 1e-5f) << k;
    }
}
} // namespace

// A renderer added after the filter receives the filter's mesh without any call.
TEST_F(MeshRendererTest, RendererAddedAfterTheFilterTakesItsMesh)
{
    Mesh* mesh = MakeBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    GameObject& gameObject = Make("Box", Vector3f(0, 0, 0), "MeshFilter");
    Get<MeshFilter>(gameObject).SetSharedMesh(mesh->GetInstanceID());
    AddComponentByName(gameObject, "MeshRenderer", nullptr);
    MeshRenderer& renderer = Get<MeshRenderer>(gameObject);
    EXPECT_EQ(renderer.GetCachedMesh(), mesh);
    ExpectBox(renderer.GetLocalBounds(), Vector3f(0, 0, 0), Vector3f(1, 1, 1));
}

// The renderer follows the mesh's bounds; a deleted mesh leaves no mesh, a zero box and no node.
TEST_F(MeshRendererTest, MeshChangesReachTheRendererAndDeletionClearsIt)
{
    Mesh* mesh = MakeBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    GameObject& gameObject = Make("Box", Vector3f(0, 0, 0), "MeshFilter", "MeshRenderer");
    Get<MeshFilter>(gameObject).SetSharedMesh(mesh->GetInstanceID());
    MeshRenderer& renderer = Get<MeshRenderer>(gameObject);
    mesh->SetBounds(AABB(Vector3f(1, 0, 0), Vector3f(2, 2, 2)));
    ExpectBox(renderer.GetLocalBounds(), Vector3f(1, 0, 0), Vector3f(2, 2, 2));

    m_Assets.clear();
    DestroyObjectChecked(mesh, false);
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
    ExpectBox(renderer.GetLocalBounds(), Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    RenderNodeQueue queue(kMemTempAlloc);
    RenderNodeBuildArgs args;
    args.renderer = &renderer;
    EXPECT_EQ(renderer.BuildRenderQueueNode(queue, args), -1);
}

// Destroying the filter takes the mesh away from the renderer.
TEST_F(MeshRendererTest, DestroyingTheFilterClearsTheRenderersMesh)
{
    Mesh* mesh = MakeBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    GameObject& gameObject = Make("Box", Vector3f(0, 0, 0), "MeshFilter", "MeshRenderer");
    Get<MeshFilter>(gameObject).SetSharedMesh(mesh->GetInstanceID());
    DestroyObjectChecked(&Get<MeshFilter>(gameObject), false);
    EXPECT_EQ(Get<MeshRenderer>(gameObject).GetCachedMesh(), nullptr);
}

// Statically batched ranges take the union of their sub-meshes' boxes; a range past the mesh's
// sub-meshes is cut to those it has.
TEST_F(MeshRendererTest, StaticBatchRangesBoundTheirSubMeshes)
{
    Mesh* mesh = MakeMesh();
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0,  4, 0, 0, 5, 0, 0, 4, 1, 0,
                               0, 8, 0, 1, 8, 0, 0, 9, 0,  0, 0, 6, 1, 0, 6, 0, 1, 6};
    mesh->SetVertices(positions, 12);
    mesh->SetSubMeshCount(4, false);
    for (std::uint32_t s = 0; s < 4; ++s)
    {
        const std::uint32_t triangle[] = {3 * s, 3 * s + 1, 3 * s + 2};
        ASSERT_TRUE(mesh->SetTriangles(triangle, 3, s, kPrimitiveTriangles, true));
    }
    GameObject& gameObject = Make("Batched", Vector3f(0, 0, 0), "MeshFilter", "MeshRenderer");
    MeshRenderer& renderer = Get<MeshRenderer>(gameObject);
    Get<MeshFilter>(gameObject).SetSharedMesh(mesh->GetInstanceID());
    struct Case
    {
        std::uint16_t first, count;
        Vector3f centre, extent;
    };
    const Case cases[] = {
        {1, 1, Vector3f(4.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0)},
        {1, 2, Vector3f(2.5f, 4.5f, 0), Vector3f(2.5f, 4.5f, 0)},
        {2, 3, Vector3f(0.5f, 4.5f, 3), Vector3f(0.5f, 4.5f, 3)},
        {0, 0, mesh->GetBounds().m_Center, mesh->GetBounds().m_Extent},
    };
    for (const Case& c : cases)
    {
        renderer.SetStaticBatchInfo(c.first, c.count);
        renderer.UpdateLocalBounds();
        ExpectBox(renderer.GetLocalBounds(), c.centre, c.extent);
    }
}

// A render node holds its own references to the mesh's records, so the mesh may change under
// a queued node.
TEST_F(MeshRendererTest, RenderNodesHoldTheMeshRecords)
{
    Mesh* mesh = MakeBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1), 2);
    GameObject& gameObject = Make("Box", Vector3f(0, 0, 0), "MeshFilter", "MeshRenderer");
    Get<MeshFilter>(gameObject).SetSharedMesh(mesh->GetInstanceID());
    MeshRenderer& renderer = Get<MeshRenderer>(gameObject);
    RenderNodeQueue queue(kMemTempAlloc);
    RenderNodeBuildArgs args;
    args.renderer = &renderer;
    const int index = renderer.BuildRenderQueueNode(queue, args);
    ASSERT_EQ(index, 0);
    const QueuedRenderNode& node = queue.GetNode(0);
    EXPECT_EQ(node.instanceId, renderer.GetInstanceID());
    EXPECT_EQ(node.materialCount, 1u);
    const auto& record = *static_cast<const SharedMeshBuffers*>(node.customData);
    EXPECT_EQ(record.meshData, &mesh->GetSharedData());
    EXPECT_EQ(record.meshData->RefCount(), 2);
    // Past the last sub-mesh the last one is drawn.
    MeshBuffers buffers;
    DrawBufferRange range;
    ASSERT_TRUE(SharedMeshBuffers::GetDrawRange(record, 1, 7, buffers, range, false));
    EXPECT_EQ(range.firstIndexByte, mesh->GetSubMesh(1).firstByte);
    const std::uint32_t positions[] = {0, 0, 0};
    (void)positions;
    mesh->SetSubMeshCount(1, false);
    EXPECT_EQ(record.meshData->m_SubMeshes.size(), 2u);
    queue.Clear();
}

// MeshFilter.mesh: a shared mesh with vertices is copied once for the filter, named
// "<name> Instance" and owned by it; the renderer follows and keeps its static batch range.
TEST_F(MeshRendererTest, TheFiltersOwnMeshIsACopyMadeOnceThatKeepsTheBatchRange)
{
    Mesh* shared = MakeBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1), 2);
    shared->SetName("Box");
    GameObject& gameObject = Make("Crate", Vector3f(0, 0, 0), "MeshFilter", "MeshRenderer");
    MeshFilter& filter = Get<MeshFilter>(gameObject);
    MeshRenderer& renderer = Get<MeshRenderer>(gameObject);
    filter.SetSharedMesh(shared->GetInstanceID());
    renderer.SetMaterialCount(2);
    renderer.SetStaticBatchInfo(0, 2);

    Mesh* own = filter.GetInstantiatedMesh();
    m_Assets.push_back(own);
    ASSERT_NE(own, shared);
    EXPECT_STREQ(own->GetName(), "Box Instance");
    EXPECT_EQ(own->GetOwnerInstanceID(), filter.GetInstanceID());
    EXPECT_EQ(own->GetVertexCount(), 8u);
    EXPECT_EQ(own->GetSubMeshCount(), 2u);
    EXPECT_EQ(filter.GetSharedMesh(), own);
    EXPECT_EQ(renderer.GetCachedMesh(), own);
    EXPECT_EQ(renderer.GetStaticBatchSubMeshCount(), 2);
    EXPECT_EQ(filter.GetInstantiatedMesh(), own);
    EXPECT_EQ(shared->GetOwnerInstanceID(), 0);
}

// Without a mesh the filter gets a new one named after its game object; a mesh without CPU
// vertex data is taken over in place.
TEST_F(MeshRendererTest, TheFiltersOwnMeshWithoutVerticesIsMadeOrTakenOver)
{
    GameObject& gameObject = Make("Empty", Vector3f(0, 0, 0), "MeshFilter");
    MeshFilter& filter = Get<MeshFilter>(gameObject);
    Mesh* made = filter.GetInstantiatedMesh();
    m_Assets.push_back(made);
    EXPECT_STREQ(made->GetName(), "Empty");
    EXPECT_EQ(filter.GetSharedMesh(), made);

    Mesh* bare = MakeMesh();
    GameObject& other = Make("Other", Vector3f(0, 0, 0), "MeshFilter");
    Get<MeshFilter>(other).SetSharedMesh(bare->GetInstanceID());
    EXPECT_EQ(Get<MeshFilter>(other).GetInstantiatedMesh(), bare);
    EXPECT_EQ(bare->GetOwnerInstanceID(), Get<MeshFilter>(other).GetInstanceID());
}
