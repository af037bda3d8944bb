#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Meshes/Sprites/AlphaOutlineTracer.h"
#include "Runtime/Meshes/Sprites/SpriteTightMesh.h"
#include "tests/Runtime/Meshes/SpriteTestFixture.h"

#include <cmath>
#include <vector>

namespace
{
std::vector<std::uint8_t> Bytes(const std::vector<std::string>& rows)
{
    std::vector<std::uint8_t> bytes;
    for (const ColorRGBA32& c : SpriteClassTest::Pixels(rows))
        bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    return bytes;
}

AlphaOutlineTracer Trace(const std::vector<std::string>& rows, bool holes, std::uint32_t dilation,
                         float tolerance)
{
    const std::vector<std::uint8_t> pixels = Bytes(rows);
    AlphaOutlineTracer tracer;
    tracer.Trace(pixels.data(), int(rows[0].size()), int(rows.size()), 0, holes, dilation,
                 tolerance, 1.0f);
    return tracer;
}

std::vector<std::string> Square(int size, int holeFrom, int holeTo)
{
    std::vector<std::string> rows(size, std::string(size, '#'));
    for (int y = holeFrom; y < holeTo; ++y)
        for (int x = holeFrom; x < holeTo; ++x)
            rows[y][x] = '.';
    return rows;
}

// A disc with a notch, big enough for a tight mesh.
std::vector<std::string> Blob()
{
    std::vector<std::string> rows(40, std::string(40, '.'));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if ((x - 20) * (x - 20) + (y - 20) * (y - 20) < 15 * 15 && !(x > 18 && x < 24 && y < 20))
                rows[y][x] = '#';
    return rows;
}

bool PointInTriangle(const Vector2f& p, const Vector2f& a, const Vector2f& b, const Vector2f& c)
{
    auto side = [](const Vector2f& p, const Vector2f& a, const Vector2f& b) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    const float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

using SpriteOutlineTest = SpriteClassTest;
} // namespace

TEST(AlphaOutlineTracer, TransparentImagesHaveNoOutline)
{
    AlphaOutlineTracer tracer = Trace({"....", "....", "...."}, true, 1, 0.5f);
    EXPECT_TRUE(tracer.Paths().empty());
    Rectf bounds;
    EXPECT_FALSE(tracer.GetBounds(bounds));
}

TEST(AlphaOutlineTracer, ASinglePixelGrowsIntoACounterClockwiseOctagon)
{
    AlphaOutlineTracer tracer = Trace({"...", ".#.", "..."}, true, 1, 0.0f);
    ASSERT_EQ(tracer.Paths().size(), 1u);
    const OutlinePath& path = tracer.Paths()[0];
    EXPECT_EQ(path.Sign(), OutlinePath::kOuter);
    EXPECT_FLOAT_EQ(path.Area(), 7.0f);
    float area = 0.0f;
    const OutlinePoints& points = path.Points();
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const OutlinePoint& a = points[i];
        const OutlinePoint& b = points[(i + 1) % points.size()];
        area += a.x * b.y - b.x * a.y;
        EXPECT_EQ(a.x, std::floor(a.x));
        EXPECT_GE(a.x, 0.0f);
        EXPECT_LE(a.y, 3.0f);
    }
    EXPECT_GT(area, 0.0f) << "counter-clockwise";
}

TEST(AlphaOutlineTracer, HolesComeBackClockwiseUnlessDroppedByRule)
{
    // A 10 x 10 hole shrinks to 8 x 8 pixels under the dilation of 1, and its outline is pushed
    // a pixel further into it.
    const std::vector<std::string> image = Square(20, 5, 15);
    struct Case
    {
        bool holes;
        float tolerance;
        std::size_t paths;
    };
    for (const Case& c : {Case{true, 0.2f, 2}, Case{false, 0.2f, 1}, Case{true, -1.0f, 1}})
    {
        SCOPED_TRACE(c.tolerance);
        AlphaOutlineTracer tracer = Trace(image, c.holes, 1, c.tolerance);
        ASSERT_EQ(tracer.Paths().size(), c.paths);
        EXPECT_EQ(tracer.Paths()[0].Sign(), OutlinePath::kOuter);
        if (c.paths == 2)
        {
            const OutlinePoints& hole = tracer.Paths()[1].Points();
            EXPECT_EQ(tracer.Paths()[1].Sign(), OutlinePath::kHole);
            float area = 0.0f;
            for (std::size_t i = 0; i < hole.size(); ++i)
                area += hole[i].x * hole[(i + 1) % hole.size()].y -
                        hole[(i + 1) % hole.size()].x * hole[i].y;
            EXPECT_LT(area, 0.0f) << "clockwise";
        }
    }
    // A hole of one pixel leaves no hole in the corner grid.
    EXPECT_EQ(Trace(Square(8, 3, 4), true, 0, 0.2f).Paths().size(), 1u);
}

TEST(AlphaOutlineTracer, SimplifiedOuterPathsStayInTheirBoundsOnWholePixels)
{
    for (float tolerance : {0.0f, 0.5f, 1.0f, -1.0f})
    {
        SCOPED_TRACE(tolerance);
        AlphaOutlineTracer tracer = Trace(Blob(), true, 1, tolerance);
        ASSERT_FALSE(tracer.Paths().empty());
        for (const OutlinePath& path : tracer.Paths())
        {
            EXPECT_GE(path.Points().size(), 3u);
            for (const OutlinePoint& p : path.Points())
            {
                EXPECT_EQ(p.x, std::floor(p.x));
                EXPECT_EQ(p.y, std::floor(p.y));
                if (path.Sign() == OutlinePath::kOuter)
                {
                    EXPECT_GE(p.x, std::floor(path.Bounds()[0]));
                    EXPECT_LE(p.x, std::ceil(path.Bounds()[2]));
                }
            }
        }
    }
    // Higher tolerance never keeps more points.
    EXPECT_LE(Trace(Blob(), true, 1, 1.0f).Paths()[0].Points().size(),
              Trace(Blob(), true, 1, 0.0f).Paths()[0].Points().size());
}

TEST(AlphaOutlineTracer, RemovingCollinearPointsAlsoLooksAcrossTheClosingEdge)
{
    OutlinePoints points;
    for (auto [x, y] : {std::pair{1.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 1.0f}, {2.0f, 2.0f},
                        {0.0f, 2.0f}, {0.0f, 0.0f}})
        points.push_back(OutlinePoint{x, y});
    RemoveCollinearPoints(points);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].x, 2.0f);
    EXPECT_EQ(points[0].y, 0.0f);
}

TEST(SpriteTightMesh, RectanglesClampToTheirTexture)
{
    struct Case
    {
        Rectf rect;
        bool invalid;
        std::int32_t x1;
    };
    const Case cases[] = {
        {{0, 0, 64, 64}, false, 64},
        {{10.5f, 0, 53.5f, 64}, false, 64},
        {{0, 0, 64.5f, 64}, false, 64},
        {{0, 0, 66, 64}, true, 64},
        {{-1, 0, 8, 8}, true, 7},
    };
    for (const Case& c : cases)
    {
        const SpriteTextureBlock block = ClampSpriteRectToTexture(64, 64, c.rect);
        EXPECT_EQ(block.invalid, c.invalid) << c.rect.x << " " << c.rect.width;
        EXPECT_EQ(block.x1, c.x1);
    }
}

TEST_F(SpriteOutlineTest, TightMeshesCoverEveryOpaquePixelWithFewerVertices)
{
    const std::vector<std::string> image = Blob();
    Sprite* sprite = MakeSprite();
    sprite->Initialize(MakeTexture(image), Rectf{0, 0, 40, 40}, Vector2f(0.5f, 0.5f), 0, 1,
                       Vector4f(0, 0, 0, 0), false, 10, 0.5f, nullptr);
    SpriteRenderData& rd = sprite->GetRenderData();
    EXPECT_NE(rd.settingsRaw & kSpriteMeshTypeTightBit, 0u);
    SharedMeshData& mesh = rd.GetWritableMeshData();
    const std::uint32_t vertexCount = mesh.m_VertexData.GetVertexCount();
    ASSERT_GT(vertexCount, 4u);
    ASSERT_EQ(mesh.m_SubMeshes.size(), 1u);
    const std::uint32_t indexCount = mesh.GetIndexCount();
    ASSERT_EQ(indexCount % 3, 0u);
    const std::uint16_t* indices = SpriteMesh::Indices(mesh);
    std::vector<Vector2f> corners;
    for (std::uint32_t i = 0; i < indexCount; ++i)
    {
        ASSERT_LT(indices[i], vertexCount);
        const Vector3f p = Position(mesh, indices[i]);
        corners.push_back(Vector2f(p.x * 10 + 20, p.y * 10 + 20));
        EXPECT_NEAR(p.x * 10, std::round(p.x * 10), 1e-4f) << "snapped to pixels";
    }
    // Clockwise triangles, as sprite quads are.
    const Vector2f& a = corners[0];
    const Vector2f& b = corners[1];
    const Vector2f& c = corners[2];
    EXPECT_LT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f);
    int uncovered = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
        {
            if (image[39 - y][x] != '#')
                continue;
            const Vector2f centre(x + 0.5f, y + 0.5f);
            bool covered = false;
            for (std::size_t t = 0; t + 2 < corners.size() && !covered; t += 3)
                covered = PointInTriangle(centre, corners[t], corners[t + 1], corners[t + 2]);
            uncovered += covered ? 0 : 1;
        }
    EXPECT_EQ(uncovered, 0);
    EXPECT_GT(rd.textureRect.x, 0.0f) << "the texture rectangle shrinks to the shape";
    sprite->PrepareRenderData();
    EXPECT_NEAR(UV(mesh, 0).x, Position(mesh, 0).x * 10 / 40 + 0.5f, 1e-5f);
}

TEST_F(SpriteOutlineTest, UnreadableAndTransparentTexturesFallBackToTheQuad)
{
    Texture2D* unreadable = MakeTexture(Blob());
    unreadable->SetIsReadable(false);
    Texture2D* transparent = MakeTexture(std::vector<std::string>(40, std::string(40, '.')));
    struct Case
    {
        Texture2D* texture;
        std::size_t errors;
    };
    for (const Case& c : {Case{unreadable, 1}, Case{transparent, 0}})
    {
        ScopedLogCapture capture;
        SpriteOutlineRequest request;
        request.texture = PPtr<Texture2D>(c.texture);
        request.rect = Rectf{0, 0, 40, 40};
        SpriteOutlines outlines;
        Rectf bounds{1, 1, 1, 1};
        GenerateSpriteMeshAndOutline(request, &outlines, nullptr, &bounds, nullptr);
        EXPECT_TRUE(outlines.empty());
        EXPECT_EQ(capture.CountOfType(kLogTypeError), c.errors);
        if (c.errors == 1)
        {
            EXPECT_TRUE(capture.Contains("Did you forget to make the texture readable?"));
        }

        Sprite* sprite = MakeSprite();
        sprite->Initialize(c.texture, Rectf{0, 0, 40, 40}, Vector2f(0.5f, 0.5f), 0, 1,
                           Vector4f(0, 0, 0, 0), true, 100, -1, nullptr);
        EXPECT_EQ(sprite->GetRenderData().GetMeshData().m_VertexData.GetVertexCount(), 4u);
    }
}

TEST_F(SpriteOutlineTest, PhysicsOutlinesAreInUnitsAroundThePivot)
{
    Sprite* sprite = MakeSprite();
    sprite->Initialize(MakeTexture(Square(32, 0, 0)), Rectf{0, 0, 32, 32}, Vector2f(0.5f, 0.5f),
                       0, 0, Vector4f(0, 0, 0, 0), false, 100, -1, nullptr);
    SpriteOutlines outlines;
    sprite->GenerateOutline(200, true, outlines, 0, 0.25f);
    ASSERT_EQ(outlines.size(), 1u);
    ASSERT_EQ(outlines[0].size(), 4u);
    for (const Vector2f& p : outlines[0])
    {
        EXPECT_FLOAT_EQ(std::abs(p.x), 0.16f);
        EXPECT_FLOAT_EQ(std::abs(p.y), 0.16f);
    }
}

TEST_F(SpriteOutlineTest, PolygonSpritesTakeTheirOutlineFromTheMeshEdges)
{
    // Two unit squares side by side with a gap, as given outlines around the centre.
    SpriteOutlines squares = {{{-3, -1}, {-1, -1}, {-1, 1}, {-3, 1}}, {{1, -1}, {3, -1}, {3, 1}, {1, 1}}};
    Sprite* sprite = MakeSprite();
    sprite->Initialize(MakeTexture(8, 8), Rectf{0, 0, 8, 8}, Vector2f(0.5f, 0.5f), 0, 1,
                       Vector4f(0, 0, 0, 0), true, 1, -1, &squares);
    SpriteOutlines outlines;
    sprite->GenerateOutline(0, true, outlines, 0, 0);
    ASSERT_EQ(outlines.size(), 1u);
    ASSERT_EQ(outlines[0].size(), 8u);
    int left = 0;
    for (const Vector2f& p : outlines[0])
        left += p.x < 0 ? 1 : 0;
    EXPECT_EQ(left, 4);
    // Each chain of four is one square's loop.
    EXPECT_EQ(outlines[0][0].x < 0, outlines[0][3].x < 0);
    EXPECT_NE(outlines[0][3].x < 0, outlines[0][4].x < 0);
}
