#include "Runtime/Meshes/Sprites/SpriteTilingShapes.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Geometry/Polygon2D.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Physics2D/ColliderTilingExtension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
struct Box
{
    float x0, y0, x1, y1;
    bool operator<(const Box& o) const
    {
        return std::tie(y0, x0, y1, x1) < std::tie(o.y0, o.x0, o.y1, o.x1);
    }
};

std::string Describe(const std::vector<Box>& boxes)
{
    std::string text;
    char line[96];
    for (const Box& b : boxes)
    {
        std::snprintf(line, sizeof(line), "[%g,%g]-[%g,%g] ", b.x0, b.y0, b.x1, b.y1);
        text += line;
    }
    return text;
}

// The bounding box of every path, rounded to 1e-4, in a fixed order.
std::vector<Box> PathBoxes(const Polygon2D& polygon)
{
    auto round = [](float v) { return std::round(v * 10000.0f) / 10000.0f + 0.0f; };
    std::vector<Box> boxes;
    for (const Polygon2D::Path& path : polygon.GetPaths())
    {
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (const Vector2f& p : path)
        {
            b.x0 = std::min(b.x0, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.x1 = std::max(b.x1, p.x);
            b.y1 = std::max(b.y1, p.y);
        }
        boxes.push_back({round(b.x0), round(b.y0), round(b.x1), round(b.y1)});
    }
    std::sort(boxes.begin(), boxes.end());
    return boxes;
}

// A square sprite of side `side` with the same border on every side and its pivot centred.
SpriteTilingProperty NineSlice(float side, float border, Vector2f drawn, std::int32_t mode)
{
    SpriteTilingProperty tiling;
    tiling.border = Vector4f(border, border, border, border);
    tiling.pivot = Vector2f(0.5f, 0.5f);
    tiling.oldSize = Vector2f(side, side);
    tiling.newSize = drawn;
    tiling.drawMode = mode;
    return tiling;
}

Polygon2D Square(float half)
{
    Polygon2D square(kMemDefault);
    Polygon2D::Path path(kMemDefault);
    path.PushBack(Vector2f(-half, -half));
    path.PushBack(Vector2f(half, -half));
    path.PushBack(Vector2f(half, half));
    path.PushBack(Vector2f(-half, half));
    square.SetPath(0, path);
    return square;
}

// A collider with the tiling share, counting its re-creations.
class TestCollider : public ColliderTilingExtension
{
public:
    void OnTilingChanged() override { ++recreated; }
    int recreated = 0;
};

class SpriteTilingShapesTest : public testing::Test
{
protected:
    void SetUp() override { CreateJobQueue("Tiling Test Jobs", "Tiling Worker", 2); }
    void TearDown() override { DestroyJobQueue(); }
};

TEST(SpriteTilingProperty, ThresholdsWithinAMillionthAreEqualEverythingElseExact)
{
    const SpriteTilingProperty a = NineSlice(4.0f, 1.0f, Vector2f(8.0f, 4.0f), 1);
    SpriteTilingProperty b = a;
    b.adaptiveTilingThreshold += 5e-7f;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    b.adaptiveTilingThreshold = a.adaptiveTilingThreshold + 1e-5f;
    EXPECT_TRUE(a != b);
    b = a;
    b.newSize.x += 1e-6f;
    EXPECT_FALSE(a == b);
}

TEST(SpriteTilingFrame, PointsOnABorderLineBelongToTheUpperOrRightRegion)
{
    const SpriteTilingFrame frame(NineSlice(4.0f, 1.0f, Vector2f(4.0f, 4.0f), 1));
    EXPECT_EQ(frame.Region(Vector2f(-1.0f, -1.0f)), 4);
    EXPECT_EQ(frame.Region(Vector2f(-1.0001f, -1.0f)), 3);
    EXPECT_EQ(frame.Region(Vector2f(1.0f, 1.0f)), 8);
    EXPECT_EQ(frame.Region(Vector2f(-5.0f, 0.0f)), 3);
    EXPECT_EQ(frame.Origin(5).x, 1.0f);
    EXPECT_EQ(frame.Origin(5).y, -1.0f);
}

TEST_F(SpriteTilingShapesTest, ASlicedSquareKeepsItsCornersAndStretchesItsMiddle)
{
    TestCollider collider;
    collider.m_SpriteTilingProperty = NineSlice(4.0f, 1.0f, Vector2f(8.0f, 4.0f), 1);
    Polygon2D output(kMemDefault);
    collider.TilePaths(Square(2.0f), output);
    const std::vector<Box> expected = {{-4, -2, -3, -1}, {-3, -2, 3, -1}, {3, -2, 4, -1},
                                       {-4, -1, -3, 1},  {-3, -1, 3, 1},  {3, -1, 4, 1},
                                       {-4, 1, -3, 2},   {-3, 1, 3, 2},   {3, 1, 4, 2}};
    const std::vector<Box> boxes = PathBoxes(output);
    EXPECT_EQ(Describe(boxes), Describe(expected));
    for (const Polygon2D::Path& path : output.GetPaths())
        EXPECT_GE(path.size(), 3u);

    // A collider reaching one unit past the sprite keeps that unit unscaled.
    Polygon2D wider(kMemDefault);
    collider.TilePaths(Square(3.0f), wider);
    const std::vector<Box> outer = PathBoxes(wider);
    ASSERT_EQ(outer.size(), 9u);
    EXPECT_EQ(Describe({outer.front(), outer.back()}),
              Describe({{-5, -3, -3, -1}, {3, 1, 5, 3}}));
}

TEST_F(SpriteTilingShapesTest, TiledRegionsRepeatWithACutLastTile)
{
    // Middle of 1 x 1 drawn 2.5 wide: two whole tiles and a half one per middle row.
    TestCollider collider;
    collider.m_SpriteTilingProperty = NineSlice(3.0f, 1.0f, Vector2f(4.5f, 3.0f), 2);
    Polygon2D output(kMemDefault);
    collider.TilePaths(Square(1.5f), output);
    std::vector<Box> bottomRow;
    for (const Box& b : PathBoxes(output))
        if (b.y0 == -1.5f)
            bottomRow.push_back(b);
    const std::vector<Box> expected = {{-2.25f, -1.5f, -1.25f, -0.5f}, {-1.25f, -1.5f, -0.25f, -0.5f},
                                       {-0.25f, -1.5f, 0.75f, -0.5f},  {0.75f, -1.5f, 1.25f, -0.5f},
                                       {1.25f, -1.5f, 2.25f, -0.5f}};
    EXPECT_EQ(Describe(bottomRow), Describe(expected));
}

TEST_F(SpriteTilingShapesTest, BoxCornersMapToOneRectangleOrOnePerTile)
{
    const struct
    {
        const char* name;
        SpriteTilingProperty tiling;
        Vector2f minimum, maximum;
        std::vector<Box> expected;
    } cases[] = {
        {"sliced: the drawn outline", NineSlice(4.0f, 1.0f, Vector2f(8.0f, 4.0f), 1),
         Vector2f(-2.0f, -2.0f), Vector2f(2.0f, 2.0f), {{-4, -2, 4, 2}}},
        {"no border: corners take the middle", NineSlice(4.0f, 0.0f, Vector2f(8.0f, 2.0f), 1),
         Vector2f(-2.0f, -2.0f), Vector2f(2.0f, 2.0f), {{-4, -1, 4, 1}}},
        {"a box inside the tiled middle repeats per tile",
         NineSlice(3.0f, 1.0f, Vector2f(5.0f, 3.0f), 2), Vector2f(-0.25f, -0.25f),
         Vector2f(0.25f, 0.25f),
         {{-1.25f, -0.25f, -0.75f, 0.25f}, {-0.25f, -0.25f, 0.25f, 0.25f}, {0.75f, -0.25f, 1.25f, 0.25f}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestCollider collider;
        collider.m_SpriteTilingProperty = c.tiling;
        Polygon2D output(kMemDefault);
        collider.TileRectangle(c.minimum, c.maximum, output);
        EXPECT_EQ(Describe(PathBoxes(output)), Describe(c.expected));
        for (const Polygon2D::Path& path : output.GetPaths())
            EXPECT_EQ(path.size(), 4u);
    }
}

TEST_F(SpriteTilingShapesTest, EmptyInputsGiveEmptyOutputs)
{
    TestCollider collider;
    collider.m_SpriteTilingProperty = NineSlice(4.0f, 1.0f, Vector2f(8.0f, 4.0f), 1);
    Polygon2D output(kMemDefault);
    collider.TilePaths(Polygon2D(kMemDefault), output);
    EXPECT_EQ(output.GetPathCount(), 0);
    collider.m_SpriteTilingProperty.newSize = Vector2f(0.0f, 0.0f);
    collider.m_SpriteTilingProperty.oldSize = Vector2f(0.0f, 0.0f);
    collider.TileRectangle(Vector2f(-1.0f, -1.0f), Vector2f(1.0f, 1.0f), output);
    EXPECT_EQ(output.GetPathCount(), 0);
}

TEST(ColliderTilingExtension, OnlyAChangedDescriptionRecreatesTheShapes)
{
    TestCollider collider;
    EXPECT_FALSE(collider.IsTilingActive());
    const SpriteTilingProperty tiling = NineSlice(4.0f, 1.0f, Vector2f(8.0f, 4.0f), 1);
    collider.OnSpriteTilingPropertyChange(&tiling);
    collider.OnSpriteTilingPropertyChange(&tiling);
    EXPECT_EQ(collider.recreated, 1);
    EXPECT_FALSE(collider.IsTilingActive()) << "auto tiling is off";
    collider.m_AutoTiling = true;
    EXPECT_TRUE(collider.IsTilingActive());
    collider.OnSpriteTilingPropertyChange(nullptr);
    EXPECT_EQ(collider.recreated, 2);
    EXPECT_FALSE(collider.IsTilingActive()) << "no description: drawn simply";
}
} // namespace
