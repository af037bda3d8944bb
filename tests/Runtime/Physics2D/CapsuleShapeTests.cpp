// The module's capsule routines beside the library: point tests, ray casts, mass and bounds,
// and the rounded-polygon manifold.

#include "Runtime/Physics2D/Box2DAdditions/CapsuleShape.h"
#include "Runtime/Physics2D/Box2DAdditions/Physics2DTuning.h"
#include "Runtime/Physics2D/Box2DAdditions/RoundedPolygonCollision.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
b2PolygonShape Capsule(float x1, float y1, float x2, float y2, float radius)
{
    b2PolygonShape shape;
    MakeCapsuleShape(shape, b2Vec2(x1, y1), b2Vec2(x2, y2), radius);
    return shape;
}

b2Transform At(float x, float y, float angle = 0)
{
    return b2Transform(b2Vec2(x, y), b2Rot(angle));
}

bool Cast(const b2PolygonShape& capsule, float x1, float y1, float x2, float y2,
          b2RayCastOutput& out)
{
    b2RayCastInput input;
    input.p1.Set(x1, y1);
    input.p2.Set(x2, y2);
    input.maxFraction = 1;
    return CapsuleRayCast(capsule, &out, input, At(0, 0));
}
} // namespace

TEST(CapsuleShape, PointTestsFollowTheRoundedSegment)
{
    const b2PolygonShape capsule = Capsule(0, -1, 0, 1, 0.5f);
    EXPECT_TRUE(IsCapsuleShape(capsule));
    EXPECT_TRUE(CapsuleTestPoint(capsule, At(0, 0), b2Vec2(0.49f, 0)));
    EXPECT_TRUE(CapsuleTestPoint(capsule, At(0, 0), b2Vec2(0, 1.49f)));
    EXPECT_FALSE(CapsuleTestPoint(capsule, At(0, 0), b2Vec2(0.45f, 1.3f)));
    EXPECT_FALSE(CapsuleTestPoint(capsule, At(0, 0), b2Vec2(0.51f, 0)));
    EXPECT_TRUE(CapsuleTestPoint(capsule, At(10, 0, 1.5707963f), b2Vec2(11.4f, 0)));
    const b2PolygonShape dot = Capsule(2, 2, 2, 2, 1);
    EXPECT_TRUE(CapsuleTestPoint(dot, At(0, 0), b2Vec2(2.9f, 2)));
    EXPECT_FALSE(CapsuleTestPoint(dot, At(0, 0), b2Vec2(3.1f, 2)));
}

TEST(CapsuleShape, RaysHitTheSidesAndCapsWithTheirNormals)
{
    const b2PolygonShape capsule = Capsule(0, -1, 0, 1, 0.5f);
    b2RayCastOutput out;
    ASSERT_TRUE(Cast(capsule, -2, 0, 2, 0, out));
    EXPECT_NEAR(out.fraction, 0.375f, 1e-5f);
    EXPECT_NEAR(out.normal.x, -1, 1e-5f);
    ASSERT_TRUE(Cast(capsule, 0, 4, 0, 0, out));
    EXPECT_NEAR(out.fraction, 0.625f, 1e-5f);
    EXPECT_NEAR(out.normal.y, 1, 1e-5f);
    ASSERT_TRUE(Cast(capsule, 2, 2, 0, 0, out)) << "into the upper cap at an angle";
    EXPECT_NEAR(std::hypot(out.normal.x, out.normal.y), 1, 1e-5f);
    EXPECT_FALSE(Cast(capsule, 0, 0, 3, 0, out)) << "a ray starting inside misses";
    EXPECT_FALSE(Cast(capsule, -2, 3, 2, 3, out)) << "passes above";
    EXPECT_FALSE(Cast(capsule, -2, 0, -1, 0, out)) << "stops short";
    ASSERT_TRUE(Cast(capsule, -2, 1.5f, 2, 1.5f, out)) << "grazes the cap's top";
    EXPECT_NEAR(out.fraction, 0.5f, 1e-3f);
    const b2PolygonShape dot = Capsule(0, 0, 0, 0, 1);
    ASSERT_TRUE(Cast(dot, -3, 0, 3, 0, out)) << "a zero-length capsule is a circle";
    EXPECT_NEAR(out.fraction, 1.0f / 3, 1e-5f);
}

TEST(CapsuleShape, MassAreaAndBoundsAreTheModules)
{
    const b2PolygonShape capsule = Capsule(0, -1, 0, 1, 0.5f);
    const ShapeMassData mass = ComputeShapeMass(capsule, 2);
    const float area = 2 * 0.5f * 2 + 3.1415927f * 0.25f;
    EXPECT_NEAR(mass.area, area, 1e-5f);
    EXPECT_NEAR(mass.mass, 2 * area, 1e-5f);
    EXPECT_NEAR(mass.center.y, 0, 1e-6f);
    const b2PolygonShape dot = Capsule(1, 0, 1, 0, 1);
    const ShapeMassData disc = ComputeShapeMass(dot, 1);
    EXPECT_NEAR(disc.area, 3.1415927f, 1e-5f);
    EXPECT_NEAR(disc.inertia, disc.mass * (0.5f + 1), 1e-4f);
    b2AABB bounds;
    CapsuleComputeAABB(capsule, &bounds, At(0, 0));
    EXPECT_NEAR(bounds.lowerBound.y, -1.5f, 1e-6f);
    EXPECT_NEAR(bounds.upperBound.x, 0.5f, 1e-6f);

    b2PolygonShape rounded;
    rounded.SetAsBox(1, 1);
    rounded.m_radius = 0.51f;
    EXPECT_NEAR(GetBoundsRadius(rounded), 0.5f, 1e-6f);
    rounded.m_radius = 0.01f;
    EXPECT_NEAR(GetBoundsRadius(rounded), 0.01f, 1e-7f);
    EXPECT_EQ(GetBoundsRadius(capsule), 0.5f);
}

TEST(RoundedPolygonCollision, EndToEndCapsulesTouchAtOnePointAndParallelOnesAtTwo)
{
    const b2PolygonShape a = Capsule(-1, 0, 1, 0, 0.5f);
    const b2PolygonShape b = Capsule(-1, 0, 1, 0, 0.5f);
    b2Manifold manifold;
    b2CollideRoundedPolygons(&manifold, &a, At(0, 0), &b, At(2.9f, 0));
    EXPECT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.type, b2Manifold::e_circles);
    b2CollideRoundedPolygons(&manifold, &a, At(0, 0), &b, At(0, 0.95f));
    EXPECT_EQ(manifold.pointCount, 2);
    b2WorldManifold world;
    world.Initialize(&manifold, At(0, 0), a.m_radius, At(0, 0.95f), b.m_radius);
    EXPECT_NEAR(std::fabs(world.normal.y), 1, 1e-5f);
    b2CollideRoundedPolygons(&manifold, &a, At(0, 0), &b, At(0, 1.05f));
    EXPECT_EQ(manifold.pointCount, 0);
    b2CollideRoundedPolygons(&manifold, &a, At(0, 0), &b, At(3.1f, 0));
    EXPECT_EQ(manifold.pointCount, 0);
}
