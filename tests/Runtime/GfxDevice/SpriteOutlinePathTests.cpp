#include "Runtime/GfxDevice/FillVertexDataDescription.h"
#include "Runtime/GfxDevice/SpriteOutlinePath.h"
#include "Runtime/GfxDevice/VertexDataDescription.h"
#include "Runtime/Meshes/SpriteSharedGeometry.h"

#include <gtest/gtest.h>

namespace
{
// A 4 x 4 square traced through the middle of each side, with one point pushed out of the
// image.
SpriteOutlinePoints SquareWithMidpoints()
{
    return {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {2, 4}, {-1, 4}, {-1, 2}, {-1, 0}};
}

std::vector<std::pair<float, float>> Xy(const SpriteOutlinePoints& points)
{
    std::vector<std::pair<float, float>> out;
    for (const SpriteOutlinePoint& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}
} // namespace

TEST(SpriteOutlinePath, SimplifiesBoundsAndKeepsTheSimplifiedPointsAsReference)
{
    const SpriteOutlinePath path(SquareWithMidpoints(), 4, 4, SpriteOutlinePath::kOuterSign,
                                 20.0f, 0.01f);
    // (0, 0) lies on the bottom side between (-1, 0) and (2, 0): only the corners stay.
    const std::vector<std::pair<float, float>> corners = {{4, 0}, {4, 4}, {-1, 4}, {-1, 0}};
    EXPECT_EQ(Xy(path.m_Points), corners);
    EXPECT_EQ(Xy(path.m_ReferencePoints), corners);
    EXPECT_TRUE(path.m_Indices.empty());
    EXPECT_EQ(path.m_Sign, '+');
    EXPECT_EQ(path.m_Area, 20.0f);
    // The point at x = -1 is outside the image: the bound is clamped to 0.
    EXPECT_EQ(path.m_Bounds[0], 0.0f);
    EXPECT_EQ(path.m_Bounds[1], 0.0f);
    EXPECT_EQ(path.m_Bounds[2], 4.0f);
    EXPECT_EQ(path.m_Bounds[3], 4.0f);
}

TEST(SpriteOutlinePath, SimplifyLeavesShortOutlinesAndStopsAtThreePoints)
{
    SpriteOutlinePoints two = {{0, 0}, {1, 0}};
    SpriteOutlinePath::Simplify(two, 100.0f);
    EXPECT_EQ(two.size(), 2u);

    SpriteOutlinePoints many = SquareWithMidpoints();
    SpriteOutlinePath::Simplify(many, 1000.0f);
    EXPECT_EQ(many.size(), 3u);
}

TEST(SpriteOutlineSplit, FindsTheFarthestPointOnTheForwardWalk)
{
    const SpriteOutlinePath path({{0, 0}, {1, 3}, {2, 0}, {3, -5}, {4, 0}, {2, 1}}, 8, 8,
                                 SpriteOutlinePath::kOuterSign, 0.0f, 0.0f);
    ASSERT_EQ(path.m_Points.size(), 6u);
    struct Case
    {
        std::int32_t start, end, farthest, visited;
    };
    const Case cases[] = {
        {0, 4, 3, 3},  // 1, 2, 3: point 3 lies 5 away from the chord
        {4, 2, 1, 3},  // 5, 0, 1 cyclically
        {0, 1, -1, 0}, // neighbours: nothing in between
        {2, 2, -1, 0}, // start equals end
        {0, 9, -1, 0}, // outside the points
    };
    for (const Case& c : cases)
    {
        const SpriteOutlineSplit split(path, c.start, c.end);
        EXPECT_EQ(split.m_Farthest, c.farthest) << c.start << " to " << c.end;
        EXPECT_EQ(split.m_VisitedCount, c.visited) << c.start << " to " << c.end;
    }
    // Equal distances: the later point wins.
    const SpriteOutlinePath tie({{0, 0}, {1, 1}, {2, 1}, {3, 0}}, 8, 8, '-', 0.0f, 0.0f);
    EXPECT_EQ(SpriteOutlineSplit(tie, 0, 3).m_Farthest, 2);
}

TEST(FillVertexDataDescription, CopiesTheSpriteLayoutDataAndGivenCount)
{
    SpriteSharedGeometry geometry;
    VertexChannelsInfo layout{};
    layout.channels[0] = {0, 0, kChannelFormatFloat, 3};
    layout.channels[3] = {0, 12, kChannelFormatFloat16, 2};
    layout.channels[4] = {0, 16, kChannelFormatFloat16, 1};
    VertexStreamInfo streams[VertexDataDescription::kStreamCount] = {{0x19, 0, 18}};
    geometry.SetLayout(layout, streams);
    EXPECT_FALSE(geometry.floatAligned); // 4 + 2 bytes of texture coordinates
    const std::uint8_t bytes[36] = {};
    geometry.vertexData = bytes;
    geometry.vertexDataSize = 36;
    geometry.vertexCount = 2;

    VertexDataDescription description;
    FillVertexDataDescription(geometry, description, geometry.vertexCount);
    EXPECT_EQ(description.channels.channels[3].offset, 12);
    EXPECT_EQ(description.streams[0].stride, 18u);
    EXPECT_EQ(description.data, bytes);
    EXPECT_EQ(description.dataSize, 36u);
    EXPECT_EQ(description.vertexCount, 2u);
}
