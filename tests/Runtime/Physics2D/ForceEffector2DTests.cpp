// The buoyancy and point effectors: a box floats at the depth its density gives; bodies are
// pulled towards a point with the force its mode gives.

#include "Runtime/Physics2D/BuoyancyEffector2D.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "tests/Runtime/Physics2D/Physics2DSceneFixture.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <cmath>

namespace
{
constexpr float kPi = 3.1415927f;

class ForceEffectorTest : public Physics2DSceneFixture
{
protected:
    // A 20 x 10 trigger pool whose surface is at y = 0.
    BuoyancyEffector2D& Pool()
    {
        GameObject& pool = Make("Pool", Vector3f(0, -5, 0), "BoxCollider2D", "BuoyancyEffector2D");
        auto& box = Get<BoxCollider2D>(pool);
        box.SetSize(Vector2f(20, 10));
        box.SetIsTrigger(true);
        box.SetUsedByEffector(true);
        Get<BuoyancyEffector2D>(pool).SetSurfaceLevel(5);
        pool.Activate();
        return Get<BuoyancyEffector2D>(pool);
    }
};
} // namespace

// A 1 x 1 box of mass 1 (density 1) in a fluid of density 2 floats half under: its centre at
// the surface.
TEST_F(ForceEffectorTest, BoxFloatsAtTheDepthItsDensityGives)
{
    Pool();
    GameObject& box = Make("Box", Vector3f(0, 1, 0), "BoxCollider2D", "Rigidbody2D");
    box.Activate();
    Steps(400);
    EXPECT_NEAR(Get<Rigidbody2D>(box).GetBody()->GetPosition().y, 0, 0.05f);
}

// A denser fluid floats the box higher: density 4 leaves a quarter under.
TEST_F(ForceEffectorTest, DenserFluidFloatsTheBoxHigher)
{
    Pool().SetDensity(4);
    GameObject& box = Make("Box", Vector3f(0, 1, 0), "BoxCollider2D", "Rigidbody2D");
    box.Activate();
    Steps(400);
    EXPECT_NEAR(Get<Rigidbody2D>(box).GetBody()->GetPosition().y, 0.25f, 0.05f);
}

// The submerged part of circles and polygons: wholly below, half, and clear of the surface.
TEST(SubmergedArea, CirclesAndPolygonsAreCutByTheSurface)
{
    b2Transform at;
    at.Set(b2Vec2(0, 0), 0);
    b2Vec2 centroid;
    b2CircleShape circle;
    circle.m_radius = 1;
    EXPECT_NEAR(SubmergedArea(circle, at, 5, 0, b2Vec2(), centroid), kPi, 1e-5f);
    EXPECT_NEAR(centroid.y, 0, 1e-6f);
    EXPECT_NEAR(SubmergedArea(circle, at, 0, 0, b2Vec2(), centroid), kPi / 2, 1e-4f);
    EXPECT_LT(centroid.y, 0);
    EXPECT_EQ(SubmergedArea(circle, at, -1, 0, b2Vec2(), centroid), 0);

    b2PolygonShape square;
    square.SetAsBox(1, 1);
    EXPECT_NEAR(SubmergedArea(square, at, 0, 4, b2Vec2(), centroid), 2, 1e-5f);
    EXPECT_NEAR(centroid.y, -0.5f, 1e-5f);
    EXPECT_EQ(SubmergedArea(square, at, 5, 4, b2Vec2(), centroid), 4);
    EXPECT_EQ(SubmergedArea(square, at, -2, 4, b2Vec2(), centroid), 0);
}

// With the defaults a body touching the effector is pulled towards the source at 10 N.
TEST_F(ForceEffectorTest, PointEffectorPullsTowardsItsSource)
{
    m_Settings->SetGravity(Vector2f(0, 0));
    GameObject& well = Make("Well", Vector3f(0, 0, 0), "CircleCollider2D", "PointEffector2D");
    auto& area = Get<CircleCollider2D>(well);
    area.SetRadius(5);
    area.SetIsTrigger(true);
    area.SetUsedByEffector(true);
    well.Activate();
    GameObject& ball = Make("Ball", Vector3f(3, 0, 0), "CircleCollider2D", "Rigidbody2D");
    ball.Activate();
    b2Body& body = *Get<Rigidbody2D>(ball).GetBody();
    Steps(2);
    const float start = body.GetLinearVelocity().x;
    Steps(5);
    const float expected = -10 / body.GetMass() * 5 * 0.02f;
    EXPECT_NEAR(body.GetLinearVelocity().x - start, expected, std::fabs(expected) * 0.02f);
    EXPECT_NEAR(body.GetLinearVelocity().y, 0, 1e-4f);
}

// Inverse squared with distance scale 1: a quarter of a sixteenth at 4 units, the full force
// within 1 unit; a mode beyond the three becomes inverse squared.
TEST_F(ForceEffectorTest, PointForceFallsOffByItsMode)
{
    GameObject& well = Make("Well", Vector3f(0, 0, 0), "CircleCollider2D", "PointEffector2D");
    auto& effector = Get<PointEffector2D>(well);
    effector.SetForceMode(kEffectorForceModeInverseSquared);
    EXPECT_NEAR(effector.ForceBetween(b2Vec2(0, 0), b2Vec2(4, 0), -10).x, -10.0f / 16, 1e-6f);
    EXPECT_NEAR(effector.ForceBetween(b2Vec2(0, 0), b2Vec2(0.5f, 0), -10).x, -10, 1e-6f);
    EXPECT_EQ(effector.ForceBetween(b2Vec2(1, 1), b2Vec2(1, 1), -10).Length(), 0);
    effector.SetForceMode(7);
    EXPECT_EQ(effector.GetForceMode(), kEffectorForceModeInverseSquared);
}
