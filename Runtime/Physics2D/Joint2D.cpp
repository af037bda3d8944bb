#include "Runtime/Physics2D/Joint2D.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World2D.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <limits>
#include <vector>

TypeRecord Joint2D::s_TypeRecord;

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr std::int32_t kAwakeCreatedByCode = 0x4;
constexpr float kSmallestBreakStep = 0.0001f;

Joint2D* JointOf(b2Joint& joint)
{
    return reinterpret_cast<Joint2D*>(joint.GetUserData().pointer);
}

std::vector<Joint2D*> JointsOf(b2Body& body)
{
    std::vector<Joint2D*> joints;
    for (b2JointEdge* edge = body.GetJointList(); edge; edge = edge->next)
        if (Joint2D* joint = JointOf(*edge->joint))
            joints.push_back(joint);
    return joints;
}

b2Body* BodyOf(Rigidbody2D& rigidbody)
{
    if (!rigidbody.GetBody())
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->CreateBody(rigidbody);
    return rigidbody.GetBody();
}

bool IsActive(const GameObject* gameObject)
{
    return gameObject && gameObject->IsActiveInHierarchy();
}
} // namespace

float KeptReferenceAngle2D::For(const b2Body& own, const b2Body& connected) const
{
    return kept ? angle : connected.GetAngle() - own.GetAngle();
}

void DestroyJointsOfBody(b2Body& body, bool forgetReferenceAngle)
{
    for (Joint2D* joint : JointsOf(body))
        joint->DestroyJoint(forgetReferenceAngle);
}

void RecreateJointsOfBody(b2Body& body, bool forgetReferenceAngle)
{
    for (Joint2D* joint : JointsOf(body))
        joint->RecreateJoint(forgetReferenceAngle);
}

Joint2D::Joint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_BreakableLink(this)
{
}

Joint2D::~Joint2D()
{
    m_BreakableLink.Unlink();
}

void Joint2D::InitializeClass()
{
    RegisterRenamedFieldInDerivedClasses("Joint2D", "m_CollideConnected", "m_EnableCollision");
}

void Joint2D::ResetToDefaults()
{
    Behaviour::ResetToDefaults();
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_PreviousConnectedRigidBody = 0;
    m_EnableCollision = false;
    m_BreakForce = kInfinity;
    m_BreakTorque = kInfinity;
}

void Joint2D::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_BreakForce = std::isnan(m_BreakForce) ? 0.0f : std::max(m_BreakForce, 0.0f);
    m_BreakTorque = std::isnan(m_BreakTorque) ? 0.0f : std::max(m_BreakTorque, 0.0f);
}

void Joint2D::ActivateAfterLoad(std::int32_t awakeMode)
{
    Behaviour::ActivateAfterLoad(awakeMode);
    const std::int32_t connected = m_ConnectedRigidBody.GetInstanceID();
    if (awakeMode != 0 && (awakeMode & kAwakeCreatedByCode) == 0)
    {
        m_PreviousConnectedRigidBody = connected;
        return;
    }
    m_CreatedWhilePlaying = false;
    RecreateJoint(connected != m_PreviousConnectedRigidBody);
    m_PreviousConnectedRigidBody = connected;
}

void Joint2D::Deactivate(std::int32_t kind)
{
    m_CreatedWhilePlaying = false;
    DestroyJoint(kind == 1 || kind == 2);
    Behaviour::Deactivate(kind);
}

void Joint2D::AddToManager()
{
    RecreateJoint(false);
}

void Joint2D::RemoveFromManager()
{
    DestroyJoint(false);
}

void Joint2D::DestroyJoint(bool)
{
    if (!m_Joint)
        return;
    m_CreatedWhilePlaying = false;
    World2D* world = GetWorld2D();
    if (world && world->GetWorld())
        world->GetWorld()->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

void Joint2D::RecreateJoint(bool forgetReferenceAngle)
{
    DestroyJoint(forgetReferenceAngle);
    if (IsActive(GetGameObject()) && GetEnabled())
        CreateJoint();
}

Rigidbody2D* Joint2D::GetConnectedRigidbody() const
{
    return m_ConnectedRigidBody;
}

void Joint2D::SetConnectedRigidbody(Rigidbody2D* body)
{
    m_ConnectedRigidBody = PPtr<Rigidbody2D>(body);
    RecreateJoint(true);
}

void Joint2D::SetEnableCollision(bool enable)
{
    m_EnableCollision = enable;
    RecreateJoint(false);
}

void Joint2D::SetBreakForce(float force)
{
    m_BreakForce = std::isnan(force) ? 0.0f : std::max(force, 0.0f);
    if (Physics2DManager* manager = GetPhysics2DManager(); manager && m_Joint)
        manager->UpdateJointBreakable(*this);
}

void Joint2D::SetBreakTorque(float torque)
{
    m_BreakTorque = std::isnan(torque) ? 0.0f : std::max(torque, 0.0f);
    if (Physics2DManager* manager = GetPhysics2DManager(); manager && m_Joint)
        manager->UpdateJointBreakable(*this);
}

bool Joint2D::ExceedsBreakLimits(float inverseStep, float step) const
{
    const bool measurable = m_Joint && step >= kSmallestBreakStep;
    if (m_BreakForce != kInfinity)
    {
        const b2Vec2 force = measurable ? m_Joint->GetReactionForce(inverseStep) : b2Vec2(0, 0);
        if (force.Length() > m_BreakForce)
            return true;
    }
    if (m_BreakTorque != kInfinity)
    {
        const float torque = measurable ? m_Joint->GetReactionTorque(inverseStep) : 0.0f;
        if (torque > m_BreakTorque)
            return true;
    }
    return false;
}

b2Body* Joint2D::GetOwnBody() const
{
    const GameObject* gameObject = GetGameObject();
    Rigidbody2D* rigidbody = gameObject ? gameObject->QueryComponent<Rigidbody2D>() : nullptr;
    return rigidbody ? BodyOf(*rigidbody) : nullptr;
}

b2Body* Joint2D::GetConnectedBody() const
{
    if (Rigidbody2D* connected = m_ConnectedRigidBody)
        return BodyOf(*connected);
    World2D* world = GetWorld2D();
    return world ? world->GetGroundBody() : nullptr;
}

bool Joint2D::CanCreate() const
{
    if (!IsActive(GetGameObject()) || !GetWorld2D())
        return false;
    if (const Rigidbody2D* connected = m_ConnectedRigidBody)
        return IsActive(connected->GetGameObject());
    return true;
}

bool Joint2D::CanCreate(b2Body*& own, b2Body*& connected) const
{
    if (!CanCreate())
        return false;
    own = GetOwnBody();
    connected = GetConnectedBody();
    return own && connected;
}

void Joint2D::CreateLibraryJoint(b2JointDef& definition)
{
    World2D* world = GetWorld2D();
    if (!IsActive(GetGameObject()) || !world)
        return;
    b2Body* own = GetOwnBody();
    b2Body* connected = GetConnectedBody();
    if (!own || !connected)
        return;
    if (own == connected)
    {
        VELTA_LOG_ENTRY(FormatString("Cannot create 2D joint on '%s' as it connects to itself.\n",
                                     GetGameObject()->GetName()),
                        kLogFlagWarning, GetInstanceID());
        return;
    }
    definition.bodyA = ConnectedBodyFirst() ? connected : own;
    definition.bodyB = ConnectedBodyFirst() ? own : connected;
    definition.collideConnected = m_EnableCollision;
    definition.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    m_Joint = world->GetWorld()->CreateJoint(&definition);
    WakeBody2D(*own);
    WakeBody2D(*connected);
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->UpdateJointBreakable(*this);
    m_CreatedWhilePlaying = IsWorldPlaying();
}

template <class TransferFunction>
void Joint2D::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(4);
    const std::uint32_t flags = UsesConnectedBody() ? 0u : 1u;
    transfer.Transfer(m_EnableCollision, "m_EnableCollision", flags);
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody", flags);
    transfer.Transfer(m_BreakForce, "m_BreakForce", 1);
    transfer.Transfer(m_BreakTorque, "m_BreakTorque", 1);
}

void Joint2D::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}
void Joint2D::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}
void Joint2D::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferRemapReferences(transfer);
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody", UsesConnectedBody() ? 0u : 1u);
}
void Joint2D::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    Behaviour::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}
void Joint2D::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    Behaviour::TransferReadSwapped(transfer);
    TransferFields(transfer);
}
void Joint2D::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    Behaviour::TransferSafeRead(transfer);
    TransferFields(transfer);
}
