#include "Platform/PhysicsKit/KitD6Joint.h"
#include "Runtime/Physics3D/BasicJoints.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "tests/Runtime/Physics3D/PhysicsSceneFixture.h"

#include <cmath>
#include <vector>

namespace
{
class HingeSpringTest : public PhysicsSceneFixture
{
protected:
    // A 1 kg door of 1 x 2 x 0.1 m hinged along its left edge about y, without gravity.
    GameObject& MakeDoor(const Velta::JointSpring& spring)
    {
        m_Manager->SetGravity(Vector3f(0, 0, 0));
        GameObject& door =
            Make("Door", Vector3f(0.5f, 1, 0), "BoxCollider", "Rigidbody", "HingeJoint");
        Get<BoxCollider>(door).SetSize(Vector3f(1, 2, 0.1f));
        Get<Rigidbody>(door).SetAngularDrag(0);
        Velta::HingeJoint& hinge = Get<Velta::HingeJoint>(door);
        hinge.SetAnchor(Vector3f(-0.5f, 0, 0));
        hinge.SetAxis(Vector3f(0, 1, 0));
        hinge.SetSpring(spring, true);
        door.Activate();
        return door;
    }
};
} // namespace

TEST_F(HingeSpringTest, DampedSpringTurnsTheDoorToItsTargetAngle)
{
    GameObject& door = MakeDoor({10, 2, 30});
    Velta::HingeJoint& hinge = Get<Velta::HingeJoint>(door);
    ASSERT_NE(dynamic_cast<Velta::Kit::KitD6Joint*>(hinge.GetKitJoint()), nullptr);
    Steps(400);
    EXPECT_NEAR(hinge.GetAngle(), 30.0f, 1.0f);
    // The hinge edge stays where it was.
    const Vector3f centre = TransformOf(door).WorldPosition();
    EXPECT_NEAR(std::hypot(centre.x, centre.z), 0.5f, 0.01f);
}

// Undamped, the door swings about the target with the period 2 pi sqrt(I / k), I being the
// door's inertia about its edge: m (w^2 + d^2) / 12 + m (w / 2)^2.
TEST_F(HingeSpringTest, UndampedSpringSwingsWithTheExpectedPeriod)
{
    GameObject& door = MakeDoor({10, 0, 30});
    Velta::HingeJoint& hinge = Get<Velta::HingeJoint>(door);
    std::vector<float> upwardCrossings;
    float previous = hinge.GetAngle();
    const float dt = 0.02f;
    for (int step = 1; step <= 300; ++step)
    {
        Steps(1);
        const float angle = hinge.GetAngle();
        if (previous < 30 && angle >= 30)
            upwardCrossings.push_back((step - 1 + (30 - previous) / (angle - previous)) * dt);
        previous = angle;
    }
    ASSERT_GE(upwardCrossings.size(), 3u);
    const float measured =
        (upwardCrossings.back() - upwardCrossings.front()) / (upwardCrossings.size() - 1);
    const float inertia = (1.0f + 0.01f) / 12 + 0.25f;
    const float expected = 2 * 3.14159265f * std::sqrt(inertia / 10);
    EXPECT_NEAR(measured, expected, expected * 0.04f);
}

TEST_F(HingeSpringTest, AMotorSwitchesTheHingeBackToARevoluteJoint)
{
    GameObject& door = MakeDoor({10, 2, 30});
    Velta::HingeJoint& hinge = Get<Velta::HingeJoint>(door);
    Velta::JointMotor motor;
    motor.targetVelocity = 90;
    motor.force = 100;
    hinge.SetMotor(motor, true);
    hinge.CreateKitJoint();
    EXPECT_EQ(dynamic_cast<Velta::Kit::KitD6Joint*>(hinge.GetKitJoint()), nullptr);
    Steps(25);
    // Half a second at 90 degrees per second, the spring no longer applied.
    EXPECT_NEAR(std::fabs(hinge.GetAngle()), 45.0f, 4.0f);
}
