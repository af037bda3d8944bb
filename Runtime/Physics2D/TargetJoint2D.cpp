#include "Runtime/Physics2D/TargetJoint2D.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/AnchoredJoint2D.h"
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
#include <box2d/b2_mouse_joint.h>

TypeRecord TargetJoint2D::s_TypeRecord;

namespace
{
constexpr std::int32_t kAwakeBindingsWrote = 0x10;
constexpr std::uint32_t kMetaFlagsVector = 0x200000;
} // namespace

TargetJoint2D::TargetJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Joint2D(label, mode)
{
}

void TargetJoint2D::ResetToDefaults()
{
    Joint2D::ResetToDefaults();
    m_Anchor = Vector2f();
    m_Target = Vector2f();
    m_AutoConfigureTarget = true;
    m_MaxForce = 10000;
    m_DampingRatio = 1;
    m_Frequency = 5;
}

void TargetJoint2D::CheckConsistency()
{
    Joint2D::CheckConsistency();
    m_Anchor = FiniteOr(m_Anchor, Vector2f());
    m_Target = FiniteOr(m_Target, Vector2f());
    m_MaxForce = ClampFinite(m_MaxForce, 0, kPhysics2DMagnitudeLimit, 0);
    m_DampingRatio = ClampFinite(m_DampingRatio, 0, 1, 0);
    m_Frequency = ClampFinite(m_Frequency, 0, kPhysics2DMagnitudeLimit, 0);
    ConnectToGroundWithCollision();
}

void TargetJoint2D::ActivateAfterLoad(std::int32_t awakeMode)
{
    Joint2D::ActivateAfterLoad(awakeMode);
    if ((awakeMode & kAwakeBindingsWrote) == 0)
        return;
    SetTarget(m_Target);
    ApplySpringToLiveJoint();
}

void TargetJoint2D::SetTarget(const Vector2f& target)
{
    if (!IsFinite2D(target))
        return;
    m_Target = target;
    if (auto* joint = static_cast<b2MouseJoint*>(GetLibraryJoint()))
        joint->SetTarget(b2Vec2(target.x, target.y));
}

void TargetJoint2D::ConfigureTarget()
{
    const GameObject* gameObject = GetGameObject();
    const auto* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    if (!transform)
        return;
    const Vector3f position = transform->WorldPosition();
    m_Target = Vector2f(position.x, position.y);
}

void TargetJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = FiniteOr(anchor, Vector2f());
    if (GetLibraryJoint())
        RecreateJoint(false);
}

void TargetJoint2D::SetFrequency(float hertz)
{
    m_Frequency = hertz;
    ApplySpringToLiveJoint();
}

void TargetJoint2D::ApplySpringToLiveJoint()
{
    CheckConsistency();
    auto* joint = static_cast<b2MouseJoint*>(GetLibraryJoint());
    if (!joint)
        return;
    // The library takes a spring's stiffness and damping rather than its frequency and ratio.
    float stiffness = 0;
    float damping = 0;
    b2LinearStiffness(stiffness, damping, m_Frequency, m_DampingRatio, joint->GetBodyA(), joint->GetBodyB());
    joint->SetMaxForce(m_MaxForce);
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

void TargetJoint2D::CreateJoint()
{
    if (!CanCreate())
        return;
    b2Body* own = GetOwnBody();
    b2Body* ground = GetConnectedBody();
    if (!own || !ground)
        return;
    if (m_AutoConfigureTarget && !m_CreatedWhilePlaying)
        ConfigureTarget();
    ConnectToGroundWithCollision();
    const Vector3f scale = JointLossyScale2D(GetGameObject());
    const b2Vec2 localAnchor(m_Anchor.x * scale.x, m_Anchor.y * scale.y);
    b2MouseJointDef definition;
    // The library's joint takes its pulled point from the target at creation, so it is created
    // on the anchor's world point and then given the real target.
    definition.target = own->GetWorldPoint(localAnchor);
    definition.maxForce = m_MaxForce;
    b2LinearStiffness(definition.stiffness, definition.damping, m_Frequency, m_DampingRatio, ground, own);
    CreateLibraryJoint(definition);
    if (auto* joint = static_cast<b2MouseJoint*>(GetLibraryJoint()))
        joint->SetTarget(b2Vec2(m_Target.x, m_Target.y));
}

template <class TransferFunction>
void TargetJoint2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Anchor, "m_Anchor", kMetaFlagsVector);
    transfer.Transfer(m_Target, "m_Target", kMetaFlagsVector);
    transfer.Transfer(m_AutoConfigureTarget, "m_AutoConfigureTarget");
    transfer.Align();
    transfer.Transfer(m_MaxForce, "m_MaxForce");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(TargetJoint2D, Joint2D, TransferFields)
