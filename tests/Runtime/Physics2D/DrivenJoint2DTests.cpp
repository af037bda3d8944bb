// Slider, wheel, friction, relative and target joints, stepped by the library: axes and angles,
// motors and limits, forces that slow or drive, offsets measured at creation, and the target
// joint's pulled point and ground connection.

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Physics2D/FrictionJoint2D.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/RelativeJoint2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/TargetJoint2D.h"
#include "Runtime/Physics2D/WheelJoint2D.h"
#include "tests/Runtime/Physics2D/Physics2DSceneFixture.h"

#include <box2d/b2_body.h>
#include <box2d/b2_motor_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_wheel_joint.h>

namespace
{
constexpr float kRadiansPerDegree = 0.017453292f;

class DrivenJointTest : public Physics2DSceneFixture
{
protected:
    void SetUp() override
    {
        Physics2DSceneFixture::SetUp();
        m_Settings->SetGravity(Vector2f(0, 0));
    }
    GameObject& StaticBody(const Vector3f& at)
    {
        GameObject& object = Make("Static", at, "BoxCollider2D", "Rigidbody2D");
        Get<Rigidbody2D>(object).SetBodyType(kRigidbodyStatic, false);
        object.Activate();
        return object;
    }
    static b2Body& BodyOf(GameObject& object) { return *Get<Rigidbody2D>(object).GetBody(); }
};
} // namespace

// With automatic angle the axis points from the own anchor (0, 0) to the connected one (0, 3):
// 90 degrees, the own body's (0, 1). The motor's speed is in units per second, unconverted.
TEST_F(DrivenJointTest, SliderTakesItsAxisFromTheAnchorsAndMovesAtMotorSpeed)
{
    GameObject& rail = StaticBody(Vector3f(0, 3, 0));
    GameObject& carriage = Make("Carriage", Vector3f(0, 0, 0), "BoxCollider2D", "Rigidbody2D",
                                "SliderJoint2D");
    auto& slider = Get<SliderJoint2D>(carriage);
    slider.SetConnectedRigidbody(&Get<Rigidbody2D>(rail));
    JointMotor2D motor;
    motor.m_MotorSpeed = 2;
    slider.SetMotor(motor);
    carriage.Activate();

    EXPECT_NEAR(slider.GetAngle(), 90, 1e-4f);
    const auto* joint = static_cast<const b2PrismaticJoint*>(slider.GetLibraryJoint());
    ASSERT_NE(joint, nullptr);
    EXPECT_NEAR(joint->GetLocalAxisA().x, 0, 1e-6f);
    EXPECT_NEAR(joint->GetLocalAxisA().y, 1, 1e-6f);
    EXPECT_FLOAT_EQ(joint->GetMotorSpeed(), 2);
    Steps(30);
    // The translation (connected anchor less own anchor along the axis) grows at 2 per second.
    EXPECT_NEAR(BodyOf(carriage).GetLinearVelocity().x, 0, 1e-4f);
    EXPECT_NEAR(BodyOf(carriage).GetLinearVelocity().y, -2, 1e-3f);
}

// Translation limits hold a falling carriage; stored limits in the wrong order are raised to
// the lower one.
TEST_F(DrivenJointTest, SliderLimitsStopTheCarriage)
{
    m_Settings->SetGravity(Vector2f(0, -9.81f));
    GameObject& rail = StaticBody(Vector3f(0, 3, 0));
    GameObject& carriage = Make("Carriage", Vector3f(0, 0, 0), "BoxCollider2D", "Rigidbody2D",
                                "SliderJoint2D");
    auto& slider = Get<SliderJoint2D>(carriage);
    slider.SetConnectedRigidbody(&Get<Rigidbody2D>(rail));
    JointTranslationLimits2D limits;
    limits.m_LowerTranslation = 3;
    limits.m_UpperTranslation = 4;
    slider.SetLimits(limits);
    carriage.Activate();
    Steps(100);
    EXPECT_NEAR(BodyOf(carriage).GetPosition().y, -1, 0.02f);
    EXPECT_NEAR(BodyOf(carriage).GetPosition().x, 0, 1e-4f);

    limits.m_LowerTranslation = 5;
    limits.m_UpperTranslation = 2;
    slider.SetLimits(limits);
    EXPECT_EQ(slider.GetLimits().m_UpperTranslation, 5);
}

// A wheel joint needs a connected rigidbody and says nothing without one; with one, its motor
// (degrees per second) turns the wheel and the suspension axis follows its angle.
TEST_F(DrivenJointTest, WheelTurnsAtMotorSpeedOnItsSuspensionAxis)
{
    ScopedLogCapture capture;
    GameObject& lonely = Make("Lonely", Vector3f(10, 0, 0), "BoxCollider2D", "Rigidbody2D",
                              "WheelJoint2D");
    lonely.Activate();
    EXPECT_EQ(Get<WheelJoint2D>(lonely).GetLibraryJoint(), nullptr);
    EXPECT_EQ(capture.Count(), 0u);

    GameObject& chassis = Make("Chassis", Vector3f(0, 0, 0), "BoxCollider2D", "Rigidbody2D",
                               "WheelJoint2D");
    Get<Rigidbody2D>(chassis).SetBodyType(kRigidbodyStatic, false);
    GameObject& wheel = Make("Wheel", Vector3f(0, -1, 0), "CircleCollider2D", "Rigidbody2D");
    wheel.Activate();
    auto& joint = Get<WheelJoint2D>(chassis);
    joint.SetConnectedRigidbody(&Get<Rigidbody2D>(wheel));
    joint.SetAnchor(Vector2f(0, -1));
    JointMotor2D motor;
    motor.m_MotorSpeed = 180;
    joint.SetMotor(motor);
    chassis.Activate();

    const auto* library = static_cast<const b2WheelJoint*>(joint.GetLibraryJoint());
    ASSERT_NE(library, nullptr);
    EXPECT_NEAR(library->GetLocalAxisA().x, 0, 1e-6f);
    EXPECT_NEAR(library->GetLocalAxisA().y, 1, 1e-6f);
    EXPECT_FLOAT_EQ(library->GetMotorSpeed(), 3.1415927f);
    EXPECT_GT(library->GetStiffness(), 0);
    Steps(30);
    EXPECT_NEAR(BodyOf(wheel).GetAngularVelocity(), 180 * kRadiansPerDegree, 1e-3f);
}

// A friction joint to the ground slows a sliding unit-mass box by its maximum force; a stored
// negative force loads as none.
TEST_F(DrivenJointTest, FrictionJointSlowsByItsMaximumForce)
{
    GameObject& box = Make("Box", Vector3f(0, 0, 0), "BoxCollider2D", "Rigidbody2D", "FrictionJoint2D");
    auto& friction = Get<FrictionJoint2D>(box);
    friction.SetMaxForce(2);
    friction.SetMaxTorque(0);
    box.Activate();
    ASSERT_NEAR(BodyOf(box).GetMass(), 1, 1e-5f);
    Get<Rigidbody2D>(box).SetVelocity(Vector2f(5, 0));
    Steps(50);
    EXPECT_NEAR(BodyOf(box).GetLinearVelocity().x, 3, 0.05f);

    friction.SetMaxForce(-1);
    EXPECT_EQ(friction.GetMaxForce(), 0);
}

// Automatic offsets are the connected body's pose in the own body's frame: bodies at angles 0
// and 90 give 90 degrees, handed to the library as pi/2. A new linear offset drives the
// connected body there.
TEST_F(DrivenJointTest, RelativeJointMeasuresAndDrivesTheOffset)
{
    GameObject& anchor = Make("Anchor", Vector3f(0, 0, 0), "BoxCollider2D", "Rigidbody2D", "RelativeJoint2D");
    Get<Rigidbody2D>(anchor).SetBodyType(kRigidbodyStatic, false);
    GameObject& follower = Make("Follower", Vector3f(2, 0, 0), "BoxCollider2D", "Rigidbody2D");
    TransformOf(follower).SetWorldRotation(Quaternionf(0, 0, 0.70710678f, 0.70710678f));
    follower.Activate();
    auto& relative = Get<RelativeJoint2D>(anchor);
    relative.SetConnectedRigidbody(&Get<Rigidbody2D>(follower));
    anchor.Activate();

    EXPECT_NEAR(relative.GetAngularOffset(), 90, 1e-3f);
    EXPECT_NEAR(relative.GetLinearOffset().x, 2, 1e-5f);
    const auto* joint = static_cast<const b2MotorJoint*>(relative.GetLibraryJoint());
    ASSERT_NE(joint, nullptr);
    EXPECT_NEAR(joint->GetAngularOffset(), 1.5707964f, 1e-5f);

    relative.SetLinearOffset(Vector2f(0, 3));
    Steps(300);
    EXPECT_NEAR(BodyOf(follower).GetPosition().x, 0, 0.02f);
    EXPECT_NEAR(BodyOf(follower).GetPosition().y, 3, 0.02f);
}

// Without a connected rigidbody the own body is held relative to the ground: a body at (1, 1)
// measures the ground at (-1, -1) from itself, and is brought back there after a push.
TEST_F(DrivenJointTest, RelativeJointWithoutConnectionHoldsAgainstTheGround)
{
    GameObject& box = Make("Box", Vector3f(1, 1, 0), "BoxCollider2D", "Rigidbody2D", "RelativeJoint2D");
    box.Activate();
    auto& relative = Get<RelativeJoint2D>(box);
    EXPECT_NEAR(relative.GetLinearOffset().x, -1, 1e-5f);
    EXPECT_NEAR(relative.GetLinearOffset().y, -1, 1e-5f);
    Get<Rigidbody2D>(box).SetVelocity(Vector2f(3, 0));
    Steps(300);
    EXPECT_NEAR(BodyOf(box).GetPosition().x, 1, 0.02f);
    EXPECT_NEAR(BodyOf(box).GetPosition().y, 1, 0.02f);
}

// The target joint targets its game object's position when created with automatic target, and
// pulls its anchor (scaled with the transform) to a target it is given.
TEST_F(DrivenJointTest, TargetJointPullsTheScaledAnchorToTheTarget)
{
    GameObject& box = Make("Box", Vector3f(3, 4, 0), "BoxCollider2D", "Rigidbody2D", "TargetJoint2D");
    box.Activate();
    auto& target = Get<TargetJoint2D>(box);
    EXPECT_FLOAT_EQ(target.GetTarget().x, 3);
    EXPECT_FLOAT_EQ(target.GetTarget().y, 4);
    ASSERT_NE(target.GetLibraryJoint(), nullptr);

    GameObject& pulled = Make("Pulled", Vector3f(0, 0, 0), "BoxCollider2D", "Rigidbody2D", "TargetJoint2D");
    TransformOf(pulled).SetLocalScale(Vector3f(2, 2, 1));
    auto& pull = Get<TargetJoint2D>(pulled);
    pull.SetAutoConfigureTarget(false);
    pull.SetAnchor(Vector2f(1, 0));
    pull.SetTarget(Vector2f(6, 1));
    pulled.Activate();
    Steps(300);
    const b2Vec2 point = BodyOf(pulled).GetWorldPoint(b2Vec2(2, 0));
    EXPECT_NEAR(point.x, 6, 0.05f);
    EXPECT_NEAR(point.y, 1, 0.05f);
}

// Whatever was stored, a target joint has no connected rigidbody and collides with the ground.
TEST_F(DrivenJointTest, TargetJointLoadsWithoutConnectionAndWithCollision)
{
    GameObject& other = StaticBody(Vector3f(5, 0, 0));
    GameObject& box = Make("Box", Vector3f(0, 0, 0), "BoxCollider2D", "Rigidbody2D", "TargetJoint2D");
    auto& target = Get<TargetJoint2D>(box);
    target.SetConnectedRigidbody(&Get<Rigidbody2D>(other));
    target.SetEnableCollision(false);
    target.CheckConsistency();
    EXPECT_EQ(target.GetConnectedRigidbody(), nullptr);
    EXPECT_TRUE(target.GetEnableCollision());
}
