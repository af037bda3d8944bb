#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Meshes/TriangleStrips.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(TriangleStripsTest, StripsBecomeListsWithTheFirstTrianglesWinding)
{
    struct Case
    {
        std::vector<std::uint16_t> strip;
        std::vector<std::uint16_t> list;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        // Two strips joined by repeated indices: the joining triangles are skipped.
        {{0, 1, 2, 2, 5, 5, 6, 7}, {0, 1, 2, 6, 5, 7}},
        {{0, 1}, {}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CountStripTriangles(c.strip.data(), std::uint32_t(c.strip.size())),
                  c.list.size() / 3);
        std::vector<std::uint16_t> list(c.list.size() + 3);
        const std::uint32_t written =
            TriangleStripToList(c.strip.data(), std::uint32_t(c.strip.size()), list.data());
        list.resize(written);
        EXPECT_EQ(list, c.list);
        dynamic_array<std::int32_t> appended(kMemTest);
        appended.PushBack(-1);
        AppendStripAsTriangles32(c.strip.data(), std::uint32_t(c.strip.size()), appended);
        ASSERT_EQ(appended.size(), 1 + c.list.size());
        for (std::size_t i = 0; i < c.list.size(); ++i)
            EXPECT_EQ(appended[i + 1], c.list[i]);
    }
}

TEST(TriangleStripsTest, StripAndQuadRangesGetTriangleListCopiesAfterTheIndices)
{
    const std::uint16_t indices[] = {0, 1, 2, 0, 1, 2, 3, 4, 5, 6, 7, 9};
    dynamic_array<std::uint8_t> bytes(kMemTest);
    bytes.Resize(sizeof(indices));
    std::memcpy(bytes.data(), indices, sizeof(indices));
    dynamic_array<SubMesh> subMeshes(kMemTest);
    subMeshes.ResizeFill(3, SubMesh{});
    subMeshes[0].indexCount = 3;
    subMeshes[1].firstByte = 6;
    subMeshes[1].indexCount = 4;
    subMeshes[1].topology = kPrimitiveTriangleStrip;
    subMeshes[2].firstByte = 14;
    subMeshes[2].indexCount = 5; // one whole quad; the fifth index is ignored
    subMeshes[2].topology = kPrimitiveQuads;
    ConvertSubMeshesToTriangleLists(subMeshes, bytes);
    EXPECT_EQ(subMeshes[0].triangleListIndexCount, 0u);
    EXPECT_EQ(subMeshes[1].triangleListFirstByte, 24u);
    EXPECT_EQ(subMeshes[1].triangleListIndexCount, 6u);
    EXPECT_EQ(subMeshes[2].triangleListFirstByte, 36u);
    EXPECT_EQ(subMeshes[2].triangleListIndexCount, 6u);
    ASSERT_EQ(bytes.size(), 48u);
    std::uint16_t tail[12];
    std::memcpy(tail, bytes.data() + 24, sizeof(tail));
    const std::uint16_t expected[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(std::memcmp(tail, expected, sizeof(tail)), 0);
    EXPECT_EQ(subMeshes[1].firstByte, 6u);
    EXPECT_EQ(subMeshes[1].topology, kPrimitiveTriangleStrip);
}
