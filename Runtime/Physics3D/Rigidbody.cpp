#include "Runtime/Physics3D/Rigidbody.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Physics3D/IVehicles.h"

#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics3D/Collider.h"
#include "Runtime/Physics3D/MeshCollider.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PhysicsMessages.h"
#include "Runtime/Physics3D/PhysicsModuleState.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Velta::Kit;

TypeRecord Rigidbody::s_TypeRecord;

namespace
{
constexpr float kMinimumMass = 1e-7f;
constexpr float kMaximumMass = 1e9f;

Transform* TransformOf(const Velta::Component& component)
{
    GameObject* gameObject = component.GetGameObject();
    return gameObject ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}
} // namespace

Rigidbody::Rigidbody(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

Rigidbody::~Rigidbody()
{
    for (MeshCollider* collider : m_KinematicDependents)
        collider->ForgetKinematicBody();
    ReleaseActor();
}

void Rigidbody::AddKinematicDependentCollider(MeshCollider& collider)
{
    if (std::find(m_KinematicDependents.begin(), m_KinematicDependents.end(), &collider) ==
        m_KinematicDependents.end())
        m_KinematicDependents.push_back(&collider);
}

void Rigidbody::RemoveKinematicDependentCollider(MeshCollider& collider)
{
    m_KinematicDependents.erase(
        std::remove(m_KinematicDependents.begin(), m_KinematicDependents.end(), &collider),
        m_KinematicDependents.end());
}

void Rigidbody::ResetToDefaults()
{
    m_Mass = 1;
    m_Drag = 0;
    m_AngularDrag = 0.05f;
    m_UseGravity = true;
    m_IsKinematic = false;
    m_Interpolate = 0;
    m_Constraints = 0;
    m_CollisionDetection = 0;
}

void Rigidbody::ActivateAfterLoad(std::int32_t awakeMode)
{
    Component::ActivateAfterLoad(awakeMode);
    GameObject* gameObject = GetGameObject();
    if (!gameObject || !gameObject->IsActiveInHierarchy() || m_Actor)
        return;
    CreateActor();
    RecreateCollidersInHierarchy();
}

void Rigidbody::EnsureActor()
{
    GameObject* gameObject = GetGameObject();
    if (m_Actor || !gameObject || !gameObject->IsActiveInHierarchy())
        return;
    CreateActor();
    RecreateCollidersInHierarchy();
}

void Rigidbody::WakeUp()
{
    if (m_Actor && !m_IsKinematic)
        m_Actor->wakeUp();
}

void Rigidbody::Deactivate(std::int32_t kind)
{
    ReleaseActor();
    Component::Deactivate(kind);
}

void Rigidbody::WillDestroy()
{
    ReleaseActor();
    Component::WillDestroy();
}

void Rigidbody::CreateActor()
{
    PhysicsModuleState& state = GetPhysicsModuleState();
    Transform* transform = TransformOf(*this);
    if (!state.scene || !transform)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->WorldPositionAndRotation(position, rotation);
    rotation = NormalizeSafe(rotation);
    m_Actor = new KitRigidDynamic(
        {{rotation.x, rotation.y, rotation.z, rotation.w}, {position.x, position.y, position.z}});
    m_Actor->userData = this;
    ApplySettings();
    state.scene->addActor(*m_Actor);
    if (PhysicsManager* manager = GetPhysicsManagerInstance())
        manager->AddRigidbody(*this);
}

void Rigidbody::ReleaseActor()
{
    if (!m_Actor)
        return;
    if (PhysicsManager* manager = GetPhysicsManagerInstance())
        manager->RemoveRigidbody(*this);
    // Colliders let go of the actor first, then come back as static colliders.
    std::vector<Velta::Component*> colliders;
    if (GameObject* gameObject = GetGameObject())
        CollectComponentsInChildrenIncludingInactive(*gameObject, Collider::s_TypeRecord,
                                                     colliders);
    std::vector<Collider*> attached;
    for (Velta::Component* component : colliders)
    {
        auto* collider = static_cast<Collider*>(component);
        if (collider->GetAttachedRigidbody() == this)
        {
            collider->ReleaseShape();
            attached.push_back(collider);
        }
    }
    m_Actor->release();
    m_Actor = nullptr;
    for (Collider* collider : attached)
        collider->RecreateShape();
}

void Rigidbody::RecreateCollidersInHierarchy()
{
    GameObject* gameObject = GetGameObject();
    if (!gameObject)
        return;
    std::vector<Velta::Component*> colliders;
    CollectComponentsInChildren(*gameObject, false, Collider::s_TypeRecord, colliders);
    std::vector<GameObject*> owners;
    for (Velta::Component* component : colliders)
        if (GameObject* owner = component->GetGameObject();
            owner && std::find(owners.begin(), owners.end(), owner) == owners.end())
            owners.push_back(owner);
    for (GameObject* owner : owners)
    {
        MessageData data;
        owner->SendMessageToComponents(kForceRecreateCollider, data);
    }
    UpdateMassDistribution();
}

void Rigidbody::ApplySettings()
{
    if (!m_Actor)
        return;
    m_Actor->setLinearDamping(m_Drag);
    m_Actor->setAngularDamping(m_AngularDrag);
    m_Actor->setRigidBodyFlag(kKitRigidBodyKinematic, m_IsKinematic);
    if (const PhysicsManager* manager = GetPhysicsManagerInstance())
    {
        m_Actor->setSleepThreshold(manager->GetSleepThreshold());
        m_Actor->setSolverIterationCounts(
            static_cast<unsigned>(manager->GetDefaultSolverIterations()),
            static_cast<unsigned>(manager->GetDefaultSolverVelocityIterations()));
    }
    m_Actor->setDisableGravity(!m_UseGravity);
    UpdateMassDistribution();
}

void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor)
        m_Actor->updateMassAndInertia(m_Mass);
}

void Rigidbody::SetMass(float mass)
{
    if (!(mass >= kMinimumMass) || !(mass <= kMaximumMass))
    {
        WarningString("Mass is out of range and was clamped.");
        mass = std::isnan(mass) ? m_Mass : std::clamp(mass, kMinimumMass, kMaximumMass);
    }
    m_Mass = mass;
    UpdateMassDistribution();
    if (m_Vehicle)
        if (IVehicles* vehicles = GetIVehiclesInterface())
            vehicles->ComputeSprungMasses(*m_Vehicle, m_Mass);
}

void Rigidbody::SetDrag(float drag)
{
    if (!(drag >= 0) || !std::isfinite(drag))
    {
        WarningString("Drag is out of range and was clamped.");
        drag = std::isinf(drag) && drag > 0 ? 1e9f : 0.0f;
    }
    m_Drag = drag;
    if (m_Actor)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    if (!(drag >= 0) || !std::isfinite(drag))
    {
        WarningString("Angular drag is out of range and was clamped.");
        drag = std::isinf(drag) && drag > 0 ? 1e9f : 0.0f;
    }
    m_AngularDrag = drag;
    if (m_Actor)
        m_Actor->setAngularDamping(drag);
}

void Rigidbody::SetUseGravity(bool use)
{
    m_UseGravity = use;
    if (m_Actor)
        m_Actor->setDisableGravity(!use);
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    const bool changed = m_IsKinematic != kinematic;
    m_IsKinematic = kinematic;
    if (!m_Actor)
        return;
    m_Actor->setRigidBodyFlag(kKitRigidBodyKinematic, kinematic);
    if (changed)
    {
        // Non-convex meshes may ride only kinematic bodies.
        const std::vector<MeshCollider*> dependents = m_KinematicDependents;
        for (MeshCollider* collider : dependents)
            collider->RecreateShape();
    }
    UpdateMassDistribution();
}

Vector3f Rigidbody::GetVelocity() const
{
    if (!m_Actor)
        return Vector3f();
    const KitVec3 v = m_Actor->getLinearVelocity();
    return Vector3f(v.x, v.y, v.z);
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor)
        m_Actor->setLinearVelocity({velocity.x, velocity.y, velocity.z});
}

void Rigidbody::SetCollisionsEnabled(bool enabled)
{
    if (enabled == m_CollisionsEnabled)
        return;
    m_CollisionsEnabled = enabled;
    GameObject* gameObject = GetGameObject();
    if (!gameObject)
        return;
    std::vector<Velta::Component*> colliders;
    CollectComponentsInChildren(*gameObject, false, Collider::s_TypeRecord, colliders);
    for (Velta::Component* component : colliders)
    {
        auto* collider = static_cast<Collider*>(component);
        if (collider->GetAttachedRigidbody() == this)
            collider->SetCollisionsDisabledBit(!enabled);
    }
    WakeUp();
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor && m_Actor->isSleeping();
}

void Rigidbody::WritePoseToTransform()
{
    Transform* transform = TransformOf(*this);
    if (!m_Actor || !transform)
        return;
    const KitTransform pose = m_Actor->getGlobalPose();
    transform->SetWorldPositionAndRotation(Vector3f(pose.p.x, pose.p.y, pose.p.z),
                                           Quaternionf{pose.q.x, pose.q.y, pose.q.z, pose.q.w});
}

template <class TransferFunction>
void Rigidbody::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    if constexpr (TransferFunction::IsReading())
    {
        if (!(m_Mass >= kMinimumMass && m_Mass <= kMaximumMass))
            m_Mass = std::isnan(m_Mass) ? 1.0f : std::clamp(m_Mass, kMinimumMass, kMaximumMass);
        if (!(m_Drag >= 0) || std::isnan(m_Drag))
            m_Drag = 0;
        if (!(m_AngularDrag >= 0) || std::isnan(m_AngularDrag))
            m_AngularDrag = 0;
    }
}

void Rigidbody::TransferWrite(StreamWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}
void Rigidbody::TransferRead(StreamReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}
void Rigidbody::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferRemapReferences(transfer);
}
void Rigidbody::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    Component::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}
void Rigidbody::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    Component::TransferReadSwapped(transfer);
    TransferFields(transfer);
}
void Rigidbody::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    Component::TransferSafeRead(transfer);
    TransferFields(transfer);
}
