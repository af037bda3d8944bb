#include "Runtime/Core/Math/Geometry/AABBUtility.h"

#include "Runtime/Core/Math/Quaternion.h"
#include "tests/Runtime/Core/Math/Geometry/GeometryTestHelpers.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace
{
using namespace GeometryTests;

const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

TEST(SqrDistancePointAABB, SumsTheSquaredDistancesOutsideEachFace)
{
    struct Case
    {
        Vector3f point;
        float expected;
    };
    const Case cases[] = {
        {Vector3f(0.5f, -0.5f, 0.9f), 0.0f}, {Vector3f(1, 1, 1), 0.0f},
        {Vector3f(3, 0, 0), 4.0f},           {Vector3f(-3, 2, 0), 5.0f},
        {Vector3f(2, -2, 2), 3.0f},          {Vector3f(0, 0, -1.5f), 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SqrDistancePointAABB(c.point, kUnitBox), c.expected) << ToText(c.point);
}

TEST(GetAABBCorners, RunsXFastestThenYThenZFromTheMinimum)
{
    Vector3f corners[8];
    GetAABBCorners(AABB(Vector3f(1, 2, 3), Vector3f(1, 2, 3)), corners);
    const Vector3f expected[8] = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}, {2, 4, 0},
                                  {0, 0, 6}, {2, 0, 6}, {0, 4, 6}, {2, 4, 6}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expected[i]) << "corner " << i;
}

// The exact bounds of the transformed box, from GLM.
AABB ReferenceBounds(const AABB& box, const glm::mat4& m)
{
    glm::vec3 lo(INFINITY), hi(-INFINITY);
    for (int i = 0; i < 8; ++i)
    {
        const glm::vec3 corner(i & 1 ? box.GetMax().x : box.GetMin().x,
                               i & 2 ? box.GetMax().y : box.GetMin().y,
                               i & 4 ? box.GetMax().z : box.GetMin().z);
        const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return AABB(FromGlm((lo + hi) * 0.5f), FromGlm((hi - lo) * 0.5f));
}

TEST(TransformAABB, MatchesTheBoundsOfTheTransformedCorners)
{
    const AABB box(Vector3f(1, -2, 0.5f), Vector3f(0.5f, 2, 3));
    const glm::mat4 transforms[] = {
        glm::mat4(1.0f),
        glm::translate(glm::mat4(1.0f), glm::vec3(4, 5, -6)),
        glm::rotate(glm::mat4(1.0f), 0.7f, glm::normalize(glm::vec3(1, 2, 3))),
        glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(-1, 2, 3)), 2.1f,
                               glm::normalize(glm::vec3(-3, 1, 1))),
                   glm::vec3(2, 0.5f, -3)),
    };
    for (const glm::mat4& m : transforms)
    {
        const AABB expected = ReferenceBounds(box, m);
        for (const AABB& actual :
             {TransformAABB(box, FromGlm(m)), TransformAABBSlow(box, FromGlm(m))})
        {
            EXPECT_TRUE(NearVector(actual.m_Center, expected.m_Center, 1e-5f));
            EXPECT_TRUE(NearVector(actual.m_Extent, expected.m_Extent, 1e-5f));
        }
    }
}

TEST(TransformAABB, SlowFormsIgnoreTheProjectionRow)
{
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));
    m[2][3] = -1.0f; // a perspective row 3 of (0, 0, -1, 1)
    const MinMaxAABB box(Vector3f(-1, -1, -1), Vector3f(1, 2, 3));
    const MinMaxAABB result = TransformMinMaxAABB(box, FromGlm(m));
    EXPECT_EQ(result.m_Min, Vector3f(0, 1, 2));
    EXPECT_EQ(result.m_Max, Vector3f(2, 4, 6));
    const AABB slow = TransformAABBSlow(AABB(box), FromGlm(m));
    EXPECT_EQ(slow.m_Center, Vector3f(1, 2.5f, 4));
    EXPECT_EQ(slow.m_Extent, Vector3f(1, 1.5f, 2));
}

TEST(TransformAABBByPositionRotation, RotatesThenTranslatesAndInvertsBack)
{
    // A quarter turn about z takes x to y and y to -x.
    const float h = std::sqrt(0.5f);
    const Quaternionf quarterTurnZ(0, 0, h, h);
    const AABB box(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    const Vector3f position(10, 0, 0);

    const AABB world = TransformAABBByPositionRotation(box, position, quarterTurnZ);
    EXPECT_TRUE(NearVector(world.m_Center, Vector3f(10, 1, 0), 1e-6f));
    EXPECT_TRUE(NearVector(world.m_Extent, Vector3f(2, 1, 3), 1e-6f));

    const AABB local = InverseTransformAABB(world, position, quarterTurnZ);
    EXPECT_TRUE(NearVector(local.m_Center, box.m_Center, 1e-6f));
    EXPECT_TRUE(NearVector(local.m_Extent, box.m_Extent, 1e-6f));
}

TEST(IsAABBInsideAABB, NeedsEveryAxisWithinTheOuterBox)
{
    const AABB outer(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    struct Case
    {
        AABB inner;
        bool inside;
    };
    const Case cases[] = {
        {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), true},
        {AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1)), true}, // touching from inside
        {outer, true},
        {AABB(Vector3f(1.5f, 0, 0), Vector3f(1, 1, 1)), false},
        {AABB(Vector3f(0, -1.5f, 0), Vector3f(1, 1, 1)), false},
        {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 3)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAABBInsideAABB(c.inner, outer), c.inside)
            << ToText(c.inner.m_Center) << " " << ToText(c.inner.m_Extent);
}
} // namespace
