#include "Runtime/Physics2D/SpringJoint2D.h"

#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>

#include <cfloat>

TypeRecord SpringJoint2D::s_TypeRecord;

SpringJoint2D::SpringJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
{
}

void SpringJoint2D::ResetToDefaults()
{
    AnchoredJoint2D::ResetToDefaults();
    m_AutoConfigureConnectedAnchor = false;
    m_Distance = 1;
    m_DampingRatio = 0;
    m_Frequency = 1;
    m_AutoConfigureDistance = true;
}

void SpringJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_Distance = ClampJointDistance(m_Distance);
    m_DampingRatio = ClampFinite(m_DampingRatio, 0, 1, 0);
    m_Frequency = ClampFinite(m_Frequency, 0, kPhysics2DMagnitudeLimit, 0);
}

void SpringJoint2D::CreateJoint()
{
    b2Body* own = nullptr;
    b2Body* connected = nullptr;
    if (!CanCreate(own, connected))
        return;
    b2DistanceJointDef definition;
    CalculateLocalAnchors(definition.localAnchorA, definition.localAnchorB);
    m_Distance = ConfiguredJointDistance(*this, m_AutoConfigureDistance, m_CreatedWhilePlaying,
                                         m_Distance, definition.localAnchorA,
                                         definition.localAnchorB);
    definition.length = m_Distance;
    if (m_Frequency > 0)
    {
        // The library takes a spring's stiffness and damping rather than its frequency and ratio.
        definition.minLength = 0;
        definition.maxLength = FLT_MAX;
        b2LinearStiffness(definition.stiffness, definition.damping, m_Frequency, m_DampingRatio,
                          own, connected);
    }
    else
    {
        definition.minLength = m_Distance;
        definition.maxLength = m_Distance;
    }
    CreateLibraryJoint(definition);
}

template <class TransferFunction>
void SpringJoint2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
    transfer.Align();
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
    if constexpr (TransferFunction::IsSafeRead())
        if (transfer.VersionAtMost(3))
            m_AutoConfigureDistance = false;
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(SpringJoint2D, AnchoredJoint2D, TransferFields)
