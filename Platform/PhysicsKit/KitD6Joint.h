#pragma once

#include "Platform/PhysicsKit/KitJoint.h"

namespace Velta::Kit
{
enum KitD6Axis : int
{
    kKitD6X = 0,
    kKitD6Y = 1,
    kKitD6Z = 2,
    kKitD6Twist = 3,
    kKitD6Swing1 = 4,
    kKitD6Swing2 = 5,
};

enum KitD6Motion : int
{
    kKitD6Locked = 0,
    kKitD6Limited = 1,
    kKitD6Free = 2,
};

enum KitD6Drive : int
{
    kKitD6DriveX = 0,
    kKitD6DriveY = 1,
    kKitD6DriveZ = 2,
    kKitD6DriveSwing = 3,
    kKitD6DriveTwist = 4,
    kKitD6DriveSlerp = 5,
    kKitD6DriveCount = 6,
};

struct KitJointLimitParameters
{
    float restitution = 0;
    float bounceThreshold = 0;
    float stiffness = 0;
    float damping = 0;
    float contactDistance = 0;
};

struct KitJointLinearLimit : KitJointLimitParameters
{
    float value = 3.4028235e38f;
};

// Radians.
struct KitJointAngularLimitPair : KitJointLimitParameters
{
    float upper = 1.5707964f;
    float lower = -1.5707964f;
};

// Radians: the largest swing about the frame's y and z axes.
struct KitJointLimitCone : KitJointLimitParameters
{
    float yAngle = 1.5707964f;
    float zAngle = 1.5707964f;
};

struct KitD6JointDrive
{
    float stiffness = 0;
    float damping = 0;
    float forceLimit = 3.4028235e38f;
    int flags = 0;
};

enum KitConstraintSetting : int
{
    kKitConstraintProjection = 2,
};

// The six-degree-of-freedom joint: actor 1's frame relative to actor 0's moves along and turns
// about the frame's axes as each axis' motion allows (twist about x, swings about y and z).
// Limits run on Bullet's six-degree constraint: the linear limit bounds each limited axis, the
// swing cone bounds the two swing angles separately. The drives are forces and torques of our
// own before each step, stiffness × pose error plus damping × velocity error within the force
// limit (Bullet's springs act about the bodies' centres, not the joint frame).
class KitD6Joint final : public KitJoint
{
public:
    KitD6Joint(KitRigidActor* actor0, const KitTransform& frame0, KitRigidActor* actor1,
               const KitTransform& frame1)
        : KitJoint(actor0, frame0, actor1, frame1)
    {
        rebuild();
    }

    void setMotion(int axis, int motion);
    int getMotion(int axis) const { return m_Motion[axis]; }
    void setLinearLimit(const KitJointLinearLimit& limit);
    const KitJointLinearLimit& getLinearLimit() const { return m_LinearLimit; }
    void setTwistLimit(const KitJointAngularLimitPair& limit);
    const KitJointAngularLimitPair& getTwistLimit() const { return m_TwistLimit; }
    void setSwingLimit(const KitJointLimitCone& limit);
    const KitJointLimitCone& getSwingLimit() const { return m_SwingLimit; }
    void setDrive(int drive, const KitD6JointDrive& value);
    const KitD6JointDrive& getDrive(int drive) const { return m_Drives[drive]; }
    void setDrivePosition(const KitTransform& pose);
    const KitTransform& getDrivePosition() const { return m_DrivePose; }
    void setDriveVelocity(const KitVec3& linear, const KitVec3& angular);
    void setProjectionLinearTolerance(float tolerance);
    void setProjectionAngularTolerance(float tolerance);
    float getProjectionLinearTolerance() const { return m_ProjectionLinear; }
    float getProjectionAngularTolerance() const { return m_ProjectionAngular; }
    void setConstraintFlag(int flag, bool value);
    bool getConstraintFlag(int flag) const { return (m_Settings & flag) != 0; }
    // Actor 1's frame relative to actor 0's: the offset along and the angle about each axis.
    float getRelativeCoordinate(int axis) const;
    void beforeStep(float dt) override;

private:
    btTypedConstraint* makeConstraint() override;
    void apply();

    int m_Motion[6] = {kKitD6Locked, kKitD6Locked, kKitD6Locked,
                       kKitD6Locked, kKitD6Locked, kKitD6Locked};
    KitJointLinearLimit m_LinearLimit;
    KitJointAngularLimitPair m_TwistLimit;
    KitJointLimitCone m_SwingLimit;
    KitD6JointDrive m_Drives[kKitD6DriveCount];
    KitTransform m_DrivePose;
    KitVec3 m_DriveLinearVelocity;
    KitVec3 m_DriveAngularVelocity;
    float m_ProjectionLinear = 1e10f;
    float m_ProjectionAngular = 3.14159265f;
    int m_Settings = 0;
};
} // namespace Velta::Kit
