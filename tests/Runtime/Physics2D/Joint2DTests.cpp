// Joints: a hinge's motor, anchors, limits and self-connection, the break pass, distance and
// fixed joints.

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/FixedJoint2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Physics2DMessages.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "tests/Runtime/Physics2D/Physics2DSceneFixture.h"

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>

namespace
{
constexpr float kRadiansPerDegree = 0.017453292f;

class JointTest : public Physics2DSceneFixture
{
protected:
    // An inactive wheel: a box with a rigidbody and a hinge, set up by the caller.
    GameObject& Wheel(const Vector3f& at)
    {
        return Make("Wheel", at, "BoxCollider2D", "Rigidbody2D", "HingeJoint2D");
    }
};
} // namespace

// A hinge to the ground with a motor of 90 degrees per second turns its body at that speed; the
// speed is the connected body's relative to the own one, so the own body turns clockwise.
TEST_F(JointTest, MotorTurnsTheBodyAtItsSpeed)
{
    m_Settings->SetGravity(Vector2f(0, 0));
    GameObject& wheel = Wheel(Vector3f(0, 0, 0));
    JointMotor2D motor;
    motor.m_MotorSpeed = 90;
    Get<HingeJoint2D>(wheel).SetMotor(motor);
    wheel.Activate();
    auto& hinge = Get<HingeJoint2D>(wheel);
    ASSERT_NE(hinge.GetLibraryJoint(), nullptr);
    Steps(30);
    EXPECT_NEAR(Get<Rigidbody2D>(wheel).GetBody()->GetAngularVelocity(), -90 * kRadiansPerDegree,
                1e-3f);
}

// Without a connected rigidbody the connected anchor becomes the own anchor's world position,
// and the body hangs from it.
TEST_F(JointTest, GroundAnchorIsConfiguredFromThePose)
{
    GameObject& wheel = Wheel(Vector3f(3, 4, 0));
    auto& hinge = Get<HingeJoint2D>(wheel);
    hinge.SetAnchor(Vector2f(1, 0));
    wheel.Activate();
    EXPECT_FLOAT_EQ(hinge.GetConnectedAnchor().x, 4);
    EXPECT_FLOAT_EQ(hinge.GetConnectedAnchor().y, 4);
    Steps(200);
    const b2Vec2 anchor =
        Get<Rigidbody2D>(wheel).GetBody()->GetWorldPoint(b2Vec2(1, 0));
    EXPECT_NEAR(anchor.x, 4, 0.02f);
    EXPECT_NEAR(anchor.y, 4, 0.02f);
}

// Limits are handed to the library in order, whatever order the component keeps.
TEST_F(JointTest, LimitsReachTheLibraryOrdered)
{
    GameObject& wheel = Wheel(Vector3f(0, 0, 0));
    wheel.Activate();
    auto& hinge = Get<HingeJoint2D>(wheel);
    JointAngleLimits2D limits;
    limits.m_LowerAngle = 90;
    limits.m_UpperAngle = -90;
    hinge.SetLimits(limits);
    const auto* joint = static_cast<const b2RevoluteJoint*>(hinge.GetLibraryJoint());
    ASSERT_NE(joint, nullptr);
    EXPECT_NEAR(joint->GetLowerLimit(), -90 * kRadiansPerDegree, 1e-6f);
    EXPECT_NEAR(joint->GetUpperLimit(), 90 * kRadiansPerDegree, 1e-6f);
    EXPECT_EQ(hinge.GetLimits().m_LowerAngle, 90);
}

// A joint connected to its own rigidbody warns and makes no library joint.
TEST_F(JointTest, ConnectingToItselfIsRefusedWithAWarning)
{
    GameObject& wheel = Wheel(Vector3f(0, 0, 0));
    wheel.Activate();
    ScopedLogCapture capture;
    auto& hinge = Get<HingeJoint2D>(wheel);
    hinge.SetConnectedRigidbody(&Get<Rigidbody2D>(wheel));
    EXPECT_EQ(hinge.GetLibraryJoint(), nullptr);
    EXPECT_TRUE(capture.Contains("Cannot create 2D joint on 'Wheel' as it connects to itself."));
}

// A joint whose reaction exceeds its break force is destroyed after the step; unbreakable joints
// stay.
TEST_F(JointTest, JointBreaksAboveItsBreakForce)
{
    GameObject& weak = Wheel(Vector3f(0, 0, 0));
    Get<HingeJoint2D>(weak).SetAnchor(Vector2f(0, 2));
    Get<HingeJoint2D>(weak).SetBreakForce(1);
    weak.Activate();
    GameObject& strong = Wheel(Vector3f(5, 0, 0));
    Get<HingeJoint2D>(strong).SetAnchor(Vector2f(0, 2));
    strong.Activate();
    Steps(3);
    EXPECT_EQ(weak.QueryComponent<HingeJoint2D>(), nullptr);
    ASSERT_NE(strong.QueryComponent<HingeJoint2D>(), nullptr);
    EXPECT_NE(Get<HingeJoint2D>(strong).GetLibraryJoint(), nullptr);
}

// The rigidbody going away takes the library joint with it; the component stays without one.
TEST_F(JointTest, DisabledRigidbodyLeavesTheJointWithoutLibraryJoint)
{
    GameObject& wheel = Wheel(Vector3f(0, 0, 0));
    wheel.Activate();
    auto& hinge = Get<HingeJoint2D>(wheel);
    ASSERT_NE(hinge.GetLibraryJoint(), nullptr);
    wheel.Deactivate(0);
    EXPECT_EQ(hinge.GetLibraryJoint(), nullptr);
    wheel.Activate();
    EXPECT_NE(hinge.GetLibraryJoint(), nullptr);
    Steps(5);
}

// A distance joint to the ground measures the current anchor distance and holds it; two anchors
// at one point give the shortest distance, not 0.
TEST_F(JointTest, DistanceJointHoldsTheMeasuredDistance)
{
    GameObject& bob = Make("Bob", Vector3f(0, -3, 0), "CircleCollider2D", "Rigidbody2D",
                           "DistanceJoint2D");
    auto& joint = Get<DistanceJoint2D>(bob);
    joint.SetConnectedAnchor(Vector2f(0, 0));
    bob.Activate();
    EXPECT_NEAR(joint.GetDistance(), 3, 1e-5f);
    Get<Rigidbody2D>(bob).SetVelocity(Vector2f(4, 0));
    Steps(60);
    EXPECT_NEAR(Get<Rigidbody2D>(bob).GetBody()->GetPosition().Length(), 3, 0.02f);

    GameObject& same = Make("Same", Vector3f(5, 5, 0), "CircleCollider2D", "Rigidbody2D",
                            "DistanceJoint2D");
    Get<DistanceJoint2D>(same).SetConnectedAnchor(Vector2f(5, 5));
    same.Activate();
    EXPECT_FLOAT_EQ(Get<DistanceJoint2D>(same).GetDistance(), 0.005f);
}

// With the maximum-only switch the body may come closer than the distance, not farther.
TEST_F(JointTest, MaxDistanceOnlyLetsTheBodyCloser)
{
    m_Settings->SetGravity(Vector2f(0, 0));
    GameObject& bob = Make("Bob", Vector3f(0, -3, 0), "CircleCollider2D", "Rigidbody2D",
                           "DistanceJoint2D");
    auto& joint = Get<DistanceJoint2D>(bob);
    joint.SetMaxDistanceOnly(true);
    bob.Activate();
    Get<Rigidbody2D>(bob).SetVelocity(Vector2f(0, 2));
    Steps(30);
    EXPECT_LT(Get<Rigidbody2D>(bob).GetBody()->GetPosition().Length(), 2.5f);
    Get<Rigidbody2D>(bob).SetVelocity(Vector2f(0, -10));
    Steps(60);
    EXPECT_LT(Get<Rigidbody2D>(bob).GetBody()->GetPosition().Length(), 3.05f);
}

// A fixed joint holds a body against gravity and keeps its reference angle across disabling.
TEST_F(JointTest, FixedJointHoldsAndKeepsItsAngle)
{
    GameObject& block = Make("Block", Vector3f(2, 2, 0), "BoxCollider2D", "Rigidbody2D",
                             "FixedJoint2D");
    block.Activate();
    auto& weld = Get<FixedJoint2D>(block);
    Steps(60);
    EXPECT_NEAR(Get<Rigidbody2D>(block).GetBody()->GetPosition().y, 2, 0.02f);
    weld.SetEnabled(false);
    EXPECT_TRUE(weld.HasReferenceAngle());
    weld.SetEnabled(true);
    EXPECT_NE(weld.GetLibraryJoint(), nullptr);
}

// A spring pulls a body hanging below its rest length back up and lets it settle stretched by
// its weight; a frequency of 0 holds the distance rigidly.
TEST_F(JointTest, SpringSettlesStretchedByTheWeightAndFrequencyZeroIsRigid)
{
    GameObject& bob = Make("Bob", Vector3f(0, -2, 0), "CircleCollider2D", "Rigidbody2D",
                           "SpringJoint2D");
    auto& spring = Get<SpringJoint2D>(bob);
    spring.SetFrequency(2);
    spring.SetDampingRatio(1);
    bob.Activate();
    EXPECT_NEAR(spring.GetDistance(), 2, 1e-5f);
    Steps(300);
    const float y = Get<Rigidbody2D>(bob).GetBody()->GetPosition().y;
    EXPECT_LT(y, -2.01f);
    EXPECT_GT(y, -3);

    GameObject& rigid = Make("Rigid", Vector3f(5, -2, 0), "CircleCollider2D", "Rigidbody2D",
                             "SpringJoint2D");
    Get<SpringJoint2D>(rigid).SetFrequency(0);
    Get<SpringJoint2D>(rigid).SetConnectedAnchor(Vector2f(5, 0));
    rigid.Activate();
    Steps(100);
    EXPECT_NEAR(Get<Rigidbody2D>(rigid).GetBody()->GetPosition().y, -2, 0.02f);
}

// Moving a jointed body's transform rebuilds its joint at the new pose: the automatically
// configured connected anchor follows, so the body stays where it was put.
TEST_F(JointTest, MovedBodyRebuildsItsJoint)
{
    GameObject& wheel = Wheel(Vector3f(0, 0, 0));
    wheel.Activate();
    auto& hinge = Get<HingeJoint2D>(wheel);
    const b2Joint* before = hinge.GetLibraryJoint();
    ASSERT_NE(before, nullptr);
    TransformOf(wheel).SetWorldPosition(Vector3f(1, 0, 0));
    EXPECT_NE(hinge.GetLibraryJoint(), nullptr);
    EXPECT_FLOAT_EQ(hinge.GetConnectedAnchor().x, 1);
    Steps(100);
    EXPECT_NEAR(Get<Rigidbody2D>(wheel).GetBody()->GetPosition().x, 1, 0.05f);
}
