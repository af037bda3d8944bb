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

#include <algorithm>
#include <cmath>

TypeRecord DistanceJoint2D::s_TypeRecord;

namespace
{
constexpr float kShortestDistance = 0.005f;
} // namespace

float ClampJointDistance(float distance)
{
    return ClampFinite(distance, kShortestDistance, kPhysics2DMagnitudeLimit, kShortestDistance);
}

float WorldAnchorDistance(const Joint2D& joint, const b2Vec2& anchorA, const b2Vec2& anchorB)
{
    const b2Body* own = joint.GetOwnBody();
    const b2Body* connected = joint.GetConnectedBody();
    if (!own || !connected)
        return 0;
    return b2Distance(b2Mul(own->GetTransform(), anchorA), b2Mul(connected->GetTransform(), anchorB));
}

float ConfiguredJointDistance(const Joint2D& joint, bool autoConfigure, bool createdWhilePlaying,
                              float stored, const b2Vec2& anchorA, const b2Vec2& anchorB)
{
    if (!autoConfigure || createdWhilePlaying)
        return stored;
    return ClampJointDistance(WorldAnchorDistance(joint, anchorA, anchorB));
}

DistanceJoint2D::DistanceJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
{
}

void DistanceJoint2D::ResetToDefaults()
{
    AnchoredJoint2D::ResetToDefaults();
    m_AutoConfigureConnectedAnchor = false;
    m_Distance = 1;
    m_MaxDistanceOnly = false;
    m_AutoConfigureDistance = true;
}

void DistanceJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_Distance = ClampJointDistance(m_Distance);
}

void DistanceJoint2D::CreateJoint()
{
    if (!CanCreate())
        return;
    b2DistanceJointDef definition;
    CalculateLocalAnchors(definition.localAnchorA, definition.localAnchorB);
    m_Distance = ConfiguredJointDistance(*this, m_AutoConfigureDistance, m_CreatedWhilePlaying,
                                         m_Distance, definition.localAnchorA,
                                         definition.localAnchorB);
    definition.length = m_Distance;
    // Debian's library has no rope joint: a distance joint free below its length stands in.
    definition.minLength = m_MaxDistanceOnly ? 0.0f : m_Distance;
    definition.maxLength = m_Distance;
    definition.stiffness = 0;
    definition.damping = 0;
    CreateLibraryJoint(definition);
}

template <class TransferFunction>
void DistanceJoint2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
    transfer.Align();
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    transfer.Align();
    if constexpr (TransferFunction::IsSafeRead())
        if (transfer.VersionAtMost(3))
            m_AutoConfigureDistance = false;
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(DistanceJoint2D, AnchoredJoint2D, TransferFields)
