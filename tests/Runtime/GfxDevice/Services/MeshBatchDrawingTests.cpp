#include "Runtime/GfxDevice/Services/MeshBatchDrawing.h"

#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"
#include "Runtime/GfxDevice/VertexDataDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Positions (12 bytes) and a colour (4 bytes) per vertex; vertex i sits at x = i.
struct TestMesh
{
    std::vector<std::uint8_t> bytes;
    VertexDataDescription description;
    std::vector<std::uint16_t> indices;

    TestMesh(int vertices, std::vector<std::uint16_t> meshIndices) : indices(std::move(meshIndices))
    {
        bytes.resize(std::size_t(vertices) * 16);
        for (int i = 0; i < vertices; ++i)
        {
            const float position[3] = {float(i), 0.0f, 0.0f};
            std::memcpy(&bytes[std::size_t(i) * 16], position, 12);
            const std::uint8_t colour[4] = {std::uint8_t(i), 1, 2, 3};
            std::memcpy(&bytes[std::size_t(i) * 16 + 12], colour, 4);
        }
        description.channels.channels[0] = {0, 0, kChannelFormatFloat, 3};
        description.channels.channels[2] = {0, 12, kChannelFormatUNorm8, 4};
        description.streams[0] = {0x5, 0, 16};
        description.data = bytes.data();
        description.dataSize = std::uint32_t(bytes.size());
        description.vertexCount = std::uint32_t(vertices);
    }

    MeshBatchItem Item(float x) const
    {
        MeshBatchItem item;
        item.objectToWorld.SetIdentity();
        item.objectToWorld[12] = x;
        item.vertexData = &description;
        item.indices = indices.data();
        item.vertexCount = description.vertexCount;
        item.indexCount = std::uint32_t(indices.size());
        return item;
    }
};

struct Filled
{
    std::vector<std::uint8_t> vertices;
    std::vector<std::uint16_t> indices;
};

Filled FillGroup(const DynamicBatchGroup& group)
{
    Filled out{std::vector<std::uint8_t>(std::size_t(group.vertexCount) * 16),
               std::vector<std::uint16_t>(group.indexCount)};
    EXPECT_EQ(FillDynamicBatchGroupInPlace(group, out.vertices.data(), out.indices.data()),
              group.indexCount);
    return out;
}

float PositionX(const Filled& filled, std::size_t vertex)
{
    float x = 0;
    std::memcpy(&x, &filled.vertices[vertex * 16], 4);
    return x;
}
} // namespace

// Strips written by separate jobs must join exactly as one sequential copy would, though each
// job cannot read what the job before it wrote.
TEST(MeshBatchDrawingTest, StripsSplitOverJobsJoinLikeOneSequentialCopy)
{
    const TestMesh odd(3, {0, 1, 2});
    const TestMesh even(4, {0, 1, 2, 3});
    const std::vector<MeshBatchItem> items = {odd.Item(0), even.Item(10), odd.Item(20),
                                              even.Item(30)};
    // A budget of one index closes every job after its first mesh.
    const std::vector<DynamicBatchGroup> groups =
        PlanDynamicBatch(items.data(), 4, kPrimitiveTriangleStrip, 16, 0x5, 1);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].jobs.size(), 4u);

    std::vector<std::uint16_t> expected(64);
    std::size_t written = 0;
    std::uint32_t base = 0;
    for (const MeshBatchItem& item : items)
    {
        written += CopyIndicesWithOffset(expected.data() + written, item.indices, item.indexCount,
                                         0, base, true);
        base += item.vertexCount;
    }
    expected.resize(written);
    const Filled filled = FillGroup(groups[0]);
    EXPECT_EQ(filled.indices, expected);
    EXPECT_EQ(groups[0].vertexCount, 14u);
    EXPECT_FLOAT_EQ(PositionX(filled, 3), 10.0f); // first vertex of the second mesh, moved
    EXPECT_FLOAT_EQ(PositionX(filled, 13), 33.0f);
}

TEST(MeshBatchDrawingTest, QuadsBecomeTrianglesRebasedPerMesh)
{
    const TestMesh quad(4, {0, 1, 2, 3});
    const std::vector<MeshBatchItem> items = {quad.Item(0), quad.Item(5)};
    const std::vector<DynamicBatchGroup> groups =
        PlanDynamicBatch(items.data(), 2, kPrimitiveQuads, 16, 0x5, 4000);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].indexCount, 12u);
    const Filled filled = FillGroup(groups[0]);
    EXPECT_EQ(filled.indices,
              (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
}

TEST(MeshBatchDrawingTest, PlanningKeepsJobsAndGroupsWithinTheirLimits)
{
    const TestMesh triangle(3, {0, 1, 2});
    const TestMesh big(300, std::vector<std::uint16_t>(9000, 0));
    const TestMesh empty(3, {});
    struct Case
    {
        const char* name;
        const TestMesh* mesh;
        std::uint32_t count;
        std::uint32_t budget;
        std::vector<std::size_t> jobsPerGroup;
    };
    const Case cases[] = {
        {"65 meshes fill one job of 64 and one more", &triangle, 65, 4000, {2}},
        {"a job closes once its budget is reached", &triangle, 5, 6, {3}},
        {"a group ends before 32,000 indices", &big, 4, 4000, {3, 1}},
        {"89 one-mesh jobs make two groups", &triangle, 89, 1, {88, 1}},
        {"meshes without indices are left out", &empty, 3, 4000, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<MeshBatchItem> items(c.count, c.mesh->Item(0));
        const std::vector<DynamicBatchGroup> groups =
            PlanDynamicBatch(items.data(), c.count, kPrimitiveTriangles, 16, 0x5, c.budget);
        std::vector<std::size_t> jobs;
        for (const DynamicBatchGroup& group : groups)
        {
            jobs.push_back(group.jobs.size());
            EXPECT_LT(group.indexCount, DynamicBatchGroup::kMaxIndices) << c.name;
        }
        EXPECT_EQ(jobs, c.jobsPerGroup) << c.name;
    }
}

TEST(MeshBatchDrawingTest, ARunJoinsOnlyMatchingBatchableNodesWithinTheTotals)
{
    VertexChannelsInfo layout{};
    layout.channels[0] = {0, 0, kChannelFormatFloat, 3};
    VertexChannelsInfo halfLayout = layout;
    halfLayout.channels[0].format = kChannelFormatFloat16;
    const auto* declaration = reinterpret_cast<const VertexDeclaration*>(&layout);
    MeshBatchCandidate base;
    base.meshBatchable = true;
    base.declaration = declaration;
    base.channels = &layout;
    base.channelBits = 0x1;
    base.vertexCount = 100;
    base.indexCount = 300;

    struct Case
    {
        const char* name;
        void (*change)(MeshBatchCandidate&, const VertexChannelsInfo&);
        std::size_t end;
    };
    const Case cases[] = {
        {"matching nodes join", [](MeshBatchCandidate&, const VertexChannelsInfo&) {}, 3},
        {"a static node stops the run",
         [](MeshBatchCandidate& c, const VertexChannelsInfo&) { c.staticallyBatched = true; }, 1},
        {"an opted-out node stops the run",
         [](MeshBatchCandidate& c, const VertexChannelsInfo&) { c.optsOut = true; }, 1},
        {"another kind stops the run",
         [](MeshBatchCandidate& c, const VertexChannelsInfo&) { c.primitive = kPrimitiveLines; },
         1},
        {"other channel formats stop the run",
         [](MeshBatchCandidate& c, const VertexChannelsInfo& half) { c.channels = &half; }, 1},
        {"a node without a sub-mesh is passed over",
         [](MeshBatchCandidate& c, const VertexChannelsInfo&) { c.hasSubMesh = false; }, 3},
        {"a mesh the layer refuses stops the run",
         [](MeshBatchCandidate& c, const VertexChannelsInfo&) { c.meshBatchable = false; }, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<MeshBatchCandidate> nodes(3, base);
        c.change(nodes[1], halfLayout);
        EXPECT_EQ(DynamicBatchRunEnd(nodes.data(), nodes.size(), 0), c.end) << c.name;
    }

    std::vector<MeshBatchCandidate> many(700, base);
    // 100 vertices each: the 656th would reach 65,600 vertices; 300 indices: 107 reach 32,100.
    EXPECT_EQ(DynamicBatchRunEnd(many.data(), many.size(), 0), 106u);
    for (MeshBatchCandidate& node : many)
        node.indexCount = 3;
    EXPECT_EQ(DynamicBatchRunEnd(many.data(), many.size(), 0), 655u);
}

TEST(MeshBatchDrawingTest, ANodeMayStartABatchOnlyWithinTheMeshLimits)
{
    MeshBatchCandidate node;
    node.indexCount = 31999;
    EXPECT_TRUE(MayStartDynamicBatch(node));
    node.primitive = kPrimitiveTriangleStrip;
    EXPECT_FALSE(MayStartDynamicBatch(node));
    node.primitive = kPrimitiveLineStrip;
    node.indexCount = 3;
    EXPECT_FALSE(MayStartDynamicBatch(node));
    node.primitive = kPrimitiveTriangles;
    node.hasSecondStream = true;
    EXPECT_FALSE(MayStartDynamicBatch(node));
}
