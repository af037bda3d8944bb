// Interpolated and extrapolated poses of bodies between fixed steps.

#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "Runtime/Physics3D/RigidbodyInterpolationRecord.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

using namespace Velta::Kit;

namespace
{
constexpr int kInterpolate = 1;
constexpr int kExtrapolate = 2;

Quaternionf ToQuat(const KitQuat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// The body's pose `elapsed` seconds on at its current velocities.
void Extrapolate(const KitRigidDynamic& actor, float elapsed, Vector3f& position,
                 Quaternionf& rotation)
{
    const KitTransform pose = actor.getGlobalPose();
    const KitVec3 v = actor.getLinearVelocity();
    const KitVec3 w = actor.getAngularVelocity();
    position = Vector3f(pose.p.x + elapsed * v.x, pose.p.y + elapsed * v.y, pose.p.z + elapsed * v.z);
    rotation = ToQuat(pose.q);
    const float speed = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
    if (!(speed > 1e-5f))
        return;
    const float h = elapsed * speed * 0.5f;
    const float s = std::sin(h) / speed;
    Quaternionf d(w.x * s, w.y * s, w.z * s, std::cos(h));
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w);
    d = length < 1e-5f ? Quaternionf::identity
                       : Quaternionf(d.x / length, d.y / length, d.z / length, d.w / length);
    rotation = NormalizeSafe(d * rotation);
}
} // namespace

void Rigidbody::SetInterpolation(int mode)
{
    m_Interpolate = static_cast<std::uint8_t>(mode);
    UpdateInterpolationRecord();
}

void Rigidbody::UpdateInterpolationRecord()
{
    PhysicsManager* manager = GetPhysicsManagerInstance();
    const bool wanted = m_Interpolate != 0 && m_Actor && m_Actor->getScene() && manager;
    if (!wanted)
        return ReleaseInterpolationRecord();
    if (m_InterpolationRecord)
        return;
    m_InterpolationRecord = new RigidbodyInterpolationRecord();
    m_InterpolationRecord->body = this;
    manager->LinkInterpolation(*m_InterpolationRecord);
}

void Rigidbody::ReleaseInterpolationRecord(PhysicsManager* list)
{
    if (!m_InterpolationRecord)
        return;
    if (!list)
        list = GetPhysicsManagerInstance();
    if (list)
        list->UnlinkInterpolation(*m_InterpolationRecord);
    delete m_InterpolationRecord;
    m_InterpolationRecord = nullptr;
}

void PhysicsManager::LinkInterpolation(RigidbodyInterpolationRecord& record)
{
    record.previous = nullptr;
    record.next = m_InterpolationHead;
    if (m_InterpolationHead)
        m_InterpolationHead->previous = &record;
    m_InterpolationHead = &record;
}

void PhysicsManager::UnlinkInterpolation(RigidbodyInterpolationRecord& record)
{
    if (record.previous)
        record.previous->next = record.next;
    else if (m_InterpolationHead == &record)
        m_InterpolationHead = record.next;
    if (record.next)
        record.next->previous = record.previous;
    record.previous = record.next = nullptr;
}

void PhysicsManager::SnapshotInterpolation()
{
    for (RigidbodyInterpolationRecord* record = m_InterpolationHead; record; record = record->next)
    {
        record->reset = 0;
        const KitRigidDynamic* actor = record->body->GetActor();
        if (record->body->GetInterpolation() != kInterpolate || !actor)
            continue;
        const KitTransform pose = actor->getGlobalPose();
        record->position[0] = pose.p.x;
        record->position[1] = pose.p.y;
        record->position[2] = pose.p.z;
        record->rotation[0] = pose.q.x;
        record->rotation[1] = pose.q.y;
        record->rotation[2] = pose.q.z;
        record->rotation[3] = pose.q.w;
    }
}

void PhysicsManager::InterpolatePoses()
{
    const TimeManager* time = GetTimeManagerInstance();
    if (!m_InterpolationHead || !time)
        return;
    const double elapsed = time->FrameTime().m_CurTime - time->FixedTime().m_CurTime;
    const float step = time->GetFixedDeltaTime();
    const float fraction =
        step > 0 ? std::clamp(static_cast<float>(elapsed / step), 0.0f, 1.0f) : 1.0f;
    m_TransformMessagesEnabled = false;
    for (RigidbodyInterpolationRecord* record = m_InterpolationHead; record; record = record->next)
    {
        Rigidbody& body = *record->body;
        const KitRigidDynamic* actor = body.GetActor();
        GameObject* gameObject = body.GetGameObject();
        Transform* transform =
            gameObject ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
        if (record->reset != 0 || !actor || actor->isSleeping() || !transform)
            continue;
        Vector3f position;
        Quaternionf rotation;
        if (body.GetInterpolation() == kInterpolate)
        {
            const KitTransform pose = actor->getGlobalPose();
            const Vector3f previous(record->position[0], record->position[1], record->position[2]);
            position = previous + (Vector3f(pose.p.x, pose.p.y, pose.p.z) - previous) * fraction;
            rotation = QuaternionSlerp(Quaternionf(record->rotation[0], record->rotation[1],
                                                   record->rotation[2], record->rotation[3]),
                                       ToQuat(pose.q), fraction);
        }
        else if (body.GetInterpolation() == kExtrapolate)
            Extrapolate(*actor, static_cast<float>(elapsed), position, rotation);
        else
            continue;
        transform->SetWorldPositionAndRotation(position, rotation);
    }
    m_TransformMessagesEnabled = true;
}
