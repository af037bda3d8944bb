#include "Runtime/Physics3D/ConfigurableJoint.h"

#include "Platform/PhysicsKit/KitD6Joint.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Velta::Kit;
using namespace SoftJointLimits;

namespace Velta
{
TypeRecord ConfigurableJoint::s_TypeRecord;

namespace
{
constexpr int kClassVersion = 2;
constexpr int kDriveVersion = 3;
constexpr float kHalfPi = 1.5707964f;
constexpr float kFloatMax = 3.4028235e38f;

void ClampDrive(JointDrive& drive)
{
    drive.positionSpring = Clamp(drive.positionSpring, 0, kLargest);
    drive.positionDamper = Clamp(drive.positionDamper, 0, kLargest);
    drive.maximumForce = Clamp(drive.maximumForce, 0, kLargest);
}

void ClampVector(Vector3f& v)
{
    v.x = Clamp(v.x, -kLargest, kLargest);
    v.y = Clamp(v.y, -kLargest, kLargest);
    v.z = Clamp(v.z, -kLargest, kLargest);
}

KitD6JointDrive ToKit(const JointDrive& drive)
{
    return {drive.positionSpring, drive.positionDamper, drive.maximumForce, 0};
}

KitVec3 ToKit(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

float KitLinearContactDistance(const SoftJointLimit& limit)
{
    if (limit.bounciness > 0)
        return 1e-5f;
    return limit.contactDistance > 0 ? std::max(0.2f, limit.contactDistance) : 0.2f;
}
} // namespace

template <class TransferFunction>
void JointDrive::Transfer(TransferFunction& transfer)
{
    transfer.SetClassVersion(kDriveVersion);
    transfer.Transfer(positionSpring, "positionSpring");
    transfer.Transfer(positionDamper, "positionDamper");
    transfer.Transfer(maximumForce, "maximumForce");
    if constexpr (TransferFunction::IsSafeRead())
        if (transfer.VersionAtMost(1))
            maximumForce = kFloatMax;
}

void ConfigurableJoint::ResetToDefaults()
{
    Joint::ResetToDefaults();
    m_SecondaryAxis = Vector3f(0, 1, 0);
    m_XMotion = m_YMotion = m_ZMotion = 2;
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = 2;
    m_LinearLimitSpring = m_AngularXLimitSpring = m_AngularYZLimitSpring = {};
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = {};
    m_AngularYLimit = m_AngularZLimit = {};
    m_TargetPosition = m_TargetVelocity = m_TargetAngularVelocity = Vector3f();
    m_XDrive = m_YDrive = m_ZDrive = {};
    m_AngularXDrive = m_AngularYZDrive = m_SlerpDrive = {};
    m_TargetRotation = Quaternionf(0, 0, 0, 1);
    m_RotationDriveMode = 0;
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 180;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
}

void ConfigurableJoint::CheckConsistency()
{
    Joint::CheckConsistency();
    if (m_LinearLimit.limit != 0)
        m_LinearLimit.limit = std::isnan(m_LinearLimit.limit) || m_LinearLimit.limit < 0.001f
                                  ? 0.001f
                                  : std::min(m_LinearLimit.limit, kLargest);
    ClampBounceAndDistance(m_LinearLimit);
    ClampTwistPair(m_LowAngularXLimit, m_HighAngularXLimit);
    ClampSwing(m_AngularYLimit);
    ClampSwing(m_AngularZLimit);
    for (SoftJointLimitSpring* spring :
         {&m_LinearLimitSpring, &m_AngularXLimitSpring, &m_AngularYZLimitSpring})
        ClampSpring(*spring);
    for (JointDrive* drive :
         {&m_XDrive, &m_YDrive, &m_ZDrive, &m_AngularXDrive, &m_AngularYZDrive, &m_SlerpDrive})
        ClampDrive(*drive);
    m_ProjectionDistance = Clamp(m_ProjectionDistance, 0, kLargest);
    m_ProjectionAngle = Clamp(m_ProjectionAngle, 0, 180);
    ClampVector(m_TargetPosition);
    ClampVector(m_TargetVelocity);
    ClampVector(m_TargetAngularVelocity);
    const Quaternionf& q = m_TargetRotation;
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        m_TargetRotation = Quaternionf(0, 0, 0, 1);
}

void ConfigurableJoint::GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& secondary) const
{
    WorldFrameWithSecondary(m_SecondaryAxis, m_ConfiguredInWorldSpace, anchor, axis, secondary);
}

void ConfigurableJoint::RefreshKitJoint()
{
    CheckConsistency();
    if (m_KitJoint)
        CreateKitJoint();
}

// With swapped bodies the joint's own body is the kit's actor 1 and keeps its own frame.
void ConfigurableJoint::CreateKitJoint()
{
    if (m_KitJoint && (m_KitJoint->getConstraintFlags() & kKitConstraintBroken))
        ReleaseKitJoint();
    KitRigidActor *own = nullptr, *connected = nullptr;
    if (!ResolveActors(own, connected))
        return ReleaseKitJoint();
    JointFrames frames = ComputeFrames();
    KitRigidActor* actor0 = own;
    KitRigidActor* actor1 = connected;
    if (m_SwapBodies)
    {
        std::swap(actor0, actor1);
        std::swap(frames.own, frames.connected);
    }
    if (m_KitJoint && (m_KitJoint->getActor(0) != actor0 || m_KitJoint->getActor(1) != actor1))
        ReleaseKitJoint();
    if (m_KitJoint)
    {
        m_KitJoint->setLocalPose(0, frames.own);
        m_KitJoint->setLocalPose(1, frames.connected);
    }
    else
        m_KitJoint = new KitD6Joint(actor0, frames.own, actor1, frames.connected);
    ApplySettings();
    ConfigureKitJoint();
}

void ConfigurableJoint::ApplySettings()
{
    auto* d6 = static_cast<KitD6Joint*>(m_KitJoint);
    d6->setMotion(kKitD6X, m_XMotion);
    d6->setMotion(kKitD6Y, m_YMotion);
    d6->setMotion(kKitD6Z, m_ZMotion);
    d6->setMotion(kKitD6Swing1, m_AngularYMotion);
    d6->setMotion(kKitD6Swing2, m_AngularZMotion);
    d6->setMotion(kKitD6Twist, m_AngularXMotion);

    if (m_LinearLimit.limit == 0)
    {
        const std::int32_t motions[3] = {m_XMotion, m_YMotion, m_ZMotion};
        for (int axis = 0; axis < 3; ++axis)
            if (motions[axis] == kKitD6Limited)
                d6->setMotion(axis, kKitD6Locked);
    }
    else
    {
        KitJointLinearLimit linear;
        linear.restitution = m_LinearLimit.bounciness;
        linear.bounceThreshold = 0;
        linear.stiffness = m_LinearLimitSpring.spring;
        linear.damping = m_LinearLimitSpring.damper;
        linear.value = m_LinearLimit.limit;
        linear.contactDistance = KitLinearContactDistance(m_LinearLimit);
        d6->setLinearLimit(linear);
    }

    KitJointLimitCone cone;
    cone.yAngle =
        m_AngularYLimit.limit == 0 ? kHalfPi : m_AngularYLimit.limit * kDegreesToRadians;
    cone.zAngle =
        m_AngularZLimit.limit == 0 ? kHalfPi : m_AngularZLimit.limit * kDegreesToRadians;
    cone.restitution = m_AngularYLimit.bounciness;
    cone.bounceThreshold = 0.5f;
    cone.stiffness = m_AngularYZLimitSpring.spring;
    cone.damping = m_AngularYZLimitSpring.damper;
    cone.contactDistance =
        KitAngularContactDistance(m_AngularYLimit.bounciness, m_AngularYLimit.contactDistance);
    d6->setSwingLimit(cone);
    if (m_AngularYLimit.limit == 0 && m_AngularYMotion == kKitD6Limited)
        d6->setMotion(kKitD6Swing1, kKitD6Locked);
    if (m_AngularZLimit.limit == 0 && m_AngularZMotion == kKitD6Limited)
        d6->setMotion(kKitD6Swing2, kKitD6Locked);

    KitJointAngularLimitPair twist;
    twist.lower = m_LowAngularXLimit.limit * kDegreesToRadians;
    twist.upper = m_HighAngularXLimit.limit * kDegreesToRadians;
    const float range = twist.upper - twist.lower;
    twist.restitution = m_LowAngularXLimit.bounciness;
    twist.bounceThreshold = 0.5f;
    twist.stiffness = m_AngularXLimitSpring.spring;
    twist.damping = m_AngularXLimitSpring.damper;
    if (m_LowAngularXLimit.bounciness > 0)
        twist.contactDistance = 1e-5f;
    else if (m_LowAngularXLimit.contactDistance > 0)
        twist.contactDistance = std::max(
            0.2f, std::clamp(m_LowAngularXLimit.contactDistance * kDegreesToRadians, 0.0f, range));
    else
        twist.contactDistance = 0.2f;
    d6->setTwistLimit(twist);
    if (m_LowAngularXLimit.limit == m_HighAngularXLimit.limit && m_AngularXMotion == kKitD6Limited)
        d6->setMotion(kKitD6Twist, kKitD6Locked);

    d6->setDrive(kKitD6DriveX, ToKit(m_XDrive));
    d6->setDrive(kKitD6DriveY, ToKit(m_YDrive));
    d6->setDrive(kKitD6DriveZ, ToKit(m_ZDrive));
    if (m_RotationDriveMode == 0)
    {
        d6->setDrive(kKitD6DriveTwist, ToKit(m_AngularXDrive));
        d6->setDrive(kKitD6DriveSwing, ToKit(m_AngularYZDrive));
    }
    else
        d6->setDrive(kKitD6DriveSlerp, ToKit(m_SlerpDrive));
    const Quaternionf& q = m_TargetRotation;
    d6->setDrivePosition({{q.x, q.y, q.z, q.w}, ToKit(m_TargetPosition)});
    d6->setDriveVelocity(ToKit(m_TargetVelocity), ToKit(m_TargetAngularVelocity));

    d6->setProjectionLinearTolerance(m_ProjectionDistance);
    d6->setProjectionAngularTolerance(m_ProjectionAngle * kDegreesToRadians);
    d6->setConstraintFlag(kKitConstraintProjection, m_ProjectionMode == 1);
}

// Data of version 1 kept the springs inside the limits.
template <class TransferFunction>
bool ConfigurableJoint::TransferOldLimits(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsSafeRead())
    {
        if (transfer.VersionAtMost(1))
        {
            SoftJointLimitVelta4 linear, lowX, highX, y, z;
            transfer.Transfer(linear, "m_LinearLimit");
            transfer.Transfer(lowX, "m_LowAngularXLimit");
            transfer.Transfer(highX, "m_HighAngularXLimit");
            transfer.Transfer(y, "m_AngularYLimit");
            transfer.Transfer(z, "m_AngularZLimit");
            m_LinearLimit = {linear.limit, linear.bounciness, 0};
            m_LinearLimitSpring = {linear.spring, linear.damper};
            FromOldLayout(lowX, highX, m_LowAngularXLimit, m_HighAngularXLimit,
                          m_AngularXLimitSpring);
            FromOldLayout(y, z, m_AngularYLimit, m_AngularZLimit, m_AngularYZLimitSpring);
            return true;
        }
    }
    (void)transfer;
    return false;
}

template <class TransferFunction>
void ConfigurableJoint::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kClassVersion);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis");
    transfer.Transfer(m_XMotion, "m_XMotion");
    transfer.Transfer(m_YMotion, "m_YMotion");
    transfer.Transfer(m_ZMotion, "m_ZMotion");
    transfer.Transfer(m_AngularXMotion, "m_AngularXMotion");
    transfer.Transfer(m_AngularYMotion, "m_AngularYMotion");
    transfer.Transfer(m_AngularZMotion, "m_AngularZMotion");
    if (!TransferOldLimits(transfer))
    {
        transfer.Transfer(m_LinearLimitSpring, "m_LinearLimitSpring");
        transfer.Transfer(m_LinearLimit, "m_LinearLimit");
        transfer.Transfer(m_AngularXLimitSpring, "m_AngularXLimitSpring");
        transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
        transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
        transfer.Transfer(m_AngularYZLimitSpring, "m_AngularYZLimitSpring");
        transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
        transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
    }
    transfer.Transfer(m_TargetPosition, "m_TargetPosition");
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity");
    transfer.Transfer(m_XDrive, "m_XDrive");
    transfer.Transfer(m_YDrive, "m_YDrive");
    transfer.Transfer(m_ZDrive, "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation");
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity");
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
    transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
    transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    transfer.Align();
}

#define VELTA_CONFIGURABLE_JOINT_TRANSFER(Function, Transfer)                                      \
    void ConfigurableJoint::Function(Transfer& transfer)                                           \
    {                                                                                              \
        Component::Function(transfer);                                                             \
        TransferHead(transfer, true, true);                                                        \
        TransferFields(transfer);                                                                  \
        TransferTail(transfer);                                                                    \
    }
VELTA_CONFIGURABLE_JOINT_TRANSFER(TransferWrite, StreamWriteTransfer)
VELTA_CONFIGURABLE_JOINT_TRANSFER(TransferRead, StreamReadTransfer)
VELTA_CONFIGURABLE_JOINT_TRANSFER(TransferBuildTypeTree, TypeTreeBuildTransfer)
VELTA_CONFIGURABLE_JOINT_TRANSFER(TransferReadSwapped, StreamReadSwapTransfer)
VELTA_CONFIGURABLE_JOINT_TRANSFER(TransferSafeRead, TypeTreeSafeReadTransfer)
} // namespace Velta
