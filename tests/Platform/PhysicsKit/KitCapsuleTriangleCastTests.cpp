#include "Platform/PhysicsKit/KitCapsuleTriangleCast.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace Velta::Kit::Test
{
namespace
{
const btVector3 kFloor[3] = {{-1, 0, -1}, {0, 0, 1}, {1, 0, -1}};

struct CastCase
{
    const char* name;
    btVector3 a, b;
    btVector3 motion;
    KitCapsuleCastResult result;
    float fraction;
    btVector3 normal;
};
} // namespace

// Each kind of first contact on a triangle in the x-z plane, capsules of radius 0.25.
TEST(KitCapsuleTriangleCast, EachFeaturePairGivesItsContact)
{
    const CastCase cases[] = {
        {"an upright capsule falls on the face", {0, 1.25f, 0}, {0, 2.25f, 0}, {0, -2, 0},
         KitCapsuleCastResult::Hit, 0.5f, {0, 1, 0}},
        {"an end meets the edge beside it", {0, 0, -1.5f}, {0, 0, -2.5f}, {0, 0, 1},
         KitCapsuleCastResult::Hit, 0.25f, {0, 0, -1}},
        {"a lying capsule across the corner's edges, ends outside", {1.5f, 1.25f, 0.6f},
         {-1.5f, 1.25f, 0.6f}, {0, -2, 0}, KitCapsuleCastResult::Hit, 0.5f, {0, 1, 0}},
        {"the capsule's side meets a corner", {0, -1, 3}, {0, 1, 3}, {0, 0, -2},
         KitCapsuleCastResult::Hit, 0.875f, {0, 0, 1}},
        {"moving away", {0, 1.25f, 0}, {0, 2.25f, 0}, {0, 2, 0}, KitCapsuleCastResult::Miss, 1,
         {0, 0, 0}},
        {"passing beside", {3, 1, 0}, {3, 2, 0}, {0, 0, 3}, KitCapsuleCastResult::Miss, 1,
         {0, 0, 0}},
        {"already touching", {0, 0.2f, 0}, {0, 1, 0}, {0, -1, 0},
         KitCapsuleCastResult::StartsTouching, 1, {0, 0, 0}},
        {"standing through the face", {0, -1, 0}, {0, 1, 0}, {1, 0, 0},
         KitCapsuleCastResult::StartsTouching, 1, {0, 0, 0}},
    };
    for (const CastCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        KitCapsuleTriangleHit hit;
        ASSERT_EQ(KitCastCapsuleAtTriangle(test.a, test.b, 0.25f, test.motion, kFloor, 1, hit),
                  test.result);
        if (test.result != KitCapsuleCastResult::Hit)
            continue;
        EXPECT_NEAR(hit.fraction, test.fraction, 1e-4f);
        EXPECT_NEAR(hit.normal.dot(test.normal), 1.0f, 1e-3f);
    }
}

// Against Bullet's conservative advancement over random capsules, motions and triangles: the
// same first fraction wherever both find one, and no contact that Bullet does not find.
TEST(KitCapsuleTriangleCast, AgreesWithBulletsConvexCast)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    const auto point = [&](float scale)
    { return btVector3(unit(random), unit(random), unit(random)) * scale; };
    int compared = 0;
    for (int round = 0; round < 6000; ++round)
    {
        const btVector3 triangle[3] = {point(1), point(1), point(1)};
        const float radius = 0.1f + 0.2f * (unit(random) + 1);
        const float halfHeight = 0.5f * (unit(random) + 1);
        btQuaternion turn(point(1).normalized(), unit(random) * 3.14159265f);
        if (!(turn.length2() > 0.5f))
            continue;
        const btTransform from(turn, point(2.5f));
        const btVector3 motion = point(3);
        const btTransform to(turn, from.getOrigin() + motion);
        const btVector3 axis = btMatrix3x3(turn) * btVector3(0, halfHeight, 0);
        KitCapsuleTriangleHit hit;
        const KitCapsuleCastResult result =
            KitCastCapsuleAtTriangle(from.getOrigin() + axis, from.getOrigin() - axis, radius,
                                     motion, triangle, 1, hit);
        if (result == KitCapsuleCastResult::StartsTouching)
            continue;

        btCapsuleShape capsule(radius, 2 * halfHeight);
        btTriangleShape shape(triangle[0], triangle[1], triangle[2]);
        shape.setMargin(0);
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver depth;
        btContinuousConvexCollision cast(&capsule, &shape, &simplex, &depth);
        btConvexCast::CastResult reference;
        const btTransform identity = btTransform::getIdentity();
        const bool bulletHit = cast.calcTimeOfImpact(from, to, identity, identity, reference);
        SCOPED_TRACE(round);
        if (result == KitCapsuleCastResult::Hit)
        {
            ASSERT_TRUE(bulletHit);
            EXPECT_NEAR(hit.fraction, reference.m_fraction, 2e-3f);
            EXPECT_LT(hit.normal.dot(motion), 0);
            ++compared;
        }
        else if (bulletHit)
        {
            // Bullet stops within its tolerance of a contact that is not quite reached, at the
            // end of the motion or where the capsule grazes the triangle.
            const float grazing = std::fabs(reference.m_normal.dot(motion.normalized()));
            EXPECT_TRUE(reference.m_fraction > 0.99f || grazing < 0.05f)
                << reference.m_fraction << " " << grazing;
        }
    }
    EXPECT_GT(compared, 200);
}
} // namespace Velta::Kit::Test
