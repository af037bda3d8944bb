#include "Runtime/Physics2D/FixedJoint2D.h"

#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_weld_joint.h>

TypeRecord FixedJoint2D::s_TypeRecord;

FixedJoint2D::FixedJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
{
}

void FixedJoint2D::ResetToDefaults()
{
    AnchoredJoint2D::ResetToDefaults();
    m_DampingRatio = 0;
    m_Frequency = 0;
}

void FixedJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_DampingRatio = ClampFinite(m_DampingRatio, 0, 1, 0);
    m_Frequency = ClampFinite(m_Frequency, 0, kPhysics2DMagnitudeLimit, 0);
}

void FixedJoint2D::CreateJoint()
{
    b2Body* own = nullptr;
    b2Body* connected = nullptr;
    if (!CanCreate(own, connected))
        return;
    b2WeldJointDef definition;
    definition.referenceAngle = m_ReferenceAngle.For(*own, *connected);
    CalculateLocalAnchors(definition.localAnchorA, definition.localAnchorB);
    // The library takes a spring's stiffness and damping rather than its frequency and ratio.
    if (m_Frequency > 0)
        b2AngularStiffness(definition.stiffness, definition.damping, m_Frequency, m_DampingRatio,
                           own, connected);
    CreateLibraryJoint(definition);
}

void FixedJoint2D::DestroyJoint(bool forgetReferenceAngle)
{
    m_ReferenceAngle.OnDestroy<b2WeldJoint>(GetLibraryJoint(), forgetReferenceAngle);
    AnchoredJoint2D::DestroyJoint(forgetReferenceAngle);
}

template <class TransferFunction>
void FixedJoint2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(FixedJoint2D, AnchoredJoint2D, TransferFields)
