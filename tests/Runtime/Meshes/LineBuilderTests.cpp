#include "Runtime/Meshes/LineBuilder.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/LineParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct Parameters
{
    LineParameters* record = LineParameters::Create(kMemRenderer);
    ~Parameters() { record->Release(); }
    LineParameters& operator*() { return *record; }
    LineParameters* operator->() { return record; }
};

// Builds the strip in the XY plane of the transform (alignment 1) with identity matrices,
// guarding the written count with a sentinel vertex.
std::vector<LineVertex> Build(LineParameters& parameters, std::vector<Vector3f> positions, bool loop)
{
    const std::uint32_t pointCount = std::uint32_t(positions.size()) + (loop ? 1 : 0);
    const std::uint32_t count = LineBuilder::VertexCount(pointCount, parameters, loop);
    std::vector<LineVertex> out(count + 1);
    out[count].u = -12345.0f;
    LineBuilder::BuildGeometry(out.data(), parameters, Matrix4x4f::identity, Matrix4x4f::identity,
                               positions.data(), pointCount, loop);
    EXPECT_EQ(out[count].u, -12345.0f) << "written past the count";
    out.pop_back();
    return out;
}
} // namespace

TEST(LineBuilder, VertexCountsFollowCornersCapsAndLoops)
{
    struct Case
    {
        int positions;
        int corners;
        int caps;
        bool loop;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {2, 0, 0, false, 4},   {3, 2, 0, false, 10}, {3, 2, 3, false, 30},
        {4, 0, 0, true, 10},   {3, 0, 0, true, 8},   {4, 1, 5, true, 18},
        {1, 0, 0, false, 0},   {3, 500, 0, false, 6 + 2 * 90},
    };
    for (const Case& c : cases)
    {
        Parameters parameters;
        parameters->numCornerVertices = c.corners;
        parameters->numCapVertices = c.caps;
        std::vector<Vector3f> positions;
        for (int i = 0; i < c.positions; ++i)
            positions.push_back(Vector3f(float(i), float(i % 2), 0.0f));
        SCOPED_TRACE(::testing::Message() << c.positions << " positions, corners " << c.corners
                                          << ", caps " << c.caps << ", loop " << c.loop);
        EXPECT_EQ(LineBuilder::VertexCount(std::uint32_t(c.positions) + (c.loop ? 1 : 0),
                                           *parameters, c.loop),
                  c.expected);
        if (c.expected != 0)
            EXPECT_EQ(Build(*parameters, positions, c.loop).size(), c.expected);
    }
}

// A straight two-point line of width 2 along x: the pair at each end straddles it by 1.
TEST(LineBuilder, StraightLineEdgesAndTextureModes)
{
    Parameters parameters;
    parameters->alignment = 1;
    parameters->widthMultiplier = 2.0f;
    const std::vector<LineVertex> strip = Build(*parameters, {Vector3f(0, 0, 0), Vector3f(4, 0, 0)}, false);
    ASSERT_EQ(strip.size(), 4u);
    EXPECT_NEAR(std::fabs(strip[0].position.y), 1.0f, 1e-5f);
    EXPECT_NEAR(strip[0].position.y, -strip[1].position.y, 1e-5f);
    EXPECT_EQ(strip[0].v, 1.0f);
    EXPECT_EQ(strip[1].v, 0.0f);
    EXPECT_NEAR(strip[2].position.x, 4.0f, 1e-5f);
    EXPECT_EQ(strip[3].u, 1.0f) << "stretched over the line";
    // Tile by distance: the last point's u is the line's length.
    parameters->textureMode = 1;
    const std::vector<LineVertex> tiled =
        Build(*parameters, {Vector3f(0, 0, 0), Vector3f(3, 0, 0), Vector3f(3, 4, 0)}, false);
    EXPECT_NEAR(tiled.back().u, 7.0f, 1e-4f);
    EXPECT_NEAR(tiled[2].u, 3.0f, 1e-4f);
}

// Colour and width follow their curve and gradient along the line.
TEST(LineBuilder, WidthCurveAndGradientShapeTheStrip)
{
    Parameters parameters;
    parameters->alignment = 1;
    const Keyframe keys[2] = {MakeKeyframe(0.0f, 1.0f), MakeKeyframe(1.0f, 3.0f)};
    parameters->widthCurve.AssignKeys(keys, keys + 2);
    GradientColorKey colours[2] = {{ColorRGBA(1, 0, 0, 1), 0.0f}, {ColorRGBA(0, 0, 1, 1), 1.0f}};
    parameters->colorGradient.SetColorKeys(colours, 2);
    const std::vector<LineVertex> strip = Build(*parameters, {Vector3f(0, 0, 0), Vector3f(2, 0, 0)}, false);
    EXPECT_NEAR(std::fabs(strip[0].position.y), 0.5f, 1e-4f);
    EXPECT_NEAR(std::fabs(strip[2].position.y), 1.5f, 1e-4f);
    EXPECT_EQ(strip[0].color.r, 255);
    EXPECT_EQ(strip[3].color.b, 255);
    EXPECT_EQ(strip[3].color.r, 0);
}

TEST(LineBuilder, DegenerateLinesStayFinite)
{
    Parameters parameters;
    parameters->alignment = 1;
    // Two coincident points: the direction falls back to x, the strip has its four vertices.
    const std::vector<LineVertex> point = Build(*parameters, {Vector3f(1, 1, 0), Vector3f(1, 1, 0)}, false);
    ASSERT_EQ(point.size(), 4u);
    for (const LineVertex& v : point)
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.u));
    EXPECT_NEAR(std::fabs(point[0].position.y - 1.0f), 0.5f, 1e-5f);
    // A hairpin turn keeps the corner at the segment's offset; a sharp corner at most 4 half
    // widths from its point.
    const std::vector<LineVertex> hairpin =
        Build(*parameters, {Vector3f(0, 0, 0), Vector3f(5, 0, 0), Vector3f(0, 0, 0)}, false);
    EXPECT_NEAR(std::fabs(hairpin[2].position.y), 0.5f, 1e-4f);
    const std::vector<LineVertex> sharp =
        Build(*parameters, {Vector3f(0, 0, 0), Vector3f(5, 0, 0), Vector3f(0, 0.3f, 0)}, false);
    const float dx = sharp[2].position.x - 5.0f;
    const float dy = sharp[2].position.y;
    EXPECT_LE(std::sqrt(dx * dx + dy * dy), 4.0f * 0.5f + 1e-4f);
    // Miters of reversed and parallel directions are the first direction.
    const Vector2f a(0.0f, 1.0f);
    EXPECT_EQ(LineBuilder::ComputeMiter(a, Vector2f(0.0f, -1.0f)), a);
    EXPECT_EQ(LineBuilder::ComputeMiter(a, a), a);
}

TEST(LineBuilder, ALoopClosesOnItsFirstPoint)
{
    Parameters parameters;
    parameters->alignment = 1;
    const std::vector<LineVertex> strip =
        Build(*parameters,
              {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 2, 0), Vector3f(0, 2, 0)}, true);
    ASSERT_EQ(strip.size(), 10u);
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_NEAR(strip[k].position.x, strip[8 + k].position.x, 1e-5f);
        EXPECT_NEAR(strip[k].position.y, strip[8 + k].position.y, 1e-5f);
    }
}

TEST(LineParameters, ValidateKeepsCountsAndWidthInRange)
{
    Parameters parameters;
    parameters->widthMultiplier = std::nanf("");
    parameters->numCornerVertices = -4;
    parameters->numCapVertices = 1000;
    parameters->Validate();
    EXPECT_EQ(parameters->widthMultiplier, 0.0f);
    EXPECT_EQ(parameters->numCornerVertices, 0);
    EXPECT_EQ(parameters->numCapVertices, 90);
}
