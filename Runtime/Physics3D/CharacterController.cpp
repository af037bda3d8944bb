#include "Runtime/Physics3D/CharacterController.h"

#include "Platform/PhysicsKit/KitCapsuleController.h"
#include "Platform/PhysicsKit/KitGeometry.h"
#include "Platform/PhysicsKit/KitMaterial.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Objects/BuiltinModuleMessages.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics3D/ControllerHitReport.h"
#include "Runtime/Physics3D/PhysicMaterial.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PhysicsMessages.h"
#include "Runtime/Physics3D/PhysicsModuleState.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Velta::Kit;

TypeRecord CharacterController::s_TypeRecord;

namespace
{
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

Transform* TransformOf(const Velta::Component& component)
{
    GameObject* gameObject = component.GetGameObject();
    return gameObject ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}
} // namespace

CharacterController::CharacterController(MemLabelIdentifier label, ObjectCreationMode mode)
    : Collider(label, mode)
{
}

CharacterController::~CharacterController() = default;

void CharacterController::ResetToDefaults()
{
    m_Height = 2;
    m_Radius = 0.3f;
    m_SlopeLimit = 45;
    m_StepOffset = 0.3f;
    m_SkinWidth = 0.08f;
    m_MinMoveDistance = 0.001f;
    m_Center = Vector3f();
}

// The controller's capsule is its own, not a shape of the collider base.
bool CharacterController::MakeGeometry(const Vector3f&, KitGeometry&, Vector3f&, Quaternionf&) const
{
    return false;
}

void CharacterController::GetScaledRadiusAndHeight(float& radius, float& height) const
{
    const Transform* transform = TransformOf(*this);
    const Vector3f s = transform ? transform->LossyWorldScale() : Vector3f(1, 1, 1);
    radius = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    height = std::max(std::max(std::fabs(m_Height * s.y), 1e-5f) - 2 * radius, 1e-5f);
    radius = std::max(radius, 1e-5f);
}

void CharacterController::ActivateAfterLoad(std::int32_t awakeMode)
{
    Collider::ActivateAfterLoad(awakeMode);
    GameObject* gameObject = GetGameObject();
    if (gameObject && gameObject->IsActiveInHierarchy() && GetEnabled())
        CreateController();
}

void CharacterController::Deactivate(std::int32_t kind)
{
    ReleaseController();
    Collider::Deactivate(kind);
}

void CharacterController::WillDestroy()
{
    ReleaseController();
    Collider::WillDestroy();
}

void CharacterController::SetEnabled(bool enabled)
{
    Collider::SetEnabled(enabled);
    GameObject* gameObject = GetGameObject();
    if (!enabled)
        ReleaseController();
    else if (!m_Controller && gameObject && gameObject->IsActiveInHierarchy())
        CreateController();
}

void CharacterController::CreateController()
{
    KitScene* scene = GetPhysicsModuleState().scene;
    Transform* transform = TransformOf(*this);
    if (!scene || !transform)
        return;
    KitCapsuleControllerDesc desc;
    GetScaledRadiusAndHeight(desc.radius, desc.height);
    const Vector3f centre = transform->TransformPointToWorld(m_Center);
    desc.position = {centre.x, centre.y, centre.z};
    desc.stepOffset = m_StepOffset;
    desc.slopeLimit = std::cos(m_SlopeLimit * kDegreesToRadians);
    desc.contactOffset = std::max(m_SkinWidth, 1e-4f);
    // The controller's capsule is this collider's shape for queries and bodies.
    PhysicMaterial* material = GetMaterial();
    desc.material = material && material->GetKitMaterial() ? material->GetKitMaterial()
                                                           : GetPhysicsModuleState().kitDefaultMaterial;
    desc.userData = this;
    desc.reportCallback = &GetControllerHitReport();
    m_Controller = std::make_unique<KitCapsuleController>(*scene, desc);
    if (KitShape* shape = m_Controller->getShape())
    {
        const GameObject* gameObject = GetGameObject();
        const std::uint32_t layer = gameObject ? gameObject->GetLayer() & 0xFF : 0;
        const auto identity = reinterpret_cast<std::uintptr_t>(this);
        shape->setSimulationFilterData({layer, static_cast<std::uint32_t>(identity), 2u,
                                        static_cast<std::uint32_t>(std::uint64_t(identity) >> 32)});
        shape->setQueryFilterData({layer, 0, 0, 0});
    }
}

void CharacterController::ReleaseController()
{
    m_Controller.reset();
}

void CharacterController::SetStepOffset(float offset)
{
    if (!std::isfinite(offset))
        return;
    m_StepOffset = std::max(0.0f, offset);
    if (m_Controller)
        m_Controller->setStepOffset(m_StepOffset);
}

void CharacterController::SetSlopeLimit(float degrees)
{
    if (!std::isfinite(degrees))
        return;
    m_SlopeLimit = std::clamp(degrees, 0.0f, 180.0f);
    if (m_Controller)
        m_Controller->setSlopeLimit(std::cos(m_SlopeLimit * kDegreesToRadians));
}

int CharacterController::Move(const Vector3f& motion)
{
    Transform* transform = TransformOf(*this);
    if (!m_Controller || !transform)
        return 0;
    // The transform may have been moved since the last move.
    const Vector3f centre = transform->TransformPointToWorld(m_Center);
    m_Controller->setPosition({centre.x, centre.y, centre.z});
    GetControllerHitReport().TakeRecords();
    const int flags =
        static_cast<int>(m_Controller->move({motion.x, motion.y, motion.z}, m_MinMoveDistance, 0));
    if (!DeliverHits())
        return flags;
    m_CollisionFlags = flags;
    // Landed: the root motion's fall starts again from rest.
    if ((m_CollisionFlags & 4) && m_VerticalSpeed < 0)
        m_VerticalSpeed = 0;
    const KitVec3 moved = m_Controller->getPosition();
    transform->SetWorldPosition(transform->WorldPosition() +
                                (Vector3f(moved.x, moved.y, moved.z) - centre));
    return m_CollisionFlags;
}

bool CharacterController::DeliverHits()
{
    const std::vector<ControllerHitRecord> records = GetControllerHitReport().TakeRecords();
    if (records.empty())
        return true;
    // Receivers may destroy objects only after the move is done with them.
    const std::uint32_t blocked = IsImmediateDestroyBlocked();
    SetImmediateDestroyBlocked(blocked | 1);
    for (const ControllerHitRecord& record : records)
    {
        MessageData data;
        const Quenix::Ref<ScriptingObject> hit = MakeControllerHitScriptObject(record);
        data.SetData(hit.Get(), &MessageParameterTypes::QuenixObject);
        SendMessageToGameObject(kOnControllerColliderHit, data);
        if (!m_Controller)
            break;
    }
    SetImmediateDestroyBlocked(blocked);
    return m_Controller != nullptr;
}

template <class TransferFunction>
void CharacterController::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit");
    transfer.Transfer(m_StepOffset, "m_StepOffset");
    transfer.Transfer(m_SkinWidth, "m_SkinWidth");
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
}

void CharacterController::TransferWrite(StreamWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferColliderFields(transfer);
    TransferFields(transfer);
}
void CharacterController::TransferRead(StreamReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferColliderFields(transfer);
    TransferFields(transfer);
}
void CharacterController::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    Component::TransferBuildTypeTree(transfer);
    TransferColliderFields(transfer);
    TransferFields(transfer);
}
void CharacterController::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    Component::TransferReadSwapped(transfer);
    TransferColliderFields(transfer);
    TransferFields(transfer);
}
void CharacterController::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    Component::TransferSafeRead(transfer);
    TransferColliderFields(transfer);
    TransferFields(transfer);
}

namespace
{
void HandleControllerAnimatorMove(Object* receiver, std::int32_t, MessageData& data)
{
    if (auto* motion = data.GetData<RootMotionData*>())
        static_cast<CharacterController*>(receiver)->OnAnimatorMoveBuiltin(*motion);
}
} // namespace

void CharacterController::InitializeClass()
{
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnAnimatorMoveBuiltin,
                                                &HandleControllerAnimatorMove,
                                                &MessageParameterTypes::RootMotionData);
}

void CharacterController::OnAnimatorMoveBuiltin(RootMotionData& motion)
{
    if (!GetEnabled())
        return;
    const TimeManager* time = GetTimeManagerInstance();
    const float dt = time ? time->GetDeltaTime() : 0.0f;
    if (const PhysicsManager* manager = GetPhysicsManagerInstance())
        m_VerticalSpeed += dt * manager->GetGravity().y;
    const float w = std::clamp(motion.gravityWeight, 0.0f, 1.0f);
    Vector3f delta = motion.deltaPosition;
    delta.y = dt * m_VerticalSpeed * w + delta.y * (1 - w);
    Move(delta);
    if (GameObject* gameObject = GetGameObject())
        if (auto* transform = static_cast<Transform*>(gameObject->QueryTransform()))
            transform->SetWorldRotation(motion.targetRotation);
    motion.didApply = true;
}
