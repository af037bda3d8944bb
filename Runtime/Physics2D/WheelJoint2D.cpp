#include "Runtime/Physics2D/WheelJoint2D.h"

#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_wheel_joint.h>

#include <cmath>

TypeRecord WheelJoint2D::s_TypeRecord;

namespace
{
constexpr std::int32_t kAwakeBindingsWrote = 0x10;
constexpr float kPi = 3.1415927f;
} // namespace

WheelJoint2D::WheelJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
{
}

void WheelJoint2D::ResetToDefaults()
{
    AnchoredJoint2D::ResetToDefaults();
    m_Suspension = JointSuspension2D();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
}

void WheelJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    const float limit = kPhysics2DMagnitudeLimit;
    m_Suspension.m_DampingRatio = ClampFinite(m_Suspension.m_DampingRatio, 0, 1, 0);
    m_Suspension.m_Frequency = ClampFinite(m_Suspension.m_Frequency, 0, limit, 0);
    m_Suspension.m_Angle = ClampFinite(m_Suspension.m_Angle, -limit, limit, 0);
    m_Motor.m_MotorSpeed = ClampFinite(m_Motor.m_MotorSpeed, -limit, limit, 0);
    m_Motor.m_MaximumMotorForce = ClampFinite(m_Motor.m_MaximumMotorForce, 0, limit, 0);
}

void WheelJoint2D::ActivateAfterLoad(std::int32_t awakeMode)
{
    AnchoredJoint2D::ActivateAfterLoad(awakeMode);
    if ((awakeMode & kAwakeBindingsWrote) == 0)
        return;
    const bool useMotor = m_UseMotor;
    SetMotor(m_Motor);
    m_UseMotor = useMotor;
    if (auto* joint = static_cast<b2WheelJoint*>(GetLibraryJoint()))
        joint->EnableMotor(useMotor);
}

void WheelJoint2D::SetMotor(const JointMotor2D& motor)
{
    // A non-finite value would reach the library's assertions; it keeps the previous motor.
    if (!std::isfinite(motor.m_MotorSpeed) || !std::isfinite(motor.m_MaximumMotorForce))
        return;
    m_Motor = motor;
    m_UseMotor = true;
    if (auto* joint = static_cast<b2WheelJoint*>(GetLibraryJoint()))
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kDegreesToRadians);
        joint->SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    }
}

void WheelJoint2D::SetSuspension(const JointSuspension2D& suspension)
{
    m_Suspension = suspension;
    CheckConsistency();
}

void WheelJoint2D::CreateJoint()
{
    b2Body* own = nullptr;
    b2Body* connected = nullptr;
    Rigidbody2D* connectedRigidbody = GetConnectedRigidbody();
    if (!connectedRigidbody || !CanCreate(own, connected))
        return;
    b2WheelJointDef definition;
    const Vector3f scaleA = JointLossyScale2D(GetGameObject());
    const Vector3f scaleB = JointLossyScale2D(connectedRigidbody->GetGameObject());
    definition.localAnchorA.Set(GetAnchor().x * scaleA.x, GetAnchor().y * scaleA.y);
    definition.localAnchorB.Set(GetConnectedAnchor().x * scaleB.x, GetConnectedAnchor().y * scaleB.y);
    const float axis = (m_Suspension.m_Angle / 360.0f) * 2.0f * kPi;
    definition.localAxisA.Set(std::cos(axis), std::sin(axis));
    definition.enableMotor = m_UseMotor;
    definition.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    definition.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians;
    // The library takes a spring's stiffness and damping rather than its frequency and ratio.
    if (m_Suspension.m_Frequency > 0)
        b2LinearStiffness(definition.stiffness, definition.damping, m_Suspension.m_Frequency,
                          m_Suspension.m_DampingRatio, own, connected);
    CreateLibraryJoint(definition);
}

template <class TransferFunction>
void WheelJoint2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Suspension, "m_Suspension");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(WheelJoint2D, AnchoredJoint2D, TransferFields)
