#include "Runtime/Core/Math/Geometry/Frustum.h"

#include "tests/Runtime/Core/Math/Geometry/GeometryTestHelpers.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace
{
using namespace GeometryTests;

TEST(GetFrustumCornersFromMatrix, InverseOrthographicGivesTheBoxCornersInFrustumOrder)
{
    const glm::mat4 projection = glm::ortho(-2.0f, 2.0f, -1.0f, 1.0f, 1.0f, 10.0f);
    Vector3f corners[8];
    GetFrustumCornersFromMatrix(FromGlm(glm::inverse(projection)), corners);
    const Vector3f expected[8] = {{-2, -1, -1},  {2, -1, -1},  {2, 1, -1},  {-2, 1, -1},
                                  {-2, -1, -10}, {2, -1, -10}, {2, 1, -10}, {-2, 1, -10}};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(NearVector(corners[i], expected[i], 1e-5f)) << "corner " << i;
}

TEST(GetFrustumCornersFromMatrix, DividesPerspectiveCornersByW)
{
    // 90 degrees vertically, aspect 2: the half height equals the depth.
    const glm::mat4 view = glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0));
    const glm::mat4 clipToWorld =
        view * glm::inverse(glm::perspective(glm::radians(90.0f), 2.0f, 1.0f, 100.0f));
    Vector3f corners[8];
    GetFrustumCornersFromMatrix(FromGlm(clipToWorld), corners);
    EXPECT_TRUE(NearVector(corners[0], Vector3f(3, -1, -1), 1e-4f));
    EXPECT_TRUE(NearVector(corners[2], Vector3f(7, 1, -1), 1e-4f));
    EXPECT_TRUE(NearVector(corners[5], Vector3f(205, -100, -100), 2e-2f));
    EXPECT_TRUE(NearVector(corners[7], Vector3f(-195, 100, -100), 2e-2f));
}

TEST(GetFrustumCornersFromMatrix, CornersWithoutWBecomeTheOrigin)
{
    Vector3f corners[8];
    GetFrustumCornersFromMatrix(Matrix4x4f(), corners);
    for (const Vector3f& corner : corners)
        EXPECT_EQ(corner, Vector3f(0, 0, 0));
}

TEST(GetFrustumSliceCorners, InterpolatesFromTheNearToTheFarFace)
{
    Vector3f corners[8];
    GetFrustumCornersFromMatrix(
        FromGlm(glm::inverse(glm::perspective(glm::radians(60.0f), 1.5f, 0.5f, 20.0f))), corners);

    Vector3f slice[8];
    GetFrustumSliceCorners(corners, 0.0f, 1.0f, slice);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(slice[i], corners[i]) << "corner " << i;

    GetFrustumSliceCorners(corners, 0.25f, 0.5f, slice);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(
            NearVector(slice[i], corners[i] + (corners[i + 4] - corners[i]) * 0.25f, 1e-4f));
        EXPECT_TRUE(NearVector(slice[i + 4], (corners[i] + corners[i + 4]) * 0.5f, 1e-4f));
    }
}

TEST(GetPyramidPoints, PlacesTheBaseAtTheDistanceAlongZ)
{
    const glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)),
                                    glm::radians(90.0f), glm::vec3(0, 1, 0));
    Vector3f points[5];
    GetPyramidPoints(FromGlm(m), 4.0f, 2.0f, points);
    // A quarter turn about y takes z to x and x to -z.
    EXPECT_EQ(points[0], Vector3f(1, 2, 3));
    EXPECT_TRUE(NearVector(points[1], Vector3f(5, 0, 5), 1e-5f));
    EXPECT_TRUE(NearVector(points[2], Vector3f(5, 0, 1), 1e-5f));
    EXPECT_TRUE(NearVector(points[3], Vector3f(5, 4, 1), 1e-5f));
    EXPECT_TRUE(NearVector(points[4], Vector3f(5, 4, 5), 1e-5f));
}

// Corners with only the four that the sphere looks at (0, 3, 5, 7) set.
void SetSphereCorners(Vector3f corners[8], const Vector3f& p0, const Vector3f& p1,
                      const Vector3f& p2, const Vector3f& p3)
{
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3f(1000, 1000, 1000);
    corners[0] = p0;
    corners[3] = p1;
    corners[5] = p2;
    corners[7] = p3;
}

TEST(BoundingSphereOfFrustum, TheCubeTakesTheSphereThroughFourCorners)
{
    Vector3f corners[8];
    GetFrustumCornersFromMatrix(Matrix4x4f::identity, corners);
    const Sphere sphere = BoundingSphereOfFrustum(corners);
    EXPECT_TRUE(NearVector(sphere.m_Center, Vector3f(0, 0, 0), 1e-6f));
    EXPECT_NEAR(sphere.m_Radius, std::sqrt(3.0f), 1e-6f);
}

TEST(BoundingSphereOfFrustum, AWideFrustumTakesTheSphereOnTheFarDiagonal)
{
    Vector3f corners[8];
    GetFrustumCornersFromMatrix(
        FromGlm(glm::inverse(glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 10.0f))), corners);
    const Sphere sphere = BoundingSphereOfFrustum(corners);
    EXPECT_TRUE(NearVector(sphere.m_Center, Vector3f(0, 0, -10), 1e-3f));
    EXPECT_NEAR(sphere.m_Radius, 10.0f * std::sqrt(2.0f), 1e-3f);
}

TEST(BoundingSphereOfFrustum, FallsBackToTheNearDiagonal)
{
    Vector3f corners[8];
    SetSphereCorners(corners, Vector3f(-4, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 1, 0),
                     Vector3f(0, 0, 1));
    const Sphere sphere = BoundingSphereOfFrustum(corners);
    EXPECT_EQ(sphere.m_Center, Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(sphere.m_Radius, 4.0f);
}

TEST(BoundingSphereOfFrustum, SphereThroughFourPointsPassesThroughEach)
{
    const Vector3f p[4] = {{1, 0, 0}, {-0.6f, 0.8f, 0}, {0, -0.6f, 0.8f}, {0.28f, 0.96f, 0}};
    Vector3f corners[8];
    SetSphereCorners(corners, p[0] + Vector3f(2, 3, 4), p[1] + Vector3f(2, 3, 4),
                     p[2] + Vector3f(2, 3, 4), p[3] + Vector3f(2, 3, 4));
    const Sphere sphere = BoundingSphereOfFrustum(corners);
    EXPECT_TRUE(NearVector(sphere.m_Center, Vector3f(2, 3, 4), 1e-4f));
    EXPECT_NEAR(sphere.m_Radius, 1.0f, 1e-4f);
}

TEST(BoundingSphereOfFrustum, CoplanarCornersStillGiveAFiniteSphereAroundThem)
{
    Vector3f corners[8];
    const Vector3f p[4] = {{-1, 0, 0}, {-0.9f, 0, 0}, {1, 0, 0}, {1, 0.1f, 0}};
    SetSphereCorners(corners, p[0], p[1], p[2], p[3]);
    const Sphere sphere = BoundingSphereOfFrustum(corners);
    ASSERT_TRUE(std::isfinite(sphere.m_Radius));
    for (const Vector3f& point : p)
        EXPECT_LE(Magnitude(point - sphere.m_Center), sphere.m_Radius * 1.00001f) << ToText(point);
}
} // namespace
