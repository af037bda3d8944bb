#include "Runtime/Core/Math/Geometry/PlaneIntersection.h"

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Geometry/Plane.h"
#include "Runtime/Core/Math/Geometry/PlaneGroup.h"
#include "Runtime/Core/Math/Geometry/Sphere.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
// The six inward-facing planes of the box from -10 to 10.
std::vector<Plane> CubePlanes()
{
    return {Plane(1, 0, 0, 10),  Plane(-1, 0, 0, 10), Plane(0, 1, 0, 10),
            Plane(0, -1, 0, 10), Plane(0, 0, 1, 10),  Plane(0, 0, -1, 10)};
}

TEST(IntersectAABBPlanes, RejectsABoxOutsideAnyPlane)
{
    std::vector<Plane> planes = CubePlanes();
    struct Case
    {
        const char* name;
        AABB box;
        bool expected;
    };
    const Case cases[] = {
        {"inside", AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), true},
        {"straddling a face", AABB(Vector3f(10.5f, 0, 0), Vector3f(1, 1, 1)), true},
        {"touching a face from outside", AABB(Vector3f(11, 0, 0), Vector3f(1, 1, 1)), true},
        {"beyond +x", AABB(Vector3f(11.5f, 0, 0), Vector3f(1, 1, 1)), false},
        {"beyond -z", AABB(Vector3f(0, 0, -12), Vector3f(1, 1, 1)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntersectAABBPlanes(c.box, planes.data()), c.expected) << c.name;

    const AABB far(Vector3f(50, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(IntersectAABBPlanes(far, planes.data(), 0));
    EXPECT_TRUE(IntersectAABBPlanes(far, planes.data(), 1)); // only the +x facing plane
    EXPECT_FALSE(IntersectAABBPlanes(far, planes.data(), 2));
    // The default count stops after six planes.
    planes.push_back(Plane(0, 0, 0, -1));
    EXPECT_TRUE(IntersectAABBPlanes(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), planes.data()));
    EXPECT_FALSE(IntersectAABBPlanes(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), planes.data(), 7));
}

TEST(IntersectAABBPlanesMasked, TestsOnlyThePlanesInTheMask)
{
    // Plane 1 rejects everything; planes 0 and 2 accept the box.
    const Plane planes[3] = {Plane(1, 0, 0, 10), Plane(0, 0, 0, -1), Plane(0, 1, 0, 10)};
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(IntersectAABBPlanesMasked(box, planes, 0b101u));
    EXPECT_FALSE(IntersectAABBPlanesMasked(box, planes, 0b111u));
    EXPECT_FALSE(IntersectAABBPlanesMasked(box, planes, 0b010u));
    EXPECT_TRUE(IntersectAABBPlanesMasked(box, planes, 0u));

    std::vector<Plane> many(32, Plane(1, 0, 0, 10));
    many[31] = Plane(0, 0, 0, -1);
    EXPECT_FALSE(IntersectAABBPlanesMasked(box, many.data(), 1u << 31));
    EXPECT_TRUE(IntersectAABBPlanesMasked(box, many.data(), ~(1u << 31)));
}

TEST(PlanesToSoA, PadsTheLastGroupWithTheLastPlane)
{
    const std::vector<Plane> planes = CubePlanes();
    PlaneGroup groups[2];
    ASSERT_EQ(PlanesToSoA(planes.data(), 6, groups), 8);
    const int expectedPlane[8] = {0, 1, 2, 3, 4, 5, 5, 5};
    for (int i = 0; i < 8; ++i)
    {
        const PlaneGroup& group = groups[i / 4];
        const Plane& plane = planes[expectedPlane[i]];
        EXPECT_EQ(group.m_NormalX[i % 4], plane.m_Normal.x) << "lane " << i;
        EXPECT_EQ(group.m_NormalY[i % 4], plane.m_Normal.y) << "lane " << i;
        EXPECT_EQ(group.m_NormalZ[i % 4], plane.m_Normal.z) << "lane " << i;
        EXPECT_EQ(group.m_Distance[i % 4], plane.m_Distance) << "lane " << i;
    }
    EXPECT_EQ(PlanesToSoA(planes.data(), 4, groups), 4);
    EXPECT_EQ(PlanesToSoA(planes.data(), 1, groups), 4);
    EXPECT_EQ(PlanesToSoA(planes.data(), 0, groups), 0);
    EXPECT_EQ(PlanesToSoA(planes.data(), -3, groups), 0);
}

TEST(IntersectSoAPlanes, AgreesWithThePlaneByPlaneTests)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-15.0f, 15.0f);
    std::uniform_real_distribution<float> size(0.0f, 4.0f);
    const std::vector<Plane> planes = {Plane(1, 0, 0, 10), Plane(-1, 0, 0, 10), Plane(0, 1, 0, 10),
                                       Plane(0, -0.6f, 0.8f, 8), Plane(0.6f, 0, 0.8f, 9)};
    PlaneGroup groups[2];
    const int padded = PlanesToSoA(planes.data(), int(planes.size()), groups);
    for (int i = 0; i < 500; ++i)
    {
        const Vector3f center(coordinate(random), coordinate(random), coordinate(random));
        const AABB box(center, Vector3f(size(random), size(random), size(random)));
        EXPECT_EQ(IntersectAABBSoAPlanes(box, groups, padded),
                  IntersectAABBPlanes(box, planes.data(), int(planes.size())))
            << i;

        const Sphere sphere(center, size(random));
        bool inFrontOfAll = true;
        for (const Plane& plane : planes)
            inFrontOfAll &= plane.GetDistanceToPoint(center) >= -sphere.m_Radius;
        EXPECT_EQ(IntersectSphereSoAPlanes(sphere, groups, padded), inFrontOfAll) << i;
    }
}

TEST(IntersectSphereSoAPlanes, ATouchingSphereStillIntersects)
{
    const std::vector<Plane> planes = CubePlanes();
    PlaneGroup groups[2];
    const int padded = PlanesToSoA(planes.data(), 6, groups);
    EXPECT_TRUE(IntersectSphereSoAPlanes(Sphere(Vector3f(12, 0, 0), 2.0f), groups, padded));
    EXPECT_FALSE(IntersectSphereSoAPlanes(Sphere(Vector3f(12, 0, 0), 1.9f), groups, padded));
}

TEST(DistanceBehindPlanes, ReturnsTheSmallestDepthBehindAPlane)
{
    const std::vector<Plane> planes = CubePlanes();
    EXPECT_EQ(DistanceBehindPlanes(Vector3f(0, 0, 0), planes.data(), 6), 0.0f);
    EXPECT_EQ(DistanceBehindPlanes(Vector3f(10, 0, -10), planes.data(), 6), 0.0f);
    // Behind the +x facing plane by 3 and the +y facing plane by 1.
    EXPECT_FLOAT_EQ(DistanceBehindPlanes(Vector3f(13, 11, 0), planes.data(), 6), 1.0f);
    EXPECT_FLOAT_EQ(DistanceBehindPlanes(Vector3f(-13, 0, 0), planes.data(), 6), 3.0f);
    EXPECT_EQ(DistanceBehindPlanes(Vector3f(50, 0, 0), planes.data(), 0), 0.0f);
}
} // namespace
