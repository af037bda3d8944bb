#include "Runtime/GfxDevice/Services/StaticBatchDrawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
StaticBatchSubMesh SubMesh(GfxPrimitiveType kind, std::uint32_t firstIndex, std::uint32_t count,
                           std::uint32_t firstVertex, std::uint32_t vertices)
{
    StaticBatchSubMesh subMesh;
    subMesh.primitive = kind;
    subMesh.firstIndexByte = firstIndex * 2;
    subMesh.indexCount = count;
    subMesh.firstVertex = firstVertex;
    subMesh.vertexCount = vertices;
    return subMesh;
}

StaticBatchSubMesh WithTriangles(StaticBatchSubMesh subMesh, std::uint32_t firstIndex,
                                 std::uint32_t count)
{
    subMesh.triangleFirstIndexByte = firstIndex * 2;
    subMesh.triangleIndexCount = count;
    return subMesh;
}

// "kind:firstIndex+count@firstVertex+vertices" for every range.
std::string Describe(const std::vector<DrawBufferRange>& ranges)
{
    std::string text;
    for (const DrawBufferRange& range : ranges)
        text += std::to_string(range.topology) + ":" + std::to_string(range.firstIndexByte / 2) +
                "+" + std::to_string(range.indexCount) + "@" + std::to_string(range.firstVertex) +
                "+" + std::to_string(range.vertexCount) + " ";
    return text;
}
} // namespace

TEST(StaticBatchDrawingTest, SubMeshesMergeOnlyWhenTheyFollowInTheIndexBuffer)
{
    struct Case
    {
        const char* name;
        std::vector<StaticBatchSubMesh> subMeshes;
        bool tessellation;
        std::string expected;
    };
    const Case cases[] = {
        {"adjacent triangles widen one range",
         {SubMesh(kPrimitiveTriangles, 0, 6, 10, 4), SubMesh(kPrimitiveTriangles, 6, 3, 2, 3)},
         false,
         "0:0+9@2+12 "},
        {"a gap starts a new range",
         {SubMesh(kPrimitiveTriangles, 0, 6, 0, 4), SubMesh(kPrimitiveTriangles, 9, 3, 4, 3)},
         false,
         "0:0+6@0+4 0:9+3@4+3 "},
        {"strips never merge",
         {SubMesh(kPrimitiveTriangleStrip, 0, 4, 0, 4),
          SubMesh(kPrimitiveTriangleStrip, 4, 4, 4, 4)},
         false,
         "1:0+4@0+4 1:4+4@4+4 "},
        {"quads without tessellation take their triangle range and stay apart",
         {WithTriangles(SubMesh(kPrimitiveQuads, 0, 4, 0, 4), 100, 6),
          WithTriangles(SubMesh(kPrimitiveQuads, 4, 4, 4, 4), 106, 6)},
         false,
         "0:100+6@0+4 0:106+6@4+4 "},
        {"quads with tessellation merge as stored",
         {WithTriangles(SubMesh(kPrimitiveQuads, 0, 4, 0, 4), 100, 6),
          WithTriangles(SubMesh(kPrimitiveQuads, 4, 4, 4, 4), 106, 6)},
         true,
         "2:0+8@0+8 "},
        {"a strip with tessellation takes its triangle range",
         {WithTriangles(SubMesh(kPrimitiveTriangleStrip, 0, 4, 0, 4), 50, 6)},
         true,
         "0:50+6@0+4 "},
        {"a kind change starts a new range",
         {SubMesh(kPrimitiveTriangles, 0, 6, 0, 4), SubMesh(kPrimitiveLines, 6, 2, 4, 2)},
         false,
         "0:0+6@0+4 3:6+2@4+2 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(BuildStaticBatchRanges(c.subMeshes.data(), c.subMeshes.size(),
                                                  c.tessellation)),
                  c.expected)
            << c.name;
}

TEST(StaticBatchDrawingTest, ARunKeepsToOneBatchLayoutAndTheIndexLimit)
{
    int declaration = 0;
    StaticBatchCandidate node;
    node.staticBatchId = 7;
    node.declaration = &declaration;
    node.channelBits = 0x1;
    node.indexCount = 12288;
    std::vector<StaticBatchCandidate> nodes(6, node);
    // Four of 12,288 indices make exactly 49,152; a fifth would pass it.
    EXPECT_EQ(StaticBatchRunEnd(nodes.data(), nodes.size(), 0), 4u);
    nodes[2].staticBatchId = 8;
    EXPECT_EQ(StaticBatchRunEnd(nodes.data(), nodes.size(), 0), 2u);
    nodes[2] = node;
    nodes[1].channelBits = 0x3;
    EXPECT_EQ(StaticBatchRunEnd(nodes.data(), nodes.size(), 0), 1u);
    for (StaticBatchCandidate& strip : nodes)
    {
        strip = node;
        strip.primitive = kPrimitiveTriangleStrip;
    }
    // Strips count three more each: four would make 49,164.
    EXPECT_EQ(StaticBatchRunEnd(nodes.data(), nodes.size(), 0), 3u);
}
