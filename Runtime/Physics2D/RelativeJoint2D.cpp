#include "Runtime/Physics2D/RelativeJoint2D.h"

#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_motor_joint.h>

#include <cmath>

TypeRecord RelativeJoint2D::s_TypeRecord;

namespace
{
constexpr std::int32_t kAwakeBindingsWrote = 0x10;
constexpr std::uint32_t kMetaFlagsVector = 0x200000;
} // namespace

RelativeJoint2D::RelativeJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Joint2D(label, mode)
{
}

void RelativeJoint2D::ResetToDefaults()
{
    Joint2D::ResetToDefaults();
    m_MaxForce = 10000;
    m_MaxTorque = 10000;
    m_CorrectionScale = 0.3f;
    m_AutoConfigureOffset = true;
    m_LinearOffset = Vector2f();
    m_AngularOffset = 0;
}

void RelativeJoint2D::CheckConsistency()
{
    Joint2D::CheckConsistency();
    m_MaxForce = ClampFinite(m_MaxForce, 0, kPhysics2DMagnitudeLimit, 0);
    m_MaxTorque = ClampFinite(m_MaxTorque, 0, kPhysics2DMagnitudeLimit, 0);
    m_CorrectionScale = ClampFinite(m_CorrectionScale, 0, 1, 0);
    m_LinearOffset = FiniteOr(m_LinearOffset, Vector2f());
    if (!std::isfinite(m_AngularOffset))
        m_AngularOffset = 0;
}

void RelativeJoint2D::ActivateAfterLoad(std::int32_t awakeMode)
{
    Joint2D::ActivateAfterLoad(awakeMode);
    if ((awakeMode & kAwakeBindingsWrote) == 0)
        return;
    CheckConsistency();
    if (auto* joint = static_cast<b2MotorJoint*>(GetLibraryJoint()))
    {
        joint->SetMaxForce(m_MaxForce);
        joint->SetMaxTorque(m_MaxTorque);
        joint->SetCorrectionFactor(m_CorrectionScale);
    }
    SetLinearOffset(m_LinearOffset);
    SetAngularOffset(m_AngularOffset);
}

void RelativeJoint2D::SetLinearOffset(const Vector2f& offset)
{
    m_LinearOffset = FiniteOr(offset, Vector2f());
    if (auto* joint = static_cast<b2MotorJoint*>(GetLibraryJoint()))
        joint->SetLinearOffset(b2Vec2(m_LinearOffset.x, m_LinearOffset.y));
}

void RelativeJoint2D::SetAngularOffset(float degrees)
{
    m_AngularOffset = std::isfinite(degrees) ? degrees : 0.0f;
    if (auto* joint = static_cast<b2MotorJoint*>(GetLibraryJoint()))
        joint->SetAngularOffset(m_AngularOffset * kDegreesToRadians);
}

void RelativeJoint2D::MeasureOffsets(const b2Body& own, const b2Body& connected)
{
    const b2Transform& a = own.GetTransform();
    const b2Vec2 d = connected.GetPosition() - own.GetPosition();
    m_LinearOffset = Vector2f(a.q.c * d.x + a.q.s * d.y, a.q.c * d.y - a.q.s * d.x);
    m_AngularOffset = (connected.GetAngle() - own.GetAngle()) * kRadiansToDegrees;
}

void RelativeJoint2D::CreateJoint()
{
    b2Body* own = nullptr;
    b2Body* connected = nullptr;
    if (!CanCreate(own, connected))
        return;
    b2MotorJointDef definition;
    definition.maxForce = m_MaxForce;
    definition.maxTorque = m_MaxTorque;
    definition.correctionFactor = m_CorrectionScale;
    if (m_AutoConfigureOffset && !m_CreatedWhilePlaying)
        MeasureOffsets(*own, *connected);
    definition.linearOffset.Set(m_LinearOffset.x, m_LinearOffset.y);
    definition.angularOffset = m_AngularOffset * kDegreesToRadians;
    CreateLibraryJoint(definition);
}

template <class TransferFunction>
void RelativeJoint2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_MaxForce, "m_MaxForce");
    transfer.Transfer(m_MaxTorque, "m_MaxTorque");
    transfer.Transfer(m_CorrectionScale, "m_CorrectionScale");
    transfer.Transfer(m_AutoConfigureOffset, "m_AutoConfigureOffset");
    transfer.Align();
    transfer.Transfer(m_LinearOffset, "m_LinearOffset", kMetaFlagsVector);
    transfer.Transfer(m_AngularOffset, "m_AngularOffset");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(RelativeJoint2D, Joint2D, TransferFields)
