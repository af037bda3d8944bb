#include "Runtime/Camera/Culling/SceneCullingOutput.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Shaders/SharedMaterialData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>

// The render queues of one camera render built from hand-made nodes, and the orders the forward
// loop draws them in.
namespace
{
struct NodeSpec
{
    Vector3f centre;
    std::vector<int> queues; // one material per entry, its custom render queue
    std::uint32_t castShadows = 1;
    std::uint32_t sortingGroup = 0xFFFFF;
    std::uint32_t meshId = 0;
};

class RenderQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Scene = new (VELTA_MALLOC(kMemTempJobAlloc, sizeof(SharedRendererScene)))
            SharedRendererScene();
        m_Context.scene = m_Scene;
        m_Context.nodeQueue = &m_Scene->nodeQueue;
        m_Context.sort.sortMode = kTransparencySortPerspective;
        m_Material = new SharedMaterialData();
    }
    void TearDown() override
    {
        m_Context.scene = nullptr;
        m_Scene->Release();
        m_Material->Release();
    }

    void Add(const NodeSpec& spec)
    {
        RenderNodeQueue& queue = m_Scene->nodeQueue;
        QueuedRenderNode& node = queue.GetNode(queue.AddNode());
        node.transform.worldBounds = AABB(spec.centre, Vector3f(0.5f, 0.5f, 0.5f));
        node.block.settings = spec.castShadows << RendererSettingsBits::kCastShadowsShift;
        node.block.sortingGroupKey = spec.sortingGroup << 12;
        node.meshId = spec.meshId;
        node.materialCount = std::uint32_t(spec.queues.size());
        auto* materials = static_cast<RenderNodeMaterial*>(
            queue.GetScratch().Allocate(sizeof(RenderNodeMaterial) * spec.queues.size()));
        for (std::size_t m = 0; m < spec.queues.size(); ++m)
        {
            new (&materials[m]) RenderNodeMaterial();
            m_Material->Retain();
            materials[m].data = m_Material;
            materials[m].customRenderQueue = spec.queues[m];
        }
        node.materials = materials;
    }

    SharedRendererScene* m_Scene = nullptr;
    SharedMaterialData* m_Material = nullptr;
    // Constructed in place: the fixture releases nothing of it but the scene.
    struct Context : RenderLoopContext
    {
        ~Context() override { scene = nullptr; }
    } m_Context;
    SceneCullingOutput m_Culling;
};

std::vector<std::uint32_t> NodesOf(const std::vector<RenderQueueEntry>& entries)
{
    std::vector<std::uint32_t> nodes;
    for (const RenderQueueEntry& entry : entries)
        nodes.push_back(entry.nodeIndex);
    return nodes;
}
} // namespace

// Queue 2500 is opaque, 2501 transparent; every material gives an entry; shadows-only nodes none.
TEST_F(RenderQueueTest, EntriesSplitAtTheLastOpaqueQueue)
{
    Add({Vector3f(0, 0, 1), {2500, 2501}});
    Add({Vector3f(0, 0, 2), {3000}, 3});
    Add({Vector3f(0, 0, 3), {1000}});
    BuildRenderQueues(m_Context, m_Culling);
    EXPECT_EQ(NodesOf(m_Context.opaque), (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(NodesOf(m_Context.transparent), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(m_Context.transparent[0].materialIndex, 1);
}

// Nodes of a sorting group sort by the group's bounds, not their own.
TEST_F(RenderQueueTest, SortingGroupsLendTheirBounds)
{
    m_Scene->sortingGroups.push_back({AABB(Vector3f(0, 0, 40), Vector3f(1, 1, 1)), 77});
    Add({Vector3f(0, 0, 1), {3000}, 1, 0});
    BuildRenderQueues(m_Context, m_Culling);
    ASSERT_EQ(m_Context.transparent.size(), 1u);
    EXPECT_FLOAT_EQ(m_Context.transparent[0].sortDistance, -1600.0f);
    EXPECT_EQ(m_Context.transparent[0].sortingKey, 77u);
}

// Larger sort distances are nearer in every mode.
TEST(RenderSortDistances, ModesMeasureNearerAsLarger)
{
    RenderSortParameters sort;
    // A camera at the origin looking along +Z: view space z = -world z.
    sort.worldToCamera.SetScale(Vector3f(1, 1, -1));
    struct Case
    {
        int mode;
        Vector3f point;
        float bias;
        float distance;
        float viewDepth;
    };
    const Case cases[] = {
        {kTransparencySortPerspective, {0, 3, 4}, 0, -25, 4},
        {kTransparencySortPerspective, {0, 3, 4}, 1, -36, 4},
        {kTransparencySortPerspective, {0, 3, 4}, -6, 1, 4},
        {kTransparencySortOrthographic, {5, 0, 4}, 0, -4, 4},
        {kTransparencySortOrthographic, {5, 0, 4}, 2, -6, 4},
        {kTransparencySortCustomAxis, {0, 2, 4}, 0, -2, 4},
    };
    for (const Case& c : cases)
    {
        sort.sortMode = c.mode;
        sort.sortAxis = Vector3f(0, 1, 0);
        float distance = 0;
        float depth = 0;
        ComputeSortDistances(sort, c.point, c.bias, distance, depth);
        EXPECT_FLOAT_EQ(distance, c.distance) << c.mode << " bias " << c.bias;
        EXPECT_FLOAT_EQ(depth, c.viewDepth);
    }
}

// Opaque passes go by queue, then near buckets first; transparent ones far to near.
TEST_F(RenderQueueTest, PassOrdersOfOpaqueAndTransparentWork)
{
    Add({Vector3f(0, 0, 10), {2000}});  // 0
    Add({Vector3f(0, 0, 1), {2000}});   // 1
    Add({Vector3f(0, 0, 100), {1000}}); // 2: earlier queue
    Add({Vector3f(0, 0, 1.2f), {2000}}); // 3: same bucket as node 1
    BuildRenderQueues(m_Context, m_Culling);
    std::vector<ForwardPassRecord> passes;
    for (std::size_t i = 0; i < m_Context.opaque.size(); ++i)
    {
        ForwardPassRecord record;
        record.entryIndex = std::int32_t(i);
        record.flags = ForwardPassRecord::kFirstPass;
        passes.push_back(record);
    }
    PassOrderInputs in{&m_Context.opaque, m_Context.nodeQueue, true};
    std::vector<ForwardPassRecord> opaque = passes;
    std::sort(opaque.begin(), opaque.end(),
              [&](const ForwardPassRecord& a, const ForwardPassRecord& b)
              { return OpaquePassLess(in, a, b); });
    std::vector<std::uint32_t> order;
    for (const ForwardPassRecord& record : opaque)
        order.push_back(m_Context.opaque[std::size_t(record.entryIndex)].nodeIndex);
    // Node 1 and 3 share a bucket; inside it the nearer comes first on the sort distance.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 1, 3, 0}));

    std::vector<ForwardPassRecord> transparent = passes;
    std::sort(transparent.begin(), transparent.end(),
              [&](const ForwardPassRecord& a, const ForwardPassRecord& b)
              { return TransparentPassLess(in, a, b); });
    order.clear();
    for (const ForwardPassRecord& record : transparent)
        order.push_back(m_Context.opaque[std::size_t(record.entryIndex)].nodeIndex);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 0, 3, 1}));
}

// Two entries of one mesh and sub-mesh have equal mesh keys whatever their materials.
TEST_F(RenderQueueTest, MeshKeysFollowMeshAndSubMesh)
{
    Add({Vector3f(0, 0, 1), {2000, 2000}, 1, 0xFFFFF, 0x12345});
    Add({Vector3f(0, 0, 2), {2000}, 1, 0xFFFFF, 0x12345});
    Add({Vector3f(0, 0, 3), {2000}});
    BuildRenderQueues(m_Context, m_Culling);
    ASSERT_EQ(m_Context.opaque.size(), 4u);
    EXPECT_EQ(m_Context.opaque[0].meshKey, 0x23450000u);
    EXPECT_EQ(m_Context.opaque[1].meshKey, 0x23450001u);
    EXPECT_EQ(m_Context.opaque[2].meshKey, m_Context.opaque[0].meshKey);
    EXPECT_EQ(m_Context.opaque[3].meshKey >> 16, 0u);
}
