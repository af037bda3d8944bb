#include "Runtime/Physics2D/Physics2DManager.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DMessages.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/RaycastHit2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World2D.h"
#include "Runtime/Player/TimeManager.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <new>

namespace
{
Collision2DScriptConverter g_CollisionScriptConverter = nullptr;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kDefaultFixedStep = 0.02f;
constexpr int kMaxTransformDepthWalk = 1 << 16;

Physics2DManager* g_Manager = nullptr;

Transform* TransformOf(const Rigidbody2D& body)
{
    GameObject* gameObject = body.GetGameObject();
    return gameObject ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

int DepthOf(const Transform& transform)
{
    int depth = 0;
    for (const Transform* parent = transform.GetParent();
         parent && depth < kMaxTransformDepthWalk; parent = parent->GetParent())
        ++depth;
    return std::min(depth, Physics2DManager::kDepthListCount - 1);
}

float FixedStep()
{
    const TimeManager* time = GetTimeManagerInstance();
    const float dt = time ? time->GetFixedDeltaTime() : 0.0f;
    return dt > 0 ? dt : kDefaultFixedStep;
}

Quaternionf RotationAboutZ(float radians)
{
    return Quaternionf(0, 0, std::sin(radians * 0.5f), std::cos(radians * 0.5f));
}

// A turn about the world Z axis composed on the left, so tilts about X and Y survive.
Quaternionf WithZAngle(const Quaternionf& rotation, float radians)
{
    // A rotation about z alone (the usual case in 2D) is replaced outright.
    if (rotation.x == 0 && rotation.y == 0)
        return RotationAboutZ(radians);
    Quaternionf q = rotation;
    if (q.w < 0)
        q = -q;
    const float current = 2 * std::atan2(q.z, q.w);
    return NormalizeSafe(RotationAboutZ(radians - current) * q);
}

template <class Function>
void ForEachInList(ListNode2D<Rigidbody2D>& head, Function&& function)
{
    for (ListNode2D<Rigidbody2D>* node = head.next; node != &head;)
    {
        ListNode2D<Rigidbody2D>* next = node->next;
        function(*node->owner);
        node = next;
    }
}
} // namespace

Physics2DManager* GetPhysics2DManager()
{
    return g_Manager;
}

void SetCollision2DScriptConverter(Collision2DScriptConverter converter)
{
    g_CollisionScriptConverter = converter;
}

Quenix::Ref<ScriptingObject> Physics2DManager::CreateCollisionObject(const Collision2D& report)
{
    return g_CollisionScriptConverter ? g_CollisionScriptConverter(report) : nullptr;
}

void InitializePhysics2DModuleInterface()
{
    if (g_Manager)
        return;
    void* storage = LabelAllocate(sizeof(Physics2DManager), 16, kMemPhysics2D,
                                  kAllocateOptionNone, __FILE__, __LINE__);
    g_Manager = new (storage) Physics2DManager();
    SetIPhysics2DInterface(g_Manager);
}

void CleanupPhysics2DModuleInterface()
{
    if (!g_Manager)
        return;
    SetIPhysics2DInterface(nullptr);
    Physics2DManager* manager = g_Manager;
    g_Manager = nullptr;
    manager->~Physics2DManager();
    LabelFree(manager, kMemPhysics2D);
}

Physics2DManager::Physics2DManager()
{
    for (ListNode2D<Rigidbody2D>& head : m_DepthLists)
        head.MakeEmptyHead();
    m_Interpolated.MakeEmptyHead();
    m_Effectors.MakeEmptyHead();
    m_BreakableJoints.MakeEmptyHead();
}

Physics2DManager::~Physics2DManager()
{
    while (!m_Effectors.IsEmptyHead())
        m_Effectors.next->Unlink();
    while (!m_BreakableJoints.IsEmptyHead())
        m_BreakableJoints.next->Unlink();
    // The components' nodes are not visited: the heads are simply forgotten.
    for (ListNode2D<Rigidbody2D>& head : m_DepthLists)
        head.MakeEmptyHead();
    m_Interpolated.MakeEmptyHead();
}

std::size_t Physics2DManager::IgnoredPairHash::operator()(const IgnoredPair& pair) const
{
    return std::hash<const void*>()(pair.first) * 31 + std::hash<const void*>()(pair.second);
}

Physics2DManager::IgnoredPair Physics2DManager::Ordered(const Collider2D* a, const Collider2D* b)
{
    return a->GetInstanceID() <= b->GetInstanceID() ? IgnoredPair{a, b} : IgnoredPair{b, a};
}

bool Physics2DManager::IsPairIgnored(const Collider2D* a, const Collider2D* b) const
{
    if (!a || !b || a == b || m_IgnoredPairs.empty())
        return false;
    return m_IgnoredPairs.count(Ordered(a, b)) != 0;
}

void Physics2DManager::RemoveIgnoredPairs(const Collider2D* collider)
{
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end();)
        it = it->first == collider || it->second == collider ? m_IgnoredPairs.erase(it) : ++it;
}

void Physics2DManager::CreateBody(Rigidbody2D& body)
{
    World2D* world = GetWorld2D();
    if (body.GetBody() || !world)
        return;
    GameObject* gameObject = body.GetGameObject();
    Transform* transform = TransformOf(body);
    BodySyncRecord& sync = body.GetSyncRecord();
    b2BodyDef definition;
    const std::int32_t type = body.GetBodyType();
    definition.type = type == kRigidbodyDynamic     ? b2_dynamicBody
                      : type == kRigidbodyKinematic ? b2_kinematicBody
                                                    : b2_staticBody;
    if (gameObject && gameObject->IsActiveInHierarchy() && transform)
    {
        transform->WorldPositionAndRotation(sync.writtenPose.position, sync.writtenPose.rotation);
        definition.position.Set(sync.writtenPose.position.x, sync.writtenPose.position.y);
        definition.angle = ZAngleOfRotation(sync.writtenPose.rotation);
    }
    definition.linearDamping = body.GetLinearDrag();
    definition.angularDamping = body.GetAngularDrag();
    definition.gravityScale = body.GetGravityScale();
    definition.allowSleep = type == kRigidbodyStatic || body.GetSleepingMode() != 0;
    definition.awake = type != kRigidbodyStatic && body.GetSleepingMode() != 2;
    definition.fixedRotation = (body.GetConstraints() & Rigidbody2D::kFreezeRotation) != 0;
    definition.bullet = body.GetCollisionDetection() == 1;
    definition.enabled = body.GetSimulated();
    definition.userData.pointer = reinterpret_cast<uintptr_t>(&body);
    body.SetBody(world->GetWorld()->CreateBody(&definition));
    body.ResetMassData();
    sync.ResetPoses();
    UpdateBodyDepth(body);
}

void Physics2DManager::UpdateBodyDepth(Rigidbody2D& body)
{
    const Transform* transform = TransformOf(body);
    const int depth = transform ? DepthOf(*transform) : 0;
    body.GetDepthNode().AppendTo(m_DepthLists[depth]);
    m_ListsDirty = true;
}

void Physics2DManager::RemoveBody(Rigidbody2D& body)
{
    body.GetDepthNode().Unlink();
    body.GetSyncRecord().links.Unlink();
    m_ListsDirty = true;
}

bool Physics2DManager::IsBodySleeping(const Rigidbody2D& body) const
{
    return body.GetBody() && !body.GetBody()->IsAwake();
}

void Physics2DManager::ApplyDeferredAngularVelocity(Rigidbody2D& body)
{
    BodySyncRecord& sync = body.GetSyncRecord();
    if (!sync.rotationMovePending)
        return;
    sync.rotationMovePending = false;
    b2Body* libraryBody = body.GetBody();
    if (!libraryBody)
        return;
    if (libraryBody->GetType() != b2_staticBody && !libraryBody->IsFixedRotation())
    {
        if (sync.savedAngularVelocity != 0)
            libraryBody->SetAwake(true);
        libraryBody->SetAngularVelocity(sync.savedAngularVelocity);
    }
    libraryBody->SetAngularDamping(body.GetAngularDrag());
}

void Physics2DManager::AddEffector(Effector2D& effector)
{
    effector.GetManagerLink().AppendTo(m_Effectors);
}

void Physics2DManager::UpdateJointBreakable(Joint2D& joint)
{
    joint.GetBreakableLink().Unlink();
    constexpr float kUnbreakable = std::numeric_limits<float>::infinity();
    if (joint.GetBreakForce() != kUnbreakable || joint.GetBreakTorque() != kUnbreakable)
        joint.GetBreakableLink().AppendTo(m_BreakableJoints);
}

void Physics2DManager::BreakJoints(float step)
{
    const float inverseStep = step > 0 ? 1.0f / step : 0.0f;
    for (ListNode2D<Joint2D>* node = m_BreakableJoints.next; node != &m_BreakableJoints;)
    {
        ListNode2D<Joint2D>* next = node->next;
        Joint2D* joint = node->owner;
        node = next;
        if (!joint->ExceedsBreakLimits(inverseStep, step))
            continue;
        const std::int32_t id = joint->GetInstanceID();
        {
            const std::uint32_t previous =
                SetImmediateDestroyBlocked(IsImmediateDestroyBlocked() | 1u);
            if (GameObject* gameObject = joint->GetGameObject())
            {
                MessageData data;
                data.SetData(joint, &Joint2D::s_TypeRecord);
                gameObject->SendMessageToComponents(kOnJointBreak2D, data);
            }
            SetImmediateDestroyBlocked(previous);
        }
        auto* still = dynamic_cast<Joint2D*>(InstanceIdToObject(id));
        if (still && still->GetGameObject())
            DestroyObjectChecked(still, true);
    }
}

void Physics2DManager::WriteBodyPose(Rigidbody2D& body)
{
    b2Body& libraryBody = *body.GetBody();
    Transform* transform = TransformOf(body);
    if (!transform)
        return;
    b2Vec2 position = libraryBody.GetPosition();
    float angle = libraryBody.GetAngle();
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(angle))
    {
        libraryBody.SetTransform(b2Vec2(0, 0), 0);
        if (libraryBody.GetType() != b2_staticBody)
        {
            libraryBody.SetLinearVelocity(b2Vec2(0, 0));
            if (!libraryBody.IsFixedRotation())
                libraryBody.SetAngularVelocity(0);
        }
        position = libraryBody.GetPosition();
        angle = libraryBody.GetAngle();
    }
    BodySyncRecord& sync = body.GetSyncRecord();
    Pose2D pose;
    transform->WorldPositionAndRotation(pose.position, pose.rotation);
    pose.position.x = position.x;
    pose.position.y = position.y;
    pose.rotation = WithZAngle(pose.rotation, angle);
    sync.writing = true;
    transform->SetWorldPositionAndRotation(pose.position, pose.rotation);
    sync.writing = false;
    sync.currentPose = pose;
    sync.writtenPose = pose;
}

void Physics2DManager::Simulate()
{
    World2D* world = GetWorld2D();
    if (!world)
        return;
    ForEachInList(m_Interpolated, [](Rigidbody2D& body) {
        if (!body.GetSimulated())
            return;
        BodySyncRecord& sync = body.GetSyncRecord();
        sync.hasPrevious = body.GetInterpolate() != 0;
        if (sync.hasPrevious)
            sync.previousPose = sync.currentPose;
    });
    const Physics2DSettings* settings = World2D::GetSettings();
    const float dt = FixedStep();
    world->GetWorld()->Step(dt, settings ? settings->GetVelocityIterations() : 8,
                            settings ? settings->GetPositionIterations() : 3);
    ++m_StepCount;
    world->RunDeferredChanges();
    for (ListNode2D<Effector2D>* node = m_Effectors.next; node != &m_Effectors;)
    {
        ListNode2D<Effector2D>* next = node->next;
        if (!node->owner->GetContacts().empty())
            node->owner->ApplyEffect(dt);
        node = next;
    }
    BreakJoints(dt);

    SetTransformMessagesEnabled(false);
    if (m_ListsDirty)
        while (!m_Interpolated.IsEmptyHead())
            m_Interpolated.next->Unlink();
    for (int depth = 0; depth < kDepthListCount; ++depth)
        ForEachInList(m_DepthLists[depth], [&](Rigidbody2D& body) {
            if (!body.GetSimulated())
                return;
            ApplyDeferredAngularVelocity(body);
            if (m_ListsDirty && body.GetInterpolate() != 0)
                body.GetSyncRecord().links.AppendTo(m_Interpolated);
            const b2Body* libraryBody = body.GetBody();
            if (libraryBody &&
                (libraryBody->IsAwake() || (depth >= 1 && body.GetBodyType() == kRigidbodyStatic)))
                WriteBodyPose(body);
        });
    m_ListsDirty = false;
    SetTransformMessagesEnabled(true);
    world->GetListener().ReportContacts(nullptr, true);
    world->RunDeferredChanges();
}

void Physics2DManager::InterpolateBody(Rigidbody2D& body, float t, float elapsed)
{
    BodySyncRecord& sync = body.GetSyncRecord();
    const b2Body* libraryBody = body.GetBody();
    if (!body.GetSimulated() || !sync.hasPrevious || (libraryBody && !libraryBody->IsAwake()))
        return;
    Transform* transform = TransformOf(body);
    if (!transform)
        return;
    Pose2D pose;
    if (body.GetInterpolate() == 1)
    {
        pose.position = Lerp(sync.previousPose.position, sync.currentPose.position, t);
        pose.rotation = QuaternionSlerp(sync.previousPose.rotation, sync.currentPose.rotation, t);
    }
    else if (body.GetInterpolate() == 2)
    {
        const bool moving = libraryBody && libraryBody->GetType() != b2_staticBody;
        const b2Vec2 velocity = moving ? libraryBody->GetLinearVelocity() : b2Vec2(0, 0);
        const float angular = !moving                  ? 0.0f
                              : sync.rotationMovePending ? sync.savedAngularVelocity
                                                         : libraryBody->GetAngularVelocity();
        pose.position = sync.currentPose.position +
                        Vector3f(velocity.x * elapsed, velocity.y * elapsed, 0);
        pose.rotation = std::fabs(angular * kRadiansToDegrees) > 1e-6f
                            ? NormalizeSafe(RotationAboutZ(angular * elapsed) *
                                            sync.currentPose.rotation)
                            : sync.currentPose.rotation;
    }
    else
        return;
    pose.position.z = transform->WorldPosition().z;
    sync.writing = true;
    transform->SetWorldPositionAndRotation(pose.position, pose.rotation);
    sync.writing = false;
    sync.writtenPose = pose;
}

void Physics2DManager::Interpolate()
{
    if (m_Interpolated.IsEmptyHead())
        return;
    SetTransformMessagesEnabled(false);
    m_RigidbodyMessagesEnabled = false;
    const TimeManager* time = GetTimeManagerInstance();
    const float elapsed =
        time ? static_cast<float>(time->FrameTime().m_CurTime - time->FixedTime().m_CurTime) : 0;
    const float t = std::clamp(elapsed / FixedStep(), 0.0f, 1.0f);
    ForEachInList(m_Interpolated, [&](Rigidbody2D& body) { InterpolateBody(body, t, elapsed); });
    m_RigidbodyMessagesEnabled = true;
    SetTransformMessagesEnabled(true);
}

bool Physics2DManager::RaycastClosest(const Ray& ray, std::uint32_t layerMask, RaycastHit2D& hit,
                                      float distance)
{
    std::vector<RaycastHit2D> hits;
    if (Physics2DQueries::GetRayIntersection(ray, layerMask, hits, distance) == 0)
        return false;
    hit = hits.front();
    return true;
}

GameObject* Physics2DManager::GetHitGameObject(const RaycastHit2D& hit)
{
    if (!hit.m_Collider)
        return nullptr;
    if (const Rigidbody2D* body = hit.m_Collider->GetAttachedRigidbody(false))
        return body->GetGameObject();
    return hit.m_Collider->GetGameObject();
}

Vector2f Physics2DManager::GetRigidbodyVelocity(const Rigidbody2D& body)
{
    const b2Body* libraryBody = body.GetBody();
    if (!libraryBody || libraryBody->GetType() == b2_staticBody)
        return Vector2f();
    const b2Vec2 v = libraryBody->GetLinearVelocity();
    return Vector2f(v.x, v.y);
}

bool Physics2DManager::IsRigidbodyKinematic(const Rigidbody2D& body)
{
    return body.GetBodyType() == kRigidbodyKinematic;
}
