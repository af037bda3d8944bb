#include "Runtime/Physics2D/AnchoredJoint2D.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_body.h>

TypeRecord AnchoredJoint2D::s_TypeRecord;

namespace
{
constexpr std::uint32_t kMetaFlagsVector = 0x200000;
} // namespace

Vector3f JointLossyScale2D(const GameObject* gameObject)
{
    const auto* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    return transform ? transform->LossyWorldScale() : Vector3f(1, 1, 1);
}

AnchoredJoint2D::AnchoredJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Joint2D(label, mode)
{
}

void AnchoredJoint2D::ResetToDefaults()
{
    Joint2D::ResetToDefaults();
    m_Anchor = Vector2f();
    m_ConnectedAnchor = Vector2f();
    m_AutoConfigureConnectedAnchor = true;
}

void AnchoredJoint2D::CheckConsistency()
{
    Joint2D::CheckConsistency();
    m_Anchor = FiniteOr(m_Anchor, Vector2f());
    m_ConnectedAnchor = FiniteOr(m_ConnectedAnchor, Vector2f());
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = FiniteOr(anchor, Vector2f());
    if (GetLibraryJoint())
        RecreateJoint(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = FiniteOr(anchor, Vector2f());
    if (GetLibraryJoint())
        RecreateJoint(false);
}

void AnchoredJoint2D::CalculateLocalAnchors(b2Vec2& anchorA, b2Vec2& anchorB)
{
    const Vector3f scaleA = JointLossyScale2D(GetGameObject());
    anchorA.Set(m_Anchor.x * scaleA.x, m_Anchor.y * scaleA.y);
    Rigidbody2D* connected = GetConnectedRigidbody();
    const Vector3f scaleB = connected ? JointLossyScale2D(connected->GetGameObject()) : Vector3f(1, 1, 1);
    if (!m_AutoConfigureConnectedAnchor || m_CreatedWhilePlaying)
    {
        anchorB.Set(m_ConnectedAnchor.x * scaleB.x, m_ConnectedAnchor.y * scaleB.y);
        return;
    }
    const b2Body* own = GetOwnBody();
    const b2Vec2 world = own ? b2Mul(own->GetTransform(), anchorA) : anchorA;
    if (connected)
    {
        const b2Body* body = GetConnectedBody();
        anchorB = body ? b2MulT(body->GetTransform(), world) : world;
        m_ConnectedAnchor = Vector2f(scaleB.x != 0 ? anchorB.x / scaleB.x : 0,
                                     scaleB.y != 0 ? anchorB.y / scaleB.y : 0);
        return;
    }
    anchorB = world;
    m_ConnectedAnchor = Vector2f(world.x, world.y);
}

template <class TransferFunction>
void AnchoredJoint2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor", kMetaFlagsVector);
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kMetaFlagsVector);
    if constexpr (TransferFunction::IsSafeRead())
        if (transfer.VersionAtMost(3))
            m_AutoConfigureConnectedAnchor = false;
}

void AnchoredJoint2D::TransferWrite(StreamWriteTransfer& transfer)
{
    Joint2D::TransferWrite(transfer);
    TransferFields(transfer);
}
void AnchoredJoint2D::TransferRead(StreamReadTransfer& transfer)
{
    Joint2D::TransferRead(transfer);
    TransferFields(transfer);
}
void AnchoredJoint2D::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    Joint2D::TransferRemapReferences(transfer);
}
void AnchoredJoint2D::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    Joint2D::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}
void AnchoredJoint2D::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    Joint2D::TransferReadSwapped(transfer);
    TransferFields(transfer);
}
void AnchoredJoint2D::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    Joint2D::TransferSafeRead(transfer);
    TransferFields(transfer);
}
