#include "Runtime/Core/Math/Geometry/PolygonClipping.h"

#include "Runtime/Core/Math/Geometry/Frustum.h"
#include "Runtime/Core/Math/Geometry/MinMaxAABB.h"
#include "Runtime/Core/Math/Geometry/Plane.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "tests/Runtime/Core/Math/Geometry/GeometryTestHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using namespace GeometryTests;

const Vector3f kSquare[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
const Plane kRightHalf(Vector3f(1, 0, 0), 0.0f); // keeps x >= 0

TEST(ClipPolygonByPlane, FollowsTheEdgesFromVertexZero)
{
    Vector3f out[8];
    Vector3f cuts[4];
    int cutCount = 0;
    const int count = ClipPolygonByPlane(kSquare, 4, kRightHalf, out, cuts, cutCount);
    const std::vector<Vector3f> expected = {{0, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 1, 0}};
    ASSERT_EQ(count, 4);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(NearVector(out[i], expected[size_t(i)], 1e-6f)) << i;
    ASSERT_EQ(cutCount, 2);
    EXPECT_TRUE(NearVector(cuts[0], Vector3f(0, -1, 0), 1e-6f));
    EXPECT_TRUE(NearVector(cuts[1], Vector3f(0, 1, 0), 1e-6f));
}

TEST(ClipPolygonByPlane, AnInsidePolygonStartsWithVertexOne)
{
    Vector3f out[8];
    Vector3f cuts[4];
    int cutCount = 0;
    const Plane everything(Vector3f(0, 0, 1), 5.0f);
    ASSERT_EQ(ClipPolygonByPlane(kSquare, 4, everything, out, cuts, cutCount), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], kSquare[(i + 1) % 4]) << i;
    EXPECT_EQ(cutCount, 0);
}

TEST(ClipPolygonByPlane, AppendsCutPointsAfterTheRunningCount)
{
    Vector3f out[8];
    Vector3f cuts[4] = {{7, 7, 7}, {8, 8, 8}};
    int cutCount = 2;
    const Vector3f triangle[3] = {{-1, 0, 0}, {1, 0, 0}, {1, 2, 0}};
    // Keeps y <= 1: the triangle loses its tip.
    const int count =
        ClipPolygonByPlane(triangle, 3, Plane(Vector3f(0, -1, 0), 1.0f), out, cuts, cutCount);
    EXPECT_EQ(count, 4);
    ASSERT_EQ(cutCount, 4);
    EXPECT_EQ(cuts[0], Vector3f(7, 7, 7));
    EXPECT_TRUE(NearVector(cuts[2], Vector3f(1, 1, 0), 1e-6f));
    EXPECT_TRUE(NearVector(cuts[3], Vector3f(0, 1, 0), 1e-6f));
}

TEST(ClipPolygonByPlane, GivesNothingForPolygonsBehindOrTooSmall)
{
    Vector3f out[8];
    Vector3f cuts[4];
    int cutCount = 0;
    const Vector3f triangle[3] = {{-3, 0, 0}, {-2, 0, 0}, {-2, 1, 0}};
    EXPECT_EQ(ClipPolygonByPlane(triangle, 3, kRightHalf, out, cuts, cutCount), 0);
    EXPECT_EQ(ClipPolygonByPlane(kSquare, 2, Plane(Vector3f(0, 0, 1), 5.0f), out, cuts, cutCount),
              0);
    EXPECT_EQ(cutCount, 0);
}

TEST(ClipPolygonByPlane, VerticesOnThePlaneCountAsInside)
{
    Vector3f out[8];
    Vector3f cuts[4];
    int cutCount = 0;
    const Vector3f triangle[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_EQ(ClipPolygonByPlane(triangle, 3, kRightHalf, out, cuts, cutCount), 3);
    EXPECT_EQ(cutCount, 0);
}

TEST(ClipPolygonByPlane, AnEdgeTooFlatForTheSegmentTestCrossesAtItsInsideEnd)
{
    // Edge 0-1 runs from just in front of x = 0 to just behind it while moving along y, so
    // its change along the normal (2e-7) is below the segment test's tolerance.
    const Vector3f triangle[3] = {{1e-7f, 0, 0}, {-1e-7f, 5, 0}, {1, 1, 0}};
    Vector3f out[6];
    Vector3f cuts[3];
    int cutCount = 0;
    const int count = ClipPolygonByPlane(triangle, 3, kRightHalf, out, cuts, cutCount);
    ASSERT_EQ(count, 4);
    ASSERT_EQ(cutCount, 2);
    EXPECT_EQ(out[0], triangle[0]);
    EXPECT_EQ(cuts[0], triangle[0]);
    EXPECT_TRUE(NearVector(out[1], Vector3f(0, 5, 0), 1e-5f));
    EXPECT_EQ(out[2], triangle[2]);
    EXPECT_EQ(out[3], triangle[0]);
}

MinMaxAABB EmptyBounds()
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    return MinMaxAABB(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
}

TEST(ProjectClippedPolygonBounds, ClampsXAndYToTheScreenButNotZ)
{
    const Vector3f quad[4] = {{-5, -5, 3}, {5, -5, 3}, {5, 5, 3}, {-5, 5, 3}};
    const std::uint8_t counts[1] = {4};
    MinMaxAABB bounds = EmptyBounds();
    ProjectClippedPolygonBounds(quad, counts, 1, Plane(Vector3f(0, 0, 1), 10.0f),
                                Matrix4x4f::identity, bounds);
    EXPECT_EQ(bounds.m_Min, Vector3f(-1, -1, 3));
    EXPECT_EQ(bounds.m_Max, Vector3f(1, 1, 3));
}

TEST(ProjectClippedPolygonBounds, ClipsThenDividesByW)
{
    // Two triangles; the plane keeps x >= 0 and w = 2 halves every coordinate.
    const Vector3f polygons[6] = {{-1, 0, 0}, {1, 0, 0},  {1, 1, 0},
                                  {0, -1, 1}, {1, -1, 1}, {1, -0.5f, 1}};
    const std::uint8_t counts[2] = {3, 3};
    Matrix4x4f halve = Matrix4x4f::identity;
    halve(3, 3) = 2.0f;
    MinMaxAABB bounds = EmptyBounds();
    ProjectClippedPolygonBounds(polygons, counts, 2, kRightHalf, halve, bounds);
    EXPECT_TRUE(NearVector(bounds.m_Min, Vector3f(0, -0.5f, 0), 1e-6f));
    EXPECT_TRUE(NearVector(bounds.m_Max, Vector3f(0.5f, 0.5f, 0.5f), 1e-6f));
}

TEST(ProjectClippedPolygonBounds, VerticesWithoutWCountAsTheOrigin)
{
    const Vector3f triangle[3] = {{2, 2, 2}, {3, 2, 2}, {3, 3, 2}};
    const std::uint8_t counts[1] = {3};
    MinMaxAABB bounds = EmptyBounds();
    ProjectClippedPolygonBounds(triangle, counts, 1, kRightHalf, Matrix4x4f(), bounds);
    EXPECT_EQ(bounds.m_Min, Vector3f(0, 0, 0));
    EXPECT_EQ(bounds.m_Max, Vector3f(0, 0, 0));
}

void CubeCorners(float lo, float hi, Vector3f corners[8])
{
    // Frustum-corner order: near face (-1, -1), (1, -1), (1, 1), (-1, 1), then the far face.
    const float xy[4][2] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3f(xy[i & 3][0], xy[i & 3][1], i < 4 ? lo : hi);
}

TEST(ClipFrustumByBoxAndExtrude, AFrustumInsideTheBoxKeepsItsFacesAndExtrudesEachVertex)
{
    Vector3f corners[8];
    CubeCorners(-1, 1, corners);
    dynamic_array<Vector3f> out(kMemTempAlloc);
    // The light shines down, so every vertex is extruded up to the box's top.
    ClipFrustumByBoxAndExtrude(corners, Vector3f(0, -1, 0),
                               MinMaxAABB(Vector3f(-5, -5, -5), Vector3f(5, 5, 5)), out);
    ASSERT_EQ(out.size(), 6u * 4u * 2u);
    for (size_t i = 0; i < out.size(); i += 2)
    {
        EXPECT_EQ(std::fabs(out[i].x), 1.0f);
        EXPECT_EQ(std::fabs(out[i].y), 1.0f);
        EXPECT_EQ(std::fabs(out[i].z), 1.0f);
        EXPECT_TRUE(NearVector(out[i + 1], Vector3f(out[i].x, 5, out[i].z), 1e-6f)) << i;
    }
}

TEST(ClipFrustumByBoxAndExtrude, KeepsOnlyThePartInsideTheBox)
{
    Vector3f corners[8];
    CubeCorners(-1, 1, corners);
    const MinMaxAABB box(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    dynamic_array<Vector3f> out(kMemTempAlloc);
    ClipFrustumByBoxAndExtrude(corners, Vector3f(0, 0, -1), box, out);
    ASSERT_FALSE(out.empty());
    ASSERT_EQ(out.size() % 2, 0u);

    bool cornerSeen[8] = {};
    for (size_t i = 0; i < out.size(); i += 2)
    {
        const Vector3f& v = out[i];
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_GE(v[axis], -1e-6f) << ToText(v);
            EXPECT_LE(v[axis], 1.0f + 1e-6f) << ToText(v);
        }
        // Extruded along +z to the box's far side.
        EXPECT_TRUE(NearVector(out[i + 1], Vector3f(v.x, v.y, 2), 1e-6f)) << ToText(v);
        for (int c = 0; c < 8; ++c)
            cornerSeen[c] |= CompareApproximately(
                v, Vector3f(c & 1 ? 1.0f : 0.0f, c & 2 ? 1.0f : 0.0f, c & 4 ? 1.0f : 0.0f), 1e-6f);
    }
    for (int c = 0; c < 8; ++c)
        EXPECT_TRUE(cornerSeen[c]) << "corner " << c << " of the clipped cube";
}

TEST(ClipFrustumByBoxAndExtrude, AFrustumOutsideTheBoxAppendsNothing)
{
    Vector3f corners[8];
    CubeCorners(-1, 1, corners);
    dynamic_array<Vector3f> out(kMemTempAlloc);
    out.PushBack(Vector3f(4, 5, 6));
    ClipFrustumByBoxAndExtrude(corners, Vector3f(0, -1, 0),
                               MinMaxAABB(Vector3f(3, 3, 3), Vector3f(4, 4, 4)), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], Vector3f(4, 5, 6));
}

TEST(ClipFrustumByBoxAndExtrude, ExtrudesAPerspectiveFrustumWithinTheBox)
{
    Vector3f corners[8];
    Matrix4x4f projection;
    projection.SetFrustum(-1, 1, -1, 1, 1, 3);
    Matrix4x4f clipToWorld;
    ASSERT_TRUE(projection.InvertFull(clipToWorld));
    GetFrustumCornersFromMatrix(clipToWorld, corners);
    const MinMaxAABB box(Vector3f(-10, -10, -10), Vector3f(10, 10, 10));
    dynamic_array<Vector3f> out(kMemTempAlloc);
    ClipFrustumByBoxAndExtrude(corners, Normalize(Vector3f(1, 1, 0)), box, out);
    ASSERT_EQ(out.size(), 48u);
    for (size_t i = 0; i < out.size(); i += 2)
    {
        const Vector3f& exit = out[i + 1];
        // Leaves through the -x or -y face, along (-1, -1, 0) from the vertex.
        EXPECT_NEAR(std::min(exit.x, exit.y), -10.0f, 1e-4f) << ToText(exit);
        EXPECT_NEAR((out[i].x - exit.x) - (out[i].y - exit.y), 0.0f, 1e-4f) << ToText(exit);
        EXPECT_EQ(exit.z, out[i].z);
    }
}
} // namespace
