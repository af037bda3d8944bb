#include "Runtime/Physics2D/HingeJoint2D.h"

#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>

#include <algorithm>

TypeRecord HingeJoint2D::s_TypeRecord;

namespace
{
constexpr float kJointDegreesToRadians = 0.017453292f;
constexpr std::int32_t kAwakeBindingsWrote = 0x10;
} // namespace

HingeJoint2D::HingeJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
{
}

void HingeJoint2D::ResetToDefaults()
{
    AnchoredJoint2D::ResetToDefaults();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_AngleLimits = JointAngleLimits2D();
}

void HingeJoint2D::ClampSettings()
{
    const float limit = kPhysics2DMagnitudeLimit;
    m_Motor.m_MotorSpeed = ClampFinite(m_Motor.m_MotorSpeed, -limit, limit, 0);
    m_Motor.m_MaximumMotorForce = ClampFinite(m_Motor.m_MaximumMotorForce, 0, limit, 0);
    m_AngleLimits.m_LowerAngle = ClampFinite(m_AngleLimits.m_LowerAngle, -limit, limit, 0);
    m_AngleLimits.m_UpperAngle = ClampFinite(m_AngleLimits.m_UpperAngle, -limit, limit, 0);
}

void HingeJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    ClampSettings();
}

void HingeJoint2D::ActivateAfterLoad(std::int32_t awakeMode)
{
    AnchoredJoint2D::ActivateAfterLoad(awakeMode);
    if ((awakeMode & kAwakeBindingsWrote) == 0)
        return;
    const bool useMotor = m_UseMotor;
    const bool useLimits = m_UseLimits;
    SetMotor(m_Motor);
    SetLimits(m_AngleLimits);
    m_UseMotor = useMotor;
    m_UseLimits = useLimits;
    if (auto* joint = static_cast<b2RevoluteJoint*>(GetLibraryJoint()))
    {
        joint->EnableMotor(useMotor);
        joint->EnableLimit(useLimits);
    }
}

void HingeJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    ClampSettings();
    m_UseMotor = true;
    if (auto* joint = static_cast<b2RevoluteJoint*>(GetLibraryJoint()))
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kJointDegreesToRadians);
        joint->SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    }
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits)
{
    m_AngleLimits = limits;
    ClampSettings();
    m_UseLimits = true;
    if (auto* joint = static_cast<b2RevoluteJoint*>(GetLibraryJoint()))
    {
        joint->EnableLimit(true);
        const float lower = std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle);
        const float upper = std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle);
        joint->SetLimits(lower * kJointDegreesToRadians, upper * kJointDegreesToRadians);
    }
}

void HingeJoint2D::CreateJoint()
{
    b2Body* own = nullptr;
    b2Body* connected = nullptr;
    if (!CanCreate(own, connected))
        return;
    b2RevoluteJointDef definition;
    definition.enableMotor = m_UseMotor;
    definition.enableLimit = m_UseLimits;
    definition.motorSpeed = m_Motor.m_MotorSpeed * kJointDegreesToRadians;
    definition.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    definition.lowerAngle =
        std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kJointDegreesToRadians;
    definition.upperAngle =
        std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kJointDegreesToRadians;
    definition.referenceAngle = m_ReferenceAngle.For(*own, *connected);
    CalculateLocalAnchors(definition.localAnchorA, definition.localAnchorB);
    CreateLibraryJoint(definition);
}

void HingeJoint2D::DestroyJoint(bool forgetReferenceAngle)
{
    m_ReferenceAngle.OnDestroy<b2RevoluteJoint>(GetLibraryJoint(), forgetReferenceAngle);
    AnchoredJoint2D::DestroyJoint(forgetReferenceAngle);
}

template <class TransferFunction>
void HingeJoint2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}

void HingeJoint2D::TransferWrite(StreamWriteTransfer& transfer)
{
    AnchoredJoint2D::TransferWrite(transfer);
    TransferFields(transfer);
}
void HingeJoint2D::TransferRead(StreamReadTransfer& transfer)
{
    AnchoredJoint2D::TransferRead(transfer);
    TransferFields(transfer);
}
void HingeJoint2D::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    AnchoredJoint2D::TransferRemapReferences(transfer);
}
void HingeJoint2D::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    AnchoredJoint2D::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}
void HingeJoint2D::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    AnchoredJoint2D::TransferReadSwapped(transfer);
    TransferFields(transfer);
}
void HingeJoint2D::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    AnchoredJoint2D::TransferSafeRead(transfer);
    TransferFields(transfer);
}
