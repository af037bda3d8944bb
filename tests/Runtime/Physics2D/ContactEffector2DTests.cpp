// The effectors that change contacts: a one-way platform and a conveyor surface.

#include "Runtime/Physics2D/PlatformEffector2D.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SurfaceEffector2D.h"
#include "tests/Runtime/Physics2D/Physics2DSceneFixture.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
class ContactEffectorTest : public Physics2DSceneFixture
{
protected:
    // A static 6 x 0.5 slab at y = 0 served by the named effector.
    GameObject& Slab(const char* effector, float zRotationDegrees = 0)
    {
        GameObject& slab = Make("Slab", Vector3f(0, 0, 0), "BoxCollider2D", effector);
        const float half = zRotationDegrees * 0.5f * 0.017453292f;
        TransformOf(slab).SetWorldRotation(Quaternionf(0, 0, std::sin(half), std::cos(half)));
        Get<BoxCollider2D>(slab).SetSize(Vector2f(6, 0.5f));
        Get<BoxCollider2D>(slab).SetUsedByEffector(true);
        slab.Activate();
        return slab;
    }
    b2Body& Box(const Vector3f& at, const Vector2f& velocity = Vector2f())
    {
        GameObject& box = Make("Box", at, "BoxCollider2D", "Rigidbody2D");
        box.Activate();
        Get<Rigidbody2D>(box).SetVelocity(velocity);
        return *Get<Rigidbody2D>(box).GetBody();
    }
};
} // namespace

// A box thrown up from below passes through; a box dropped from above lands and is held.
TEST_F(ContactEffectorTest, OneWayPlatformLetsBodiesThroughFromBelowOnly)
{
    Slab("PlatformEffector2D");
    b2Body& rising = Box(Vector3f(-2, -1.5f, 0), Vector2f(0, 9));
    b2Body& falling = Box(Vector3f(2, 2, 0));
    float highest = -10;
    for (int i = 0; i < 100; ++i)
    {
        Steps(1);
        highest = std::max(highest, rising.GetPosition().y);
    }
    EXPECT_GT(highest, 1.0f) << "the rising box went through the platform";
    EXPECT_NEAR(falling.GetPosition().y, 0.75f, 0.05f);
    // Having passed, the rising box falls back and lands on top.
    EXPECT_NEAR(rising.GetPosition().y, 0.75f, 0.05f);
}

// Turned upside down by a rotational offset of 180, the platform holds from below and lets
// bodies through from above.
TEST_F(ContactEffectorTest, RotationalOffsetTurnsThePlatformOver)
{
    GameObject& slab = Slab("PlatformEffector2D");
    Get<PlatformEffector2D>(slab).SetRotationalOffset(180);
    b2Body& falling = Box(Vector3f(2, 2, 0));
    Steps(100);
    EXPECT_LT(falling.GetPosition().y, -1);
}

// A surface arc of 0 with one-way on makes the whole platform passable.
TEST_F(ContactEffectorTest, ZeroSurfaceArcDisablesEveryContact)
{
    GameObject& slab = Slab("PlatformEffector2D");
    Get<PlatformEffector2D>(slab).SetSurfaceArc(0);
    b2Body& falling = Box(Vector3f(2, 2, 0));
    Steps(100);
    EXPECT_LT(falling.GetPosition().y, -1);
}

// Stored arcs out of range are repaired.
TEST_F(ContactEffectorTest, PlatformArcsAreRepaired)
{
    GameObject& slab = Slab("PlatformEffector2D");
    auto& platform = Get<PlatformEffector2D>(slab);
    platform.SetSurfaceArc(-5);
    platform.SetSideArc(500);
    platform.SetRotationalOffset(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(platform.GetSurfaceArc(), 0);
    EXPECT_EQ(platform.GetSideArc(), 180);
    EXPECT_EQ(platform.GetRotationalOffset(), 0);
}

// With force scale 1 a resting box reaches the surface speed in one step; with 0.1 it covers a
// tenth of the gap per step and contact.
TEST_F(ContactEffectorTest, SurfaceDrivesRestingBodiesTowardsItsSpeed)
{
    GameObject& slab = Slab("SurfaceEffector2D");
    auto& surface = Get<SurfaceEffector2D>(slab);
    surface.SetSpeed(2);
    surface.SetForceScale(1);
    surface.SetUseFriction(false);
    b2Body& box = Box(Vector3f(0, 0.76f, 0));
    Steps(20);
    EXPECT_NEAR(box.GetLinearVelocity().x, 2, 0.05f);
}
