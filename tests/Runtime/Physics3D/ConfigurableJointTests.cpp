#include "Runtime/Physics3D/ConfigurableJoint.h"

#include "Platform/PhysicsKit/KitD6Joint.h"
#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "tests/Runtime/Physics3D/PhysicsSceneFixture.h"

#include <cmath>

using namespace Velta::Kit;

namespace
{
class ConfigurableJointTest : public PhysicsSceneFixture
{
protected:
    GameObject& MakeJointed(const Vector3f& position = Vector3f(0, 1, 0))
    {
        m_Manager->SetGravity(Vector3f(0, 0, 0));
        return Make("Body", position, "SphereCollider", "Rigidbody", "ConfigurableJoint");
    }
    static Velta::ConfigurableJoint& JointOf(GameObject& body)
    {
        return Get<Velta::ConfigurableJoint>(body);
    }
    static KitD6Joint& KitOf(GameObject& body)
    {
        return *static_cast<KitD6Joint*>(JointOf(body).GetKitJoint());
    }
    static void LockAllBut(Velta::ConfigurableJoint& joint, int freeAxis, int motion)
    {
        std::int32_t* motions[6] = {&joint.m_XMotion,        &joint.m_YMotion,
                                    &joint.m_ZMotion,        &joint.m_AngularXMotion,
                                    &joint.m_AngularYMotion, &joint.m_AngularZMotion};
        for (int axis = 0; axis < 6; ++axis)
            *motions[axis] = axis == freeAxis ? motion : 0;
    }
};
} // namespace

TEST_F(ConfigurableJointTest, ZeroLimitsLockTheirLimitedAxes)
{
    GameObject& body = MakeJointed();
    Velta::ConfigurableJoint& joint = JointOf(body);
    joint.m_XMotion = 1;
    joint.m_YMotion = 2;
    joint.m_ZMotion = 1;
    joint.m_AngularYMotion = 1;
    joint.m_AngularZMotion = 1;
    joint.m_AngularZLimit.limit = 30;
    joint.m_LowAngularXLimit.limit = joint.m_HighAngularXLimit.limit = 10;
    joint.m_AngularXMotion = 1;
    joint.CheckConsistency();
    body.Activate();
    KitD6Joint& kit = KitOf(body);
    const int expected[6] = {kKitD6Locked, kKitD6Free,   kKitD6Locked,
                             kKitD6Locked, kKitD6Locked, kKitD6Limited};
    for (int axis = 0; axis < 6; ++axis)
        EXPECT_EQ(kit.getMotion(axis), expected[axis]) << axis;
    EXPECT_EQ(kit.getSwingLimit().bounceThreshold, 0.5f);
    EXPECT_EQ(kit.getTwistLimit().bounceThreshold, 0.5f);
    EXPECT_NEAR(kit.getSwingLimit().zAngle, 30 * 3.14159265f / 180, 1e-5f);

    joint.m_LinearLimit = {0.0005f, 0.2f, 0};
    joint.RefreshKitJoint();
    EXPECT_EQ(joint.m_LinearLimit.limit, 0.001f);
    EXPECT_EQ(kit.getMotion(kKitD6X), kKitD6Limited);
    EXPECT_EQ(kit.getLinearLimit().bounceThreshold, 0);
    EXPECT_EQ(kit.getLinearLimit().contactDistance, 1e-5f);
}

TEST_F(ConfigurableJointTest, ValuesAreKeptInRange)
{
    GameObject& body = MakeJointed();
    Velta::ConfigurableJoint& joint = JointOf(body);
    joint.m_XDrive = {-1, std::nanf(""), 5};
    joint.m_TargetRotation = Quaternionf(std::nanf(""), 0, 0, 1);
    joint.m_TargetVelocity = Vector3f(INFINITY, 0, 0);
    joint.m_ProjectionAngle = 200;
    joint.m_AngularYLimit.limit = 1;
    joint.CheckConsistency();
    EXPECT_EQ(joint.m_XDrive.positionSpring, 0);
    EXPECT_EQ(joint.m_XDrive.positionDamper, 0);
    EXPECT_EQ(joint.m_XDrive.maximumForce, 5);
    EXPECT_EQ(joint.m_TargetRotation.w, 1);
    EXPECT_EQ(joint.m_TargetRotation.x, 0);
    EXPECT_EQ(joint.m_TargetVelocity.x, 3.4028233e38f);
    EXPECT_EQ(joint.m_ProjectionAngle, 180);
    EXPECT_EQ(joint.m_AngularYLimit.limit, 3);
}

TEST_F(ConfigurableJointTest, SlerpModeDrivesWithTheSlerpDriveOnly)
{
    GameObject& body = MakeJointed();
    Velta::ConfigurableJoint& joint = JointOf(body);
    joint.m_AngularXDrive = {7, 1, 100};
    joint.m_AngularYZDrive = {8, 1, 100};
    joint.m_SlerpDrive = {9, 2, 50};
    joint.m_RotationDriveMode = 1;
    body.Activate();
    KitD6Joint& kit = KitOf(body);
    EXPECT_EQ(kit.getDrive(kKitD6DriveSlerp).stiffness, 9);
    EXPECT_EQ(kit.getDrive(kKitD6DriveSlerp).forceLimit, 50);
    EXPECT_EQ(kit.getDrive(kKitD6DriveTwist).stiffness, 0);
    EXPECT_EQ(kit.getDrive(kKitD6DriveSwing).stiffness, 0);
}

// A 1 kg sphere free along x only, pushed at 1 m/s: a 0.3 m linear limit stops it there; a
// damped drive instead pulls it to the target 0.5 m away.
TEST_F(ConfigurableJointTest, LinearLimitAndDriveMoveTheBodyAlongItsFreeAxis)
{
    GameObject& limited = MakeJointed(Vector3f(0, 1, 0));
    LockAllBut(JointOf(limited), 0, 1);
    JointOf(limited).m_LinearLimit.limit = 0.3f;
    limited.Activate();
    Get<Rigidbody>(limited).SetVelocity(Vector3f(1, 0, 0));

    GameObject& driven = MakeJointed(Vector3f(0, 3, 0));
    LockAllBut(JointOf(driven), 0, 2);
    JointOf(driven).m_XDrive = {20, 8, 3.4e38f};
    JointOf(driven).m_TargetPosition = Vector3f(0.5f, 0, 0);
    driven.Activate();
    Get<Rigidbody>(driven).SetVelocity(Vector3f(0, 1, 1));

    Steps(200);
    const Vector3f stopped = TransformOf(limited).WorldPosition();
    EXPECT_NEAR(stopped.x, 0.3f, 0.02f);
    EXPECT_NEAR(stopped.y, 1.0f, 0.01f);
    const Vector3f pulled = TransformOf(driven).WorldPosition();
    // The drive target places the world's frame relative to the body's.
    EXPECT_NEAR(pulled.x, -0.5f, 0.03f);
    EXPECT_NEAR(pulled.y, 3.0f, 0.01f);
    EXPECT_NEAR(pulled.z, 0.0f, 0.01f);
}

TEST_F(ConfigurableJointTest, SwappedBodiesKeepTheirOwnFrame)
{
    GameObject& body = MakeJointed(Vector3f(2, 1, 0));
    JointOf(body).m_SwapBodies = true;
    JointOf(body).SetAnchor(Vector3f(0, 0.5f, 0));
    body.Activate();
    KitD6Joint& kit = KitOf(body);
    EXPECT_EQ(kit.getActor(1), Get<Rigidbody>(body).GetActor());
    EXPECT_EQ(kit.getActor(0), nullptr);
    EXPECT_NEAR(kit.getLocalPose(1).p.y, 0.5f, 1e-5f);
    EXPECT_NEAR(kit.getLocalPose(0).p.x, 2.0f, 1e-5f);
    EXPECT_NEAR(kit.getLocalPose(0).p.y, 1.5f, 1e-5f);
    JointOf(body).m_ZMotion = 0;
    JointOf(body).RefreshKitJoint();
    EXPECT_EQ(KitOf(body).getActor(1), Get<Rigidbody>(body).GetActor());
    EXPECT_NEAR(KitOf(body).getLocalPose(1).p.y, 0.5f, 1e-5f);
}

// A body turned a quarter about y: axes in world space stay world directions, local ones turn.
TEST_F(ConfigurableJointTest, WorldSpaceAxesIgnoreTheBodysRotation)
{
    for (const bool inWorld : {true, false})
    {
        SCOPED_TRACE(inWorld);
        GameObject& body = MakeJointed();
        TransformOf(body).SetWorldRotation(Quaternionf(0, std::sqrt(0.5f), 0, std::sqrt(0.5f)));
        JointOf(body).m_ConfiguredInWorldSpace = inWorld;
        body.Activate();
        const KitQuat world = KitOf(body).getLocalPose(1).q;
        EXPECT_NEAR(std::fabs(world.w), inWorld ? 1.0f : std::sqrt(0.5f), 1e-4f);
        DestroyGameObjectHierarchy(body);
        m_Objects.clear();
    }
}
