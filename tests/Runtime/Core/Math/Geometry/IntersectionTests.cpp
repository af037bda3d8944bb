#include "Runtime/Core/Math/Geometry/Intersection.h"

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Geometry/MinMaxAABB.h"
#include "Runtime/Core/Math/Geometry/Plane.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Math/Geometry/Sphere.h"
#include "tests/Runtime/Core/Math/Geometry/GeometryTestHelpers.h"

#include <cmath>

namespace
{
using namespace GeometryTests;

TEST(IntersectAABBAABB, StrictInclusiveAndMinMaxFormsDifferOnlyWhenTouching)
{
    const AABB unit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    struct Case
    {
        const char* name;
        AABB other;
        bool strict;
        bool inclusive;
    };
    const Case cases[] = {
        {"overlapping", AABB(Vector3f(1.5f, 0.5f, -0.5f), Vector3f(1, 1, 1)), true, true},
        {"touching on a face", AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), false, true},
        {"touching on an edge", AABB(Vector3f(0, 2, 2), Vector3f(1, 1, 1)), false, true},
        {"apart on z only", AABB(Vector3f(0, 0, -2.5f), Vector3f(1, 1, 1)), false, false},
        {"containing", AABB(Vector3f(0, 0, 0), Vector3f(5, 5, 5)), true, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IntersectAABBAABB(unit, c.other), c.strict) << c.name;
        EXPECT_EQ(IntersectAABBAABB(c.other, unit), c.strict) << c.name;
        EXPECT_EQ(IntersectAABBAABBInclusive(unit, c.other), c.inclusive) << c.name;
        EXPECT_EQ(IntersectMinMaxAABB(MinMaxAABB(unit), MinMaxAABB(c.other)), c.inclusive)
            << c.name;
    }
}

TEST(IntersectionOfMinMaxAABB, GivesTheOverlapOrLeavesTheOutputAlone)
{
    const MinMaxAABB a(Vector3f(0, 0, 0), Vector3f(4, 4, 4));
    MinMaxAABB out;
    ASSERT_TRUE(
        IntersectionOfMinMaxAABB(a, MinMaxAABB(Vector3f(2, -1, 3), Vector3f(6, 1, 4)), out));
    EXPECT_EQ(out.m_Min, Vector3f(2, 0, 3));
    EXPECT_EQ(out.m_Max, Vector3f(4, 1, 4));

    const MinMaxAABB untouched(Vector3f(7, 7, 7), Vector3f(8, 8, 8));
    out = untouched;
    EXPECT_FALSE(
        IntersectionOfMinMaxAABB(a, MinMaxAABB(Vector3f(5, 0, 0), Vector3f(6, 1, 1)), out));
    EXPECT_EQ(out, untouched);
}

TEST(IntersectSphereAABB, ATouchingSphereDoesNotIntersect)
{
    const AABB unit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectSphereAABB(Sphere(Vector3f(3, 0, 0), 2.0f), unit));
    EXPECT_TRUE(IntersectSphereAABB(Sphere(Vector3f(3, 0, 0), 2.001f), unit));
    EXPECT_TRUE(IntersectSphereAABB(Sphere(Vector3f(0.5f, 0, 0), 0.1f), unit));
    // Near a corner the distance is diagonal: (2, 2, 0) is sqrt(2) from the corner.
    EXPECT_FALSE(IntersectSphereAABB(Sphere(Vector3f(2, 2, 0), 1.4f), unit));
    EXPECT_TRUE(IntersectSphereAABB(Sphere(Vector3f(2, 2, 0), 1.42f), unit));
}

struct TransformedBoxCase
{
    const char* name;
    Matrix4x4f m;
    int scaleClass;
    Vector3f sphereCenter;
    float radius;
    bool expected;
};

Matrix4x4f Affine(const Vector3f& x, const Vector3f& y, const Vector3f& z, const Vector3f& t)
{
    Matrix4x4f m;
    m.SetAxesAndPosition(t, x, y, z);
    return m;
}

TEST(IntersectSphereTransformedAABB, TestsTheSphereAgainstTheBoxInWorldSpace)
{
    const AABB unit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const Matrix4x4f identity = Matrix4x4f::identity;
    // Uniform scale 2 about (10, 0, 0): the world box spans x from 8 to 12.
    const Matrix4x4f uniform =
        Affine(Vector3f(0, 2, 0), Vector3f(-2, 0, 0), Vector3f(0, 0, 2), Vector3f(10, 0, 0));
    // Scale 4 along y: the world box reaches y = 4.
    const Matrix4x4f stretched =
        Affine(Vector3f(1, 0, 0), Vector3f(0, 4, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0));
    // Sheared: the box is the parallelogram of points (a + b, b) for |a|, |b| <= 1; its faces
    // b = +-1 lie at y = +-1 and its faces a = +-1 at x - y = +-1.
    const Matrix4x4f sheared =
        Affine(Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0));

    const TransformedBoxCase cases[] = {
        {"identity, apart", identity, 0, Vector3f(3, 0, 0), 1.9f, false},
        {"identity, overlapping", identity, 0, Vector3f(3, 0, 0), 2.1f, true},
        {"uniform, apart", uniform, 1, Vector3f(14, 0, 0), 1.9f, false},
        {"uniform, overlapping", uniform, 1, Vector3f(14, 0, 0), 2.1f, true},
        {"uniform, near a corner", uniform, 1, Vector3f(14, 4, 0), 2.0f * std::sqrt(2.0f) - 0.01f,
         false},
        {"stretched, apart", stretched, 2, Vector3f(0, 6, 0), 1.9f, false},
        {"stretched, overlapping", stretched, 2, Vector3f(0, 6, 0), 2.1f, true},
        {"stretched, sphere holds the center", stretched, 2, Vector3f(0, 0, 0.5f), 1.0f, true},
        // Outside by 2 along x and along y: the gap is the diagonal sqrt(8), not the larger 2.
        {"stretched, diagonal gap", stretched, 2, Vector3f(3, 6, 0), 2.0f * std::sqrt(2.0f) - 0.01f,
         false},
        {"sheared, apart above", sheared, 2, Vector3f(0, 3, 0), 1.9f, false},
        {"sheared, overlapping above", sheared, 2, Vector3f(0, 3, 0), 2.1f, true},
        // (3, 0, 0) is (3 - 1) / sqrt(2) outside the slanted face x - y = 1.
        {"sheared, apart beside", sheared, 2, Vector3f(3, 0, 0), 1.40f, false},
        {"sheared, overlapping beside", sheared, 2, Vector3f(3, 0, 0), 1.42f, true},
    };
    for (const TransformedBoxCase& c : cases)
        EXPECT_EQ(IntersectSphereTransformedAABB(unit, c.m, c.scaleClass,
                                                 Sphere(c.sphereCenter, c.radius)),
                  c.expected)
            << c.name;
}

TEST(IntersectRayPlane, RefusesParallelRaysAndHitsBehindTheOrigin)
{
    const Plane floor(Vector3f(0, 1, 0), 2.0f); // y = -2
    float t = -123.0f;
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 0, 0), Vector3f(1, 1e-7f, 0)), floor, t));
    EXPECT_EQ(t, -123.0f);

    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, 0, 0), Vector3f(0, -2, 0)), floor, t));
    EXPECT_FLOAT_EQ(t, 1.0f);

    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 0, 0), Vector3f(0, 1, 0)), floor, t));
    EXPECT_FLOAT_EQ(t, -2.0f);
}

TEST(IntersectSegmentPlane, FindsTheCrossingWithinTheSegment)
{
    const Plane plane(Vector3f(1, 0, 0), -1.0f); // x = 1
    Vector3f out(9, 9, 9);
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(4, 2, 0), plane, out));
    EXPECT_TRUE(NearVector(out, Vector3f(1, 0.5f, 0), 1e-6f));

    out = Vector3f(9, 9, 9);
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(2, 0, 0), Vector3f(4, 0, 0), plane, out));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(-4, 0, 0), Vector3f(0, 0, 0), plane, out));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(0, 5, 0), plane, out));
    EXPECT_EQ(out, Vector3f(9, 9, 9));
}

TEST(IntersectSegmentLine2D, BoundsOnlyTheSegmentParameter)
{
    struct Case
    {
        const char* name;
        Vector2f p0, p1, q0, q1;
        bool hit;
        Vector2f point;
    };
    const Case cases[] = {
        {"crossing", {0, 0}, {2, 0}, {1, -1}, {1, 1}, true, {1, 0}},
        {"crossing beyond q0-q1", {0, 0}, {2, 0}, {1.5f, 5}, {1.5f, 6}, true, {1.5f, 0}},
        {"line misses the segment", {0, 0}, {2, 0}, {3, -1}, {3, 1}, false, {}},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false, {}},
        {"just past the end, within tolerance",
         {0, 0},
         {1, 0},
         {1.000005f, -1},
         {1.000005f, 1},
         true,
         {1.000005f, 0}},
    };
    for (const Case& c : cases)
    {
        Vector2f out;
        EXPECT_EQ(IntersectSegmentLine2D(c.p0, c.p1, c.q0, c.q1, out), c.hit) << c.name;
        if (c.hit)
        {
            EXPECT_NEAR(out.x, c.point.x, 1e-6f) << c.name;
            EXPECT_NEAR(out.y, c.point.y, 1e-6f) << c.name;
        }
    }
}

TEST(IntersectRayTriangle, IsTwoSidedAndAcceptsAnOriginOnTheTriangle)
{
    const Vector3f a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
    struct Case
    {
        const char* name;
        Ray ray;
        bool hit;
        float t;
    };
    const Case cases[] = {
        {"from the front", Ray(Vector3f(0.5f, 0.5f, 3), Vector3f(0, 0, -1)), true, 3.0f},
        {"from the back", Ray(Vector3f(0.5f, 0.5f, -2), Vector3f(0, 0, 2)), true, 1.0f},
        {"origin on the triangle", Ray(Vector3f(0.5f, 0.5f, 0), Vector3f(0, 0, 1)), true, 0.0f},
        {"through an edge", Ray(Vector3f(1, 1, 1), Vector3f(0, 0, -1)), true, 1.0f},
        {"beside the hypotenuse", Ray(Vector3f(1.1f, 1, 1), Vector3f(0, 0, -1)), false, 0},
        {"beside the x edge", Ray(Vector3f(1, -0.1f, 1), Vector3f(0, 0, -1)), false, 0},
        {"triangle behind", Ray(Vector3f(0.5f, 0.5f, 1), Vector3f(0, 0, 1)), false, 0},
        {"parallel", Ray(Vector3f(-1, 0.5f, 0), Vector3f(1, 0, 0)), false, 0},
    };
    for (const Case& tc : cases)
    {
        float t = -1.0f;
        EXPECT_EQ(IntersectRayTriangle(tc.ray, a, b, c, t), tc.hit) << tc.name;
        EXPECT_EQ(IntersectRayTriangle(tc.ray, a, b, c), tc.hit) << tc.name;
        if (tc.hit)
            EXPECT_FLOAT_EQ(t, tc.t) << tc.name;
        else
            EXPECT_EQ(t, -1.0f) << tc.name;
    }
}

TEST(TriangleArea, IsHalfTheCrossProductLength)
{
    EXPECT_FLOAT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 3, 0)), 3.0f);
    EXPECT_FLOAT_EQ(TriangleArea(Vector3f(1, 1, 1), Vector3f(1, 1, 3), Vector3f(1, 5, 1)), 4.0f);
    EXPECT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)), 0.0f);
}
} // namespace
