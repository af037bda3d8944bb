// Joints: a hinge's motor, anchors, limits and self-connection, and the break pass.

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Physics2DMessages.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "tests/Runtime/Physics2D/Physics2DSceneFixture.h"

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>

namespace
{
constexpr float kRadiansPerDegree = 0.017453292f;

class HingeJointTest : public Physics2DSceneFixture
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
TEST_F(HingeJointTest, MotorTurnsTheBodyAtItsSpeed)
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
TEST_F(HingeJointTest, GroundAnchorIsConfiguredFromThePose)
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
TEST_F(HingeJointTest, LimitsReachTheLibraryOrdered)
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
TEST_F(HingeJointTest, ConnectingToItselfIsRefusedWithAWarning)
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
TEST_F(HingeJointTest, JointBreaksAboveItsBreakForce)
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
TEST_F(HingeJointTest, DisabledRigidbodyLeavesTheJointWithoutLibraryJoint)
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
