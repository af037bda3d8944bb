#include "Runtime/GfxDevice/DynamicBatching.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(DynamicBatching, PrimitiveCountsPerKind)
{
    const struct
    {
        int kind, count, fromVertices, fromIndices;
    } cases[] = {
        {0, 7, 2, 2}, {1, 6, 4, 4}, {2, 9, 2, 4}, {3, 5, 2, 2},
        {4, 5, 4, 4}, {5, 5, 5, 5}, {1, 1, 0, 0}, {6, 9, 0, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(PrimitiveCountForVertices(c.kind, c.count), c.fromVertices) << c.kind;
        EXPECT_EQ(PrimitiveCountForIndices(c.kind, c.count), c.fromIndices) << c.kind;
    }
}

TEST(DynamicBatching, TwoQuadsBecomeTwelveTriangleIndices)
{
    const std::uint16_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<std::uint16_t> triangles(12);
    EXPECT_EQ(QuadIndicesToTriangles(quads, 8, triangles.data()), 12u);
    EXPECT_EQ(triangles, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
}

TEST(DynamicBatching, StripsAreJoinedWithDegenerateIndices)
{
    std::vector<std::uint16_t> batch(16, 0xFFFF);
    const std::uint16_t first[4] = {10, 11, 12, 13};
    // The first mesh: no batch vertices yet, even count: copied rebased to 0.
    std::size_t written = CopyIndicesWithOffset(batch.data(), first, 4, 10, 0, true);
    ASSERT_EQ(written, 4u);
    // The second mesh (three indices from vertex 5) goes after the first's four vertices.
    const std::uint16_t second[3] = {5, 6, 7};
    written += CopyIndicesWithOffset(batch.data() + written, second, 3, 5, 4, true);
    batch.resize(written);
    EXPECT_EQ(batch, (std::vector<std::uint16_t>{0, 1, 2, 3, 3, 4, 4, 5, 6, 6}));

    // Without joining, only the rebase.
    std::uint16_t plain[3];
    EXPECT_EQ(CopyIndicesWithOffset(plain, second, 3, 5, 100, false), 3u);
    EXPECT_EQ(plain[0], 100);
    EXPECT_EQ(plain[2], 102);
}

TEST(DynamicBatching, ColourAndTextureChannelsFormOneBlock)
{
    EXPECT_EQ(ChannelMaskWithAllAbove(0x1u | 0x4u | 0x20u), 0x1u | 0x3Cu);
    EXPECT_EQ(ChannelMaskWithAllAbove(0x3u), 0x3u);
    EXPECT_EQ(ChannelMaskWithAllAbove(0x80u | 0x10u), 0x90u);
}

TEST(DynamicBatching, OnlySmallMeshesAreBatched)
{
    EXPECT_FALSE(CanDynamicBatchMesh(301, true, 0x1, true));
    EXPECT_TRUE(CanDynamicBatchMesh(225, true, 0xF, true));
    EXPECT_FALSE(CanDynamicBatchMesh(225, true, 0x1F, true));
    EXPECT_FALSE(CanDynamicBatchMesh(10, false, 0x1, true));
    EXPECT_FALSE(CanDynamicBatchMesh(10, true, 0x1, false));
    EXPECT_EQ(DynamicBatchIndexBudget(0), 32000u);
    EXPECT_EQ(DynamicBatchIndexBudget(4), 8000u);
    EXPECT_EQ(DynamicBatchIndexBudget(16), 4000u);
}

TEST(DynamicBatching, JobsOfDifferentStridesShareAChunkOfTheirCommonStride)
{
    const SharedFillJobLayout jobs[3] = {{12, 3}, {16, 2}, {24, 1}};
    std::uint64_t offsets[3];
    const SharedFillLayout layout = ComputeSharedFillLayout(jobs, 3, offsets);
    EXPECT_EQ(layout.stride, 48u);
    // 36 bytes, then rounded up to 48 for the 16-byte job, 80, then 96 for the 24-byte one.
    EXPECT_EQ(offsets[0], 0u);
    EXPECT_EQ(offsets[1], 48u);
    EXPECT_EQ(offsets[2], 96u);
    EXPECT_EQ(layout.totalBytes, 120u);
    EXPECT_EQ(layout.totalVertices, 3u);
}
} // namespace
