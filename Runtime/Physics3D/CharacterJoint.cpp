#include "Runtime/Physics3D/CharacterJoint.h"

#include "Platform/PhysicsKit/KitD6Joint.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>

using namespace Velta::Kit;
using namespace SoftJointLimits;

namespace Velta
{
TypeRecord CharacterJoint::s_TypeRecord;

namespace
{
constexpr int kClassVersion = 2;
constexpr float kHalfPi = 1.5707964f;
} // namespace

void CharacterJoint::ResetToDefaults()
{
    Joint::ResetToDefaults();
    m_TwistLimitSpring = {};
    m_LowTwistLimit = {-20, 0, 0};
    m_HighTwistLimit = {70, 0, 0};
    m_SwingLimitSpring = {};
    m_Swing1Limit = {40, 0, 0};
    m_Swing2Limit = {40, 0, 0};
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 180;
}

void CharacterJoint::CheckConsistency()
{
    Joint::CheckConsistency();
    ClampTwistPair(m_LowTwistLimit, m_HighTwistLimit);
    ClampSwing(m_Swing1Limit);
    ClampSwing(m_Swing2Limit);
    ClampSpring(m_TwistLimitSpring);
    ClampSpring(m_SwingLimitSpring);
    m_ProjectionDistance = Clamp(m_ProjectionDistance, 0, kLargest);
    m_ProjectionAngle = Clamp(m_ProjectionAngle, 0, 180);
}

void CharacterJoint::GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& secondary) const
{
    WorldFrameWithSecondary(m_SwingAxis, false, anchor, axis, secondary);
}

bool CharacterJoint::HasLiveKitJoint() const
{
    return m_KitJoint && !(m_KitJoint->getConstraintFlags() & kKitConstraintBroken);
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    const GameObject* gameObject = GetGameObject();
    if (gameObject && gameObject->IsActiveInHierarchy() && HasLiveKitJoint())
        CreateKitJoint();
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    m_LowTwistLimit = limit;
    m_LowTwistLimit.limit = std::min(Clamp(limit.limit, -177, 177), m_HighTwistLimit.limit);
    ClampTwistPair(m_LowTwistLimit, m_HighTwistLimit);
    ApplyTwist(true);
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = limit;
    m_HighTwistLimit.limit = std::max(Clamp(limit.limit, -177, 177), m_LowTwistLimit.limit);
    ClampTwistPair(m_LowTwistLimit, m_HighTwistLimit);
    ApplyTwist(false);
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = limit;
    ClampSwing(m_Swing1Limit);
    ApplySwing(1);
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = limit;
    ClampSwing(m_Swing2Limit);
    ApplySwing(2);
}

void CharacterJoint::SetTwistLimitSpring(const SoftJointLimitSpring& spring)
{
    m_TwistLimitSpring = spring;
    ClampSpring(m_TwistLimitSpring);
    ApplyTwistSpring();
}

void CharacterJoint::SetSwingLimitSpring(const SoftJointLimitSpring& spring)
{
    m_SwingLimitSpring = spring;
    ClampSpring(m_SwingLimitSpring);
    ApplySwingSpring();
}

// The twist pair has one restitution and contact distance: the limit set last decides them.
void CharacterJoint::ApplyTwist(bool low)
{
    if (!HasLiveKitJoint())
        return;
    auto* d6 = static_cast<KitD6Joint*>(m_KitJoint);
    KitJointAngularLimitPair pair = d6->getTwistLimit();
    const SoftJointLimit& limit = low ? m_LowTwistLimit : m_HighTwistLimit;
    pair.restitution = limit.bounciness;
    // The other end may still be the kit's; it follows until the other setter runs.
    if (low)
    {
        pair.lower = limit.limit * kDegreesToRadians;
        pair.upper = std::max(pair.upper, pair.lower);
    }
    else
    {
        pair.upper = limit.limit * kDegreesToRadians;
        pair.lower = std::min(pair.lower, pair.upper);
    }
    pair.contactDistance = KitAngularContactDistance(limit.bounciness, limit.contactDistance);
    d6->setMotion(kKitD6Twist, kKitD6Limited);
    d6->setTwistLimit(pair);
    if (pair.upper == pair.lower)
        d6->setMotion(kKitD6Twist, kKitD6Locked);
}

void CharacterJoint::ApplySwing(int which)
{
    if (!HasLiveKitJoint())
        return;
    auto* d6 = static_cast<KitD6Joint*>(m_KitJoint);
    KitJointLimitCone cone = d6->getSwingLimit();
    const SoftJointLimit& limit = which == 1 ? m_Swing1Limit : m_Swing2Limit;
    cone.restitution = limit.bounciness;
    (which == 1 ? cone.yAngle : cone.zAngle) =
        limit.limit == 0 ? kHalfPi : limit.limit * kDegreesToRadians;
    cone.contactDistance = KitAngularContactDistance(limit.bounciness, limit.contactDistance);
    const int axis = which == 1 ? kKitD6Swing1 : kKitD6Swing2;
    d6->setMotion(axis, kKitD6Limited);
    d6->setSwingLimit(cone);
    if (limit.limit == 0)
        d6->setMotion(axis, kKitD6Locked);
}

void CharacterJoint::ApplyTwistSpring()
{
    if (!HasLiveKitJoint())
        return;
    auto* d6 = static_cast<KitD6Joint*>(m_KitJoint);
    KitJointAngularLimitPair pair = d6->getTwistLimit();
    pair.stiffness = m_TwistLimitSpring.spring;
    pair.damping = m_TwistLimitSpring.damper;
    pair.contactDistance =
        KitAngularContactDistance(pair.restitution, m_LowTwistLimit.contactDistance);
    d6->setTwistLimit(pair);
}

void CharacterJoint::ApplySwingSpring()
{
    if (!HasLiveKitJoint())
        return;
    auto* d6 = static_cast<KitD6Joint*>(m_KitJoint);
    KitJointLimitCone cone = d6->getSwingLimit();
    cone.stiffness = m_SwingLimitSpring.spring;
    cone.damping = m_SwingLimitSpring.damper;
    d6->setSwingLimit(cone);
}

void CharacterJoint::CreateKitJoint()
{
    if (m_KitJoint && !HasLiveKitJoint())
        ReleaseKitJoint();
    KitRigidActor *own = nullptr, *connected = nullptr;
    if (!ResolveActors(own, connected))
        return ReleaseKitJoint();
    const JointFrames frames = ComputeFrames();
    if (m_KitJoint && (m_KitJoint->getActor(0) != own || m_KitJoint->getActor(1) != connected))
        ReleaseKitJoint();
    if (m_KitJoint)
    {
        m_KitJoint->setLocalPose(0, frames.own);
        m_KitJoint->setLocalPose(1, frames.connected);
    }
    else
        m_KitJoint = new KitD6Joint(own, frames.own, connected, frames.connected);
    auto* d6 = static_cast<KitD6Joint*>(m_KitJoint);
    for (int axis : {kKitD6X, kKitD6Y, kKitD6Z})
        d6->setMotion(axis, kKitD6Locked);
    for (int axis : {kKitD6Twist, kKitD6Swing1, kKitD6Swing2})
        d6->setMotion(axis, kKitD6Limited);
    d6->setProjectionLinearTolerance(m_ProjectionDistance);
    d6->setProjectionAngularTolerance(m_ProjectionAngle * kDegreesToRadians);
    d6->setConstraintFlag(kKitConstraintProjection, m_EnableProjection);
    ApplyTwist(true);
    ApplyTwist(false);
    ApplySwing(1);
    ApplySwing(2);
    ApplyTwistSpring();
    ApplySwingSpring();
    ConfigureKitJoint();
}

// Data of version 1 kept the spring inside each limit.
template <class TransferFunction>
bool CharacterJoint::TransferOldLimits(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsSafeRead())
    {
        if (transfer.VersionAtMost(1))
        {
            SoftJointLimitVelta4 low, high, swing1, swing2;
            transfer.Transfer(low, "m_LowTwistLimit");
            transfer.Transfer(high, "m_HighTwistLimit");
            transfer.Transfer(swing1, "m_Swing1Limit");
            transfer.Transfer(swing2, "m_Swing2Limit");
            FromOldLayout(low, high, m_LowTwistLimit, m_HighTwistLimit, m_TwistLimitSpring);
            FromOldLayout(swing1, swing2, m_Swing1Limit, m_Swing2Limit, m_SwingLimitSpring);
            return true;
        }
    }
    (void)transfer;
    return false;
}

template <class TransferFunction>
void CharacterJoint::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kClassVersion);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis");
    if (!TransferOldLimits(transfer))
    {
        transfer.Transfer(m_TwistLimitSpring, "m_TwistLimitSpring");
        transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
        transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
        transfer.Transfer(m_SwingLimitSpring, "m_SwingLimitSpring");
        transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
        transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    }
    transfer.Transfer(m_EnableProjection, "m_EnableProjection");
    transfer.Align();
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
}

#define VELTA_CHARACTER_JOINT_TRANSFER(Function, Transfer)                                         \
    void CharacterJoint::Function(Transfer& transfer)                                              \
    {                                                                                              \
        Component::Function(transfer);                                                             \
        TransferHead(transfer, true, true);                                                        \
        TransferFields(transfer);                                                                  \
        TransferTail(transfer);                                                                    \
    }
VELTA_CHARACTER_JOINT_TRANSFER(TransferWrite, StreamWriteTransfer)
VELTA_CHARACTER_JOINT_TRANSFER(TransferRead, StreamReadTransfer)
VELTA_CHARACTER_JOINT_TRANSFER(TransferBuildTypeTree, TypeTreeBuildTransfer)
VELTA_CHARACTER_JOINT_TRANSFER(TransferReadSwapped, StreamReadSwapTransfer)
VELTA_CHARACTER_JOINT_TRANSFER(TransferSafeRead, TypeTreeSafeReadTransfer)
} // namespace Velta
