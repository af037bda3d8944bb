#include "Runtime/Physics3D/BasicJoints.h"

#include "Platform/PhysicsKit/KitD6Joint.h"
#include "Platform/PhysicsKit/KitJoint.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Velta::Kit;

namespace Velta
{
TypeRecord HingeJoint::s_TypeRecord;
TypeRecord FixedJoint::s_TypeRecord;
TypeRecord SpringJoint::s_TypeRecord;

namespace
{
constexpr float kLargest = 3.4028233e38f;
constexpr float kDegreesToRadians = 6.28318530718f / 360.0f;

float Clamp(float value, float low, float high)
{
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

constexpr float kFloatMax = 3.4028235e38f;

// 1e-5 for a bouncy limit; otherwise at least 0.2 radians, from the contact distance clamped to
// the limits' range.
float HingeContactDistance(const JointLimits& limits, float range)
{
    if (limits.bounciness > 0)
        return 1e-5f;
    if (!(limits.contactDistance > 0))
        return 0.2f;
    return std::max(0.2f, std::clamp(limits.contactDistance * kDegreesToRadians, 0.0f, range));
}

// The kit measures hinge angles the other way round.
float KitHingeAngle(float degrees)
{
    return -Clamp(degrees, -177, 177) * kDegreesToRadians;
}

// A joint whose kit joint broke is made again; a live one is refreshed by making it anew with
// the current frames.
template <class KitJointType>
KitJointType* MakeKitJoint(Joint& joint, KitJoint*& current, const JointFrames& frames,
                           KitRigidActor* own, KitRigidActor* connected)
{
    if (current)
        current->release();
    auto* made = new KitJointType(own, frames.own, connected, frames.connected);
    current = made;
    (void)joint;
    return made;
}
} // namespace

#define VELTA_JOINT_TRANSFERS(Class, Body)                                                         \
    void Class::TransferWrite(StreamWriteTransfer& transfer)                                       \
    {                                                                                              \
        Component::TransferWrite(transfer);                                                        \
        Body;                                                                                      \
    }                                                                                              \
    void Class::TransferRead(StreamReadTransfer& transfer)                                         \
    {                                                                                              \
        Component::TransferRead(transfer);                                                         \
        Body;                                                                                      \
    }                                                                                              \
    void Class::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)                             \
    {                                                                                              \
        Component::TransferBuildTypeTree(transfer);                                                \
        Body;                                                                                      \
    }                                                                                              \
    void Class::TransferReadSwapped(StreamReadSwapTransfer& transfer)                              \
    {                                                                                              \
        Component::TransferReadSwapped(transfer);                                                  \
        Body;                                                                                      \
    }                                                                                              \
    void Class::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)                               \
    {                                                                                              \
        Component::TransferSafeRead(transfer);                                                     \
        Body;                                                                                      \
    }

// The hinge.

void HingeJoint::CheckConsistency()
{
    Joint::CheckConsistency();
    m_Motor.targetVelocity = Clamp(m_Motor.targetVelocity, -kLargest, kLargest);
    m_Motor.force = Clamp(m_Motor.force, 0, kLargest);
    m_Limits.min = Clamp(m_Limits.min, -kLargest, kLargest);
    m_Limits.max = Clamp(m_Limits.max, -kLargest, kLargest);
    if (m_Limits.max < m_Limits.min)
        std::swap(m_Limits.min, m_Limits.max);
    m_Limits.bounciness = Clamp(m_Limits.bounciness, 0, kLargest);
    m_Limits.bounceMinVelocity = Clamp(m_Limits.bounceMinVelocity, 0, kLargest);
    m_Limits.contactDistance = Clamp(m_Limits.contactDistance, 0, kLargest);
    m_Spring.spring = Clamp(m_Spring.spring, 0, kLargest);
    m_Spring.damper = Clamp(m_Spring.damper, 0, kLargest);
    m_Spring.targetPosition = Clamp(m_Spring.targetPosition, -180, 180);
}

void HingeJoint::SetLimits(const JointLimits& limits, bool use)
{
    m_Limits = limits;
    m_UseLimits = use;
    CheckConsistency();
    ApplyLimitsAndMotor();
}

void HingeJoint::SetMotor(const JointMotor& motor, bool use)
{
    m_Motor = motor;
    m_UseMotor = use;
    CheckConsistency();
    ApplyLimitsAndMotor();
}

void HingeJoint::SetSpring(const JointSpring& spring, bool use)
{
    m_Spring = spring;
    m_UseSpring = use;
    CheckConsistency();
}

float HingeJoint::GetAngle() const
{
    if (!m_KitJoint)
        return 0.0f;
    const float kitAngle = m_UseD6
                               ? static_cast<KitD6Joint*>(m_KitJoint)->getRelativeCoordinate(kKitD6Twist)
                               : static_cast<KitRevoluteJoint*>(m_KitJoint)->getAngle();
    return -kitAngle / kDegreesToRadians;
}

// A spring without a motor: the twist of a six-degree joint is the only free degree, its drive
// the spring towards the target angle.
void HingeJoint::ApplySpringOnD6()
{
    auto* d6 = static_cast<KitD6Joint*>(m_KitJoint);
    for (int axis : {kKitD6X, kKitD6Y, kKitD6Z, kKitD6Swing1, kKitD6Swing2})
        d6->setMotion(axis, kKitD6Locked);
    d6->setMotion(kKitD6Twist, m_UseLimits ? kKitD6Limited : kKitD6Free);
    if (m_UseLimits)
    {
        KitJointAngularLimitPair pair;
        pair.upper = KitHingeAngle(m_Limits.min);
        pair.lower = KitHingeAngle(m_Limits.max);
        if (pair.upper == pair.lower)
            d6->setMotion(kKitD6Twist, kKitD6Locked);
        pair.restitution = m_Limits.bounciness;
        pair.bounceThreshold = m_Limits.bounceMinVelocity;
        pair.contactDistance = HingeContactDistance(m_Limits, pair.upper - pair.lower);
        d6->setTwistLimit(pair);
    }
    d6->setDrive(kKitD6DriveTwist, {m_Spring.spring, m_Spring.damper, kFloatMax, 0});
    const float h = -m_Spring.targetPosition * kDegreesToRadians * 0.5f;
    d6->setDrivePosition({{std::sin(h), 0, 0, std::cos(h)}, {}});
}

void HingeJoint::ApplyLimitsAndMotor()
{
    if (m_UseD6)
        return;
    auto* revolute = static_cast<KitRevoluteJoint*>(m_KitJoint);
    if (!revolute)
        return;
    // The converted minimum is the kit's upper bound.
    const float upper = KitHingeAngle(m_Limits.min);
    const float lower = KitHingeAngle(m_Limits.max);
    if (lower < upper)
        revolute->setLimit(lower, upper);
    revolute->setDriveVelocity(-m_Motor.targetVelocity * kDegreesToRadians);
    revolute->setDriveForceLimit(m_Motor.force);
    revolute->setRevoluteJointFlags((m_UseLimits && lower < upper ? kKitRevoluteLimitEnabled : 0) |
                                    (m_UseMotor ? kKitRevoluteDriveEnabled : 0));
}

void HingeJoint::CreateKitJoint()
{
    KitRigidActor *own = nullptr, *connected = nullptr;
    if (!ResolveActors(own, connected))
        return ReleaseKitJoint();
    m_UseD6 = !m_UseMotor && m_UseSpring;
    if (m_UseD6)
    {
        MakeKitJoint<KitD6Joint>(*this, m_KitJoint, ComputeFrames(), own, connected);
        ApplySpringOnD6();
    }
    else
        MakeKitJoint<KitRevoluteJoint>(*this, m_KitJoint, ComputeFrames(), own, connected);
    ConfigureKitJoint();
    ApplyLimitsAndMotor();
}

template <class TransferFunction>
void HingeJoint::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
}
VELTA_JOINT_TRANSFERS(HingeJoint, (TransferHead(transfer, true, true), TransferFields(transfer),
                                   TransferTail(transfer)))

// The fixed joint.

void FixedJoint::ResetToDefaults()
{
    Joint::ResetToDefaults();
    m_Anchor = Vector3f();
}

void FixedJoint::CreateKitJoint()
{
    KitRigidActor *own = nullptr, *connected = nullptr;
    if (!ResolveActors(own, connected))
        return ReleaseKitJoint();
    MakeKitJoint<KitFixedJoint>(*this, m_KitJoint, ComputeFrames(), own, connected);
    ConfigureKitJoint();
}
VELTA_JOINT_TRANSFERS(FixedJoint, (TransferHead(transfer, false, false), TransferTail(transfer)))

// The spring joint.

void SpringJoint::ResetToDefaults()
{
    Joint::ResetToDefaults();
    m_Spring = 10;
    m_Damper = 0.2f;
    m_MinDistance = 0;
    m_MaxDistance = 0;
    m_Tolerance = 0.025f;
}

void SpringJoint::CheckConsistency()
{
    Joint::CheckConsistency();
    m_Spring = Clamp(m_Spring, 0, kLargest);
    m_Damper = Clamp(m_Damper, 0, kLargest);
    m_MinDistance = Clamp(m_MinDistance, 0, 3.4028236e36f);
    m_MaxDistance = Clamp(m_MaxDistance, 0, 3.4028236e36f);
    m_Tolerance = Clamp(m_Tolerance, 1e-20f, kLargest);
}

void SpringJoint::SetSpring(float spring)
{
    m_Spring = spring;
    CheckConsistency();
    ApplySpring();
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = damper;
    CheckConsistency();
    ApplySpring();
}

void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    CheckConsistency();
    ApplySpring();
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    CheckConsistency();
    ApplySpring();
}

void SpringJoint::ApplySpring()
{
    auto* distance = static_cast<KitDistanceJoint*>(m_KitJoint);
    if (!distance)
        return;
    distance->setMinDistance(m_MinDistance);
    distance->setMaxDistance(std::max(m_MinDistance, m_MaxDistance));
    distance->setStiffness(m_Spring);
    distance->setDamping(m_Damper);
    distance->setDistanceJointFlags(kKitDistanceMinEnabled | kKitDistanceMaxEnabled |
                                    kKitDistanceSpringEnabled);
}

void SpringJoint::CreateKitJoint()
{
    KitRigidActor *own = nullptr, *connected = nullptr;
    if (!ResolveActors(own, connected))
        return ReleaseKitJoint();
    MakeKitJoint<KitDistanceJoint>(*this, m_KitJoint, ComputeFrames(), own, connected);
    ConfigureKitJoint();
    ApplySpring();
}

template <class TransferFunction>
void SpringJoint::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_Damper, "m_Damper");
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_Tolerance, "m_Tolerance");
}
VELTA_JOINT_TRANSFERS(SpringJoint, (TransferHead(transfer, false, true), TransferFields(transfer),
                                    TransferTail(transfer)))
} // namespace Velta
