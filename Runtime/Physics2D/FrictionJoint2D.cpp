#include "Runtime/Physics2D/FrictionJoint2D.h"

#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_friction_joint.h>

TypeRecord FrictionJoint2D::s_TypeRecord;

namespace
{
constexpr std::int32_t kAwakeBindingsWrote = 0x10;
} // namespace

FrictionJoint2D::FrictionJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
{
}

void FrictionJoint2D::ResetToDefaults()
{
    AnchoredJoint2D::ResetToDefaults();
    m_MaxForce = 1;
    m_MaxTorque = 1;
}

void FrictionJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_MaxForce = ClampFinite(m_MaxForce, 0, kPhysics2DMagnitudeLimit, 0);
    m_MaxTorque = ClampFinite(m_MaxTorque, 0, kPhysics2DMagnitudeLimit, 0);
}

void FrictionJoint2D::ApplyToLiveJoint()
{
    CheckConsistency();
    if (auto* joint = static_cast<b2FrictionJoint*>(GetLibraryJoint()))
    {
        joint->SetMaxForce(m_MaxForce);
        joint->SetMaxTorque(m_MaxTorque);
    }
}

void FrictionJoint2D::ActivateAfterLoad(std::int32_t awakeMode)
{
    AnchoredJoint2D::ActivateAfterLoad(awakeMode);
    if (awakeMode & kAwakeBindingsWrote)
        ApplyToLiveJoint();
}

void FrictionJoint2D::SetMaxForce(float force)
{
    m_MaxForce = force;
    ApplyToLiveJoint();
}

void FrictionJoint2D::SetMaxTorque(float torque)
{
    m_MaxTorque = torque;
    ApplyToLiveJoint();
}

void FrictionJoint2D::CreateJoint()
{
    b2Body* own = nullptr;
    b2Body* connected = nullptr;
    if (!CanCreate(own, connected))
        return;
    b2FrictionJointDef definition;
    definition.maxForce = m_MaxForce;
    definition.maxTorque = m_MaxTorque;
    CalculateLocalAnchors(definition.localAnchorA, definition.localAnchorB);
    CreateLibraryJoint(definition);
}

template <class TransferFunction>
void FrictionJoint2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_MaxForce, "m_MaxForce");
    transfer.Transfer(m_MaxTorque, "m_MaxTorque");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(FrictionJoint2D, AnchoredJoint2D, TransferFields)
