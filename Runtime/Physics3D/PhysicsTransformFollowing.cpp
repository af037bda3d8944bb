// How bodies and colliders follow moves of their transforms made by other systems.

#include "Platform/PhysicsKit/KitGeometry.h"
#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Objects/BuiltinModuleMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Physics3D/Collider.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PhysicsMessages.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "Runtime/Physics3D/RigidbodyInterpolationRecord.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

using namespace Velta::Kit;

namespace
{
constexpr std::int32_t kPositionBit = 1;
constexpr std::int32_t kRotationBit = 2;
constexpr std::int32_t kScaleBit = 8;
constexpr std::int32_t kKinematicTargetBit = 64;

Transform* TransformOfComponent(const Velta::Component& component)
{
    GameObject* gameObject = component.GetGameObject();
    return gameObject ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

bool TransformMessagesOff()
{
    const PhysicsManager* manager = GetPhysicsManagerInstance();
    return manager && !manager->GetTransformMessagesEnabled();
}

void HandleRigidbodyTransformChanged(Object* receiver, std::int32_t, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->OnTransformChanged(data.GetData<std::int32_t>());
}

void HandleRigidbodyAnimatorMove(Object* receiver, std::int32_t, MessageData& data)
{
    if (auto* motion = data.GetData<RootMotionData*>())
        static_cast<Rigidbody*>(receiver)->OnAnimatorMoveBuiltin(*motion);
}

void HandleColliderTransformChanged(Object* receiver, std::int32_t, MessageData& data)
{
    static_cast<Collider*>(receiver)->OnTransformChanged(data.GetData<std::int32_t>());
}

void HandleForceRecreateCollider(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<Collider*>(receiver)->ForceRecreate();
}

void HandleColliderLayersChanged(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<Collider*>(receiver)->RefreshLayerFilter();
}
} // namespace

void Rigidbody::InitializeClass()
{
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnTransformChanged,
                                                &HandleRigidbodyTransformChanged,
                                                &MessageParameterTypes::Int);
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnAnimatorMoveBuiltin,
                                                &HandleRigidbodyAnimatorMove,
                                                &MessageParameterTypes::RootMotionData);
}

namespace
{
bool IsUnitQuaternion(const Quaternionf& q)
{
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        return false;
    return std::fabs(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w) - 1) < 0.01f;
}
} // namespace

void Rigidbody::OnAnimatorMoveBuiltin(RootMotionData& motion)
{
    if (!m_Actor || motion.didApply)
        return;
    motion.didApply = true;
    KitTransform pose = m_Actor->getGlobalPose();
    const bool unit = IsUnitQuaternion(motion.targetRotation);
    if (!unit)
        ErrorStringObject("Rotation quaternions must be unit length.", GetInstanceID());
    const Quaternionf target = motion.targetRotation;
    if (m_IsKinematic)
    {
        pose.p = {pose.p.x + motion.deltaPosition.x, pose.p.y + motion.deltaPosition.y,
                  pose.p.z + motion.deltaPosition.z};
        if (unit)
            pose.q = {target.x, target.y, target.z, target.w};
        m_Actor->setGlobalPose(pose, true);
        if (m_Actor->getScene())
            m_Actor->setKinematicTarget(pose);
        m_PoseFromTransform = false;
        return;
    }
    const Quaternionf rotation(pose.q.x, pose.q.y, pose.q.z, pose.q.w);
    const TimeManager* time = GetTimeManagerInstance();
    const float dt = time ? time->GetDeltaTime() : 0.0f;
    const Vector3f requested = dt > 0 ? motion.deltaPosition * (1.0f / dt) : Vector3f();
    const float g = motion.gravityWeight;
    const Vector3f current = RotateVectorByQuat(Inverse(rotation), GetVelocity());
    const Vector3f local = RotateVectorByQuat(Inverse(rotation), requested);
    const Vector3f velocity(local.x, g * current.y + (1 - g) * local.y, local.z);
    if (!m_Actor->getDisableGravity())
        if (const PhysicsManager* manager = GetPhysicsManagerInstance())
            AddForce(manager->GetGravity() * -(1 - g), 0);
    SetVelocity(RotateVectorByQuat(rotation, velocity));
    if (!unit)
        return;
    pose = m_Actor->getGlobalPose();
    pose.q = {target.x, target.y, target.z, target.w};
    m_Actor->setGlobalPose(pose, true);
}

void Collider::InitializeClass()
{
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnTransformChanged,
                                                &HandleColliderTransformChanged,
                                                &MessageParameterTypes::Int);
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kForceRecreateCollider,
                                                &HandleForceRecreateCollider, nullptr);
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnLayersChanged,
                                                &HandleColliderLayersChanged, nullptr);
}

bool Collider::GetShapeOffset(const Vector3f& lossyScale, Vector3f& center,
                              Quaternionf& axis) const
{
    KitGeometry geometry;
    return MakeGeometry(lossyScale, geometry, center, axis);
}

void Rigidbody::OnTransformChanged(std::int32_t mask)
{
    Transform* transform = TransformOfComponent(*this);
    if (!m_Actor || !transform)
        return;
    // The manager's own write-back moved the transform of an awake simulated body.
    if (TransformMessagesOff() && !m_IsKinematic && !m_Actor->isSleeping())
        return;
    const Vector3f position = transform->WorldPosition();
    const Quaternionf rotation = transform->WorldRotation();
    KitTransform pose = m_Actor->getGlobalPose();
    const bool whole = ((mask & kPositionBit) && (mask & kRotationBit)) || (mask & kScaleBit);
    if (whole || (mask & kRotationBit))
        pose.q = {rotation.x, rotation.y, rotation.z, rotation.w};
    if (whole || (mask & kPositionBit))
        pose.p = {position.x, position.y, position.z};
    if (!whole && !(mask & (kPositionBit | kRotationBit)))
        return;
    if (!m_IsKinematic)
    {
        m_Actor->setGlobalPose(pose, true);
        // A teleport: the next frame shows the new pose, not a blend from the old one.
        if (m_InterpolationRecord)
            m_InterpolationRecord->reset = 1;
        return;
    }
    if (mask & kKinematicTargetBit)
    {
        if (m_Actor->getScene())
            m_Actor->setKinematicTarget(pose);
    }
    else
        m_Actor->setGlobalPose(pose, true);
    m_PoseFromTransform = true;
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (!m_Actor)
        return;
    KitTransform pose = m_Actor->getGlobalPose();
    pose.p = {position.x, position.y, position.z};
    if (m_IsKinematic)
    {
        if (m_Actor->getScene())
        {
            KitTransform target = m_Actor->getGlobalPose();
            m_Actor->getKinematicTarget(target);
            target.p = pose.p;
            m_Actor->setKinematicTarget(target);
        }
        m_PoseFromTransform = false;
    }
    else if (m_InterpolationRecord)
    {
        m_InterpolationRecord->reset = 1;
    }
    m_Actor->setGlobalPose(pose, true);
}

void Collider::OnTransformChanged(std::int32_t mask)
{
    Transform* transform = TransformOfComponent(*this);
    if (!m_Shape || !transform)
        return;
    // Sizes follow the world scale.
    if (mask & kScaleBit)
        return ScaleChanged();
    if (!(mask & (kPositionBit | kRotationBit)))
        return;
    Vector3f center;
    Quaternionf axis = Quaternionf::identity;
    if (!GetShapeOffset(transform->LossyWorldScale(), center, axis))
        return;
    if (m_StaticActor)
        return m_StaticActor->setGlobalPose(ShapePoseRelativeTo(nullptr, center, axis), true);
    // A collider on its body's own object, or carried by a write-back, keeps its place on the
    // body; one on a child moved on its own changes it.
    if (!m_AttachedBody || TransformMessagesOff() ||
        m_AttachedBody->GetGameObject() == GetGameObject())
        return;
    m_Shape->setLocalPose(ShapePoseRelativeTo(m_AttachedBody, center, axis));
    m_AttachedBody->UpdateMassDistribution();
}
