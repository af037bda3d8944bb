#include "Runtime/Physics2D/SliderJoint2D.h"

#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_prismatic_joint.h>

#include <algorithm>
#include <cmath>

TypeRecord SliderJoint2D::s_TypeRecord;

namespace
{
constexpr std::int32_t kAwakeBindingsWrote = 0x10;
constexpr float kFormerAngleTurn = 90;
} // namespace

SliderJoint2D::SliderJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
{
}

void SliderJoint2D::ResetToDefaults()
{
    AnchoredJoint2D::ResetToDefaults();
    m_AutoConfigureConnectedAnchor = false;
    m_AutoConfigureAngle = true;
    m_Angle = 0;
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_TranslationLimits = JointTranslationLimits2D();
}

void SliderJoint2D::ClampSettings()
{
    const float limit = kPhysics2DMagnitudeLimit;
    m_Angle = ClampFinite(m_Angle, -limit, limit, 0);
    m_Motor.m_MotorSpeed = ClampFinite(m_Motor.m_MotorSpeed, -limit, limit, 0);
    m_Motor.m_MaximumMotorForce = ClampFinite(m_Motor.m_MaximumMotorForce, 0, limit, 0);
    JointTranslationLimits2D& range = m_TranslationLimits;
    range.m_LowerTranslation = ClampFinite(range.m_LowerTranslation, -limit, limit, 0);
    range.m_UpperTranslation = ClampFinite(range.m_UpperTranslation, -limit, limit, 0);
    range.m_UpperTranslation = std::max(range.m_UpperTranslation, range.m_LowerTranslation);
}

void SliderJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    ClampSettings();
}

void SliderJoint2D::ActivateAfterLoad(std::int32_t awakeMode)
{
    AnchoredJoint2D::ActivateAfterLoad(awakeMode);
    if ((awakeMode & kAwakeBindingsWrote) == 0)
        return;
    const bool useMotor = m_UseMotor;
    const bool useLimits = m_UseLimits;
    SetMotor(m_Motor);
    SetLimits(m_TranslationLimits);
    m_UseMotor = useMotor;
    m_UseLimits = useLimits;
    if (auto* joint = static_cast<b2PrismaticJoint*>(GetLibraryJoint()))
    {
        joint->EnableMotor(useMotor);
        joint->EnableLimit(useLimits);
    }
}

void SliderJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    ClampSettings();
    m_UseMotor = true;
    if (auto* joint = static_cast<b2PrismaticJoint*>(GetLibraryJoint()))
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed);
        joint->SetMaxMotorForce(m_Motor.m_MaximumMotorForce);
    }
}

void SliderJoint2D::SetLimits(const JointTranslationLimits2D& limits)
{
    m_TranslationLimits = limits;
    ClampSettings();
    m_UseLimits = true;
    if (auto* joint = static_cast<b2PrismaticJoint*>(GetLibraryJoint()))
    {
        joint->EnableLimit(true);
        joint->SetLimits(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    }
}

void SliderJoint2D::SetAngle(float degrees)
{
    m_Angle = degrees;
    ClampSettings();
    if (GetLibraryJoint())
        RecreateJoint(false);
}

void SliderJoint2D::CalculateAutoAngle(const b2Vec2& anchorA, const b2Vec2& anchorB)
{
    const b2Body* own = GetOwnBody();
    const b2Body* connected = GetConnectedBody();
    const b2Vec2 worldA = own ? b2Mul(own->GetTransform(), anchorA) : anchorA;
    const b2Vec2 worldB = connected ? b2Mul(connected->GetTransform(), anchorB) : anchorB;
    m_Angle = std::atan2(worldB.y - worldA.y, worldB.x - worldA.x) * kRadiansToDegrees;
    ClampSettings();
}

void SliderJoint2D::CreateJoint()
{
    b2Body* own = nullptr;
    b2Body* connected = nullptr;
    if (!CanCreate(own, connected))
        return;
    b2PrismaticJointDef definition;
    definition.enableMotor = m_UseMotor;
    definition.enableLimit = m_UseLimits;
    definition.motorSpeed = m_Motor.m_MotorSpeed;
    definition.maxMotorForce = m_Motor.m_MaximumMotorForce;
    definition.lowerTranslation =
        std::min(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    definition.upperTranslation =
        std::max(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    definition.referenceAngle = m_ReferenceAngle.For(*own, *connected);
    CalculateLocalAnchors(definition.localAnchorA, definition.localAnchorB);
    if (m_AutoConfigureAngle && !m_CreatedWhilePlaying)
        CalculateAutoAngle(definition.localAnchorA, definition.localAnchorB);
    const float radians = m_Angle * kDegreesToRadians;
    definition.localAxisA.Set(std::cos(radians), std::sin(radians));
    CreateLibraryJoint(definition);
}

void SliderJoint2D::DestroyJoint(bool forgetReferenceAngle)
{
    m_ReferenceAngle.OnDestroy<b2PrismaticJoint>(GetLibraryJoint(), forgetReferenceAngle);
    AnchoredJoint2D::DestroyJoint(forgetReferenceAngle);
}

template <class TransferFunction>
void SliderJoint2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_AutoConfigureAngle, "m_AutoConfigureAngle");
    transfer.Align();
    transfer.Transfer(m_Angle, "m_Angle");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
    if constexpr (TransferFunction::IsSafeRead())
    {
        // Older sliders measured the angle from the vertical, and earlier ones took the motor
        // speed in degrees.
        if (transfer.VersionAtMost(1))
            m_Angle -= kFormerAngleTurn;
        else if (transfer.VersionAtMost(3))
        {
            m_AutoConfigureAngle = false;
            m_Motor.m_MotorSpeed *= kDegreesToRadians;
        }
    }
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(SliderJoint2D, AnchoredJoint2D, TransferFields)
