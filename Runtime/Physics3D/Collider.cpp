#include "Runtime/Physics3D/Collider.h"

#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics3D/IVehicles.h"
#include "Runtime/Physics3D/PhysicMaterial.h"
#include "Runtime/Physics3D/PhysicsModuleState.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <cstdint>

using namespace Velta::Kit;

TypeRecord Collider::s_TypeRecord;

namespace
{
// Touch found, persists and lost, with contact points: what the collision messages need.
constexpr std::uint32_t kReportedPairFlags = kKitPairNotifyTouchFound |
                                             kKitPairNotifyTouchPersists | kKitPairNotifyTouchLost |
                                             kKitPairNotifyContactPoints;
constexpr std::uint32_t kCollisionsDisabledBit = 0x10;
// A bounded walk up the hierarchy: loaded parent links are not trusted to end.
constexpr int kMaxParentWalk = 1024;

KitVec3 ToKit(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}
KitQuat ToKit(const Quaternionf& q)
{
    return {q.x, q.y, q.z, q.w};
}
} // namespace

Collider::Collider(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

Collider::~Collider()
{
    ReleaseShape();
}

void Collider::ActivateAfterLoad(std::int32_t awakeMode)
{
    Component::ActivateAfterLoad(awakeMode);
    RecreateShape();
}

void Collider::Deactivate(std::int32_t kind)
{
    ReleaseShape();
    Component::Deactivate(kind);
}

void Collider::WillDestroy()
{
    ReleaseShape();
    Component::WillDestroy();
}

void Collider::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    RecreateShape();
}

void Collider::ForceRecreate()
{
    GameObject* gameObject = GetGameObject();
    if (gameObject && gameObject->IsActiveInHierarchy() && GetEnabled())
        RecreateShape();
}

void Collider::RefreshLayerFilter()
{
    GameObject* gameObject = GetGameObject();
    if (!m_Shape || !gameObject)
        return;
    const auto identity = reinterpret_cast<std::uintptr_t>(this);
    KitFilterData simulation = m_Shape->getSimulationFilterData();
    KitFilterData query = m_Shape->getQueryFilterData();
    simulation.word0 = (simulation.word0 & ~0xFFu) | (gameObject->GetLayer() & 0xFF);
    simulation.word1 = static_cast<std::uint32_t>(identity);
    simulation.word3 = static_cast<std::uint32_t>(std::uint64_t(identity) >> 32);
    query.word0 = simulation.word0;
    query.word1 = simulation.word1;
    query.word3 = simulation.word3;
    m_Shape->setSimulationFilterData(simulation);
    m_Shape->setQueryFilterData(query);
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape)
        RecreateShape();
}

PhysicMaterial* Collider::GetMaterial() const
{
    return m_Material.Get();
}

void Collider::SetMaterial(PhysicMaterial* material)
{
    m_Material = PPtr<PhysicMaterial>(material);
    if (m_Shape)
        RecreateShape();
}

Rigidbody* Collider::FindNearestRigidbody() const
{
    const GameObject* gameObject = GetGameObject();
    const Transform* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    for (int depth = 0; transform && depth < kMaxParentWalk;
         ++depth, transform = transform->GetParent())
    {
        if (GameObject* owner = transform->GetGameObject())
            if (Rigidbody* body = owner->QueryComponent<Rigidbody>())
                if (body->GetActor())
                    return body;
    }
    return nullptr;
}

KitTransform Collider::ShapePoseRelativeTo(const Rigidbody* body, const Vector3f& center,
                                           const Quaternionf& axis) const
{
    const Transform& transform = *static_cast<const Transform*>(GetGameObject()->QueryTransform());
    const Vector3f worldCenter = transform.TransformPointToWorld(center);
    const Quaternionf worldRotation = NormalizeSafe(transform.WorldRotation() * axis);
    if (!body)
        return {ToKit(worldRotation), ToKit(worldCenter)};
    const Transform& bodyTransform =
        *static_cast<const Transform*>(body->GetGameObject()->QueryTransform());
    const Quaternionf inverse = Inverse(bodyTransform.WorldRotation());
    return {ToKit(NormalizeSafe(inverse * worldRotation)),
            ToKit(RotateVectorByQuat(inverse, worldCenter - bodyTransform.WorldPosition()))};
}

void Collider::RecreateShape()
{
    ReleaseShape();
    GameObject* gameObject = GetGameObject();
    PhysicsModuleState& state = GetPhysicsModuleState();
    if (!m_Enabled || !gameObject || !gameObject->IsActiveInHierarchy() || !state.scene ||
        !gameObject->QueryTransform())
        return;
    const Transform& transform = *static_cast<const Transform*>(gameObject->QueryTransform());
    KitGeometry geometry;
    Vector3f center;
    Quaternionf axis = Quaternionf::identity;
    if (!MakeGeometry(transform.LossyWorldScale(), geometry, center, axis) || !geometry.isValid())
        return;
    PhysicMaterial* material = GetMaterial();
    KitMaterial* kitMaterial = material && material->GetKitMaterial() ? material->GetKitMaterial()
                                                                      : state.kitDefaultMaterial;
    if (!kitMaterial)
        return;
    m_Shape = new KitShape(geometry, *kitMaterial,
                           m_IsTrigger ? (kKitShapeTrigger | kKitShapeSceneQuery)
                                       : (kKitShapeSimulation | kKitShapeSceneQuery));
    m_Shape->userData = this;
    Rigidbody* body = FindNearestRigidbody();
    const auto identity = reinterpret_cast<std::uintptr_t>(this);
    const std::uint32_t layer = gameObject->GetLayer() & 0xFF;
    m_Shape->setSimulationFilterData({layer | (kReportedPairFlags << 8),
                                      static_cast<std::uint32_t>(identity), body ? 2u : 1u,
                                      static_cast<std::uint32_t>(std::uint64_t(identity) >> 32)});
    m_Shape->setQueryFilterData({layer, 0, 0, 0});
    const KitTransform pose = ShapePoseRelativeTo(body, center, axis);
    if (body)
    {
        m_Shape->setLocalPose(pose);
        body->GetActor()->attachShape(*m_Shape);
        m_AttachedBody = body;
        SetCollisionsDisabledBit(!body->GetCollisionsEnabled());
        body->UpdateMassDistribution();
        return;
    }
    m_StaticActor = new KitRigidStatic(pose);
    m_StaticActor->attachShape(*m_Shape);
    state.scene->addActor(*m_StaticActor);
}

void Collider::SetCollisionsDisabledBit(bool disabled)
{
    if (!m_Shape)
        return;
    KitFilterData data = m_Shape->getSimulationFilterData();
    data.word2 =
        disabled ? (data.word2 | kCollisionsDisabledBit) : (data.word2 & ~kCollisionsDisabledBit);
    m_Shape->setSimulationFilterData(data);
}

void Collider::ReleaseShape()
{
    if (!m_Shape)
        return;
    if (IVehicles* vehicles = GetIVehiclesInterface())
        vehicles->ForgetShape(*m_Shape);
    if (m_StaticActor)
    {
        m_StaticActor->release();
        m_StaticActor = nullptr;
        delete m_Shape;
    }
    else
    {
        m_Shape->release();
        if (m_AttachedBody && m_AttachedBody->GetActor())
            m_AttachedBody->UpdateMassDistribution();
    }
    m_Shape = nullptr;
    m_AttachedBody = nullptr;
}

template <class TransferFunction>
void Collider::TransferColliderFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
}

void Collider::TransferWrite(StreamWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferColliderFields(transfer);
}
void Collider::TransferRead(StreamReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferColliderFields(transfer);
}
void Collider::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferRemapReferences(transfer);
    transfer.Transfer(m_Material, "m_Material");
}
void Collider::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    Component::TransferBuildTypeTree(transfer);
    TransferColliderFields(transfer);
}
void Collider::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    Component::TransferReadSwapped(transfer);
    TransferColliderFields(transfer);
}
void Collider::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    Component::TransferSafeRead(transfer);
    TransferColliderFields(transfer);
}

template void Collider::TransferColliderFields(StreamWriteTransfer&);
template void Collider::TransferColliderFields(StreamReadTransfer&);
template void Collider::TransferColliderFields(TypeTreeBuildTransfer&);
template void Collider::TransferColliderFields(StreamReadSwapTransfer&);
template void Collider::TransferColliderFields(TypeTreeSafeReadTransfer&);
