#include "Runtime/Physics2D/Rigidbody2D.h"


#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/BuiltinModuleMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Physics2D/Box2DAdditions/FixtureSideTables.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/World2D.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_wheel_joint.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

TypeRecord Rigidbody2D::s_TypeRecord;

namespace
{
constexpr std::int32_t kPositionBit = 1;
constexpr std::int32_t kRotationBit = 2;
constexpr std::int32_t kScaleBit = 8;
constexpr std::int32_t kAnimatedBit = 64;
constexpr std::int32_t kHierarchyBit = 128;
constexpr std::uint32_t kMetaFlagsBodyType = 0x800000;
constexpr std::uint32_t kMetaFlagsConstraints = 0x400000;
constexpr int kMaxParentWalk = 1 << 16;
constexpr float kMinimumInertia = 1.1920929e-7f;

Transform* TransformOf(const Velta::Component& component)
{
    GameObject* gameObject = component.GetGameObject();
    return gameObject ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

b2BodyType LibraryType(std::int32_t type)
{
    return type == kRigidbodyDynamic     ? b2_dynamicBody
           : type == kRigidbodyKinematic ? b2_kinematicBody
                                         : b2_staticBody;
}

bool TransformMessagesDisabled()
{
    const Physics2DManager* manager = GetPhysics2DManager();
    return manager && !manager->GetTransformMessagesEnabled();
}

void HandleTransformChanged(Object* receiver, std::int32_t, MessageData& data)
{
    const Physics2DManager* manager = GetPhysics2DManager();
    if (manager && !manager->GetRigidbodyMessagesEnabled())
        return;
    static_cast<Rigidbody2D*>(receiver)->OnTransformChanged(data.GetData<std::int32_t>());
}

void HandleLayersChanged(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<Rigidbody2D*>(receiver)->OnLayersChanged();
}

void HandleAnimatorMove(Object* receiver, std::int32_t, MessageData& data)
{
    if (auto* motion = data.GetData<RootMotionData*>())
        static_cast<Rigidbody2D*>(receiver)->OnAnimatorMoveBuiltin(*motion);
}

void WarnNonFinite(const Rigidbody2D& body, const char* what)
{
    VELTA_LOG_ENTRY(FormatString("Rigidbody2D.%s assign attempt is not finite; the value was "
                                 "ignored.",
                                 what),
                    kLogFlagWarning, body.GetInstanceID());
}
} // namespace

void WakeBody2D(b2Body& body)
{
    body.SetAwake(body.GetType() != b2_staticBody);
}

float ZAngleOfRotation(const Quaternionf& rotation)
{
    const float z = rotation.w < 0 ? -rotation.z : rotation.z;
    return 2 * std::atan2(z, std::fabs(rotation.w));
}

Rigidbody2D::Rigidbody2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), m_DepthNode(this), m_Sync(this)
{
}

Rigidbody2D::~Rigidbody2D()
{
    m_DepthNode.Unlink();
    m_Sync.links.Unlink();
}

void Rigidbody2D::InitializeClass()
{
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    registry.RegisterHandler(s_TypeRecord, kOnTransformChanged, &HandleTransformChanged,
                             &MessageParameterTypes::Int);
    registry.RegisterHandler(s_TypeRecord, kOnLayersChanged, &HandleLayersChanged, nullptr);
    registry.RegisterHandler(s_TypeRecord, kOnAnimatorMoveBuiltin, &HandleAnimatorMove,
                             &MessageParameterTypes::RootMotionData);
}

void Rigidbody2D::ResetToDefaults()
{
    Component::ResetToDefaults();
    m_Mass = 1;
    m_LinearDrag = 0;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1;
    m_Simulated = true;
    m_UseAutoMass = false;
    m_UseFullKinematicContacts = false;
    m_Constraints = 0;
    m_Interpolate = 0;
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
    m_BodyType = kRigidbodyDynamic;
    m_Material = PPtr<PhysicsMaterial2D>();
}

void Rigidbody2D::CheckConsistency()
{
    Component::CheckConsistency();
    m_Mass = ClampFinite(m_Mass, kPhysics2DMinimumSize, kPhysics2DMagnitudeLimit, 1);
    m_LinearDrag = ClampFinite(m_LinearDrag, 0, kPhysics2DMagnitudeLimit, 0);
    m_AngularDrag = ClampFinite(m_AngularDrag, 0, kPhysics2DMagnitudeLimit, 0.05f);
    m_GravityScale =
        ClampFinite(m_GravityScale, -kPhysics2DMagnitudeLimit, kPhysics2DMagnitudeLimit, 1);
    if (static_cast<std::uint32_t>(m_Interpolate) >= 3)
        m_Interpolate = 0;
    if (static_cast<std::uint32_t>(m_SleepingMode) >= 3)
        m_SleepingMode = 1;
    if (static_cast<std::uint32_t>(m_CollisionDetection) >= 2)
        m_CollisionDetection = 0;
    if (static_cast<std::uint32_t>(m_BodyType) >= 4)
        m_BodyType = kRigidbodyDynamic;
}

void Rigidbody2D::ActivateAfterLoad(std::int32_t awakeMode)
{
    Component::ActivateAfterLoad(awakeMode);
    GameObject* gameObject = GetGameObject();
    Physics2DManager* manager = GetPhysics2DManager();
    if (gameObject && gameObject->IsActiveInHierarchy() && !m_Body && manager)
        manager->CreateBody(*this);
    if ((awakeMode & (1 | 2 | 4)) == 0)
        ReapplyProperties(awakeMode);
    if (awakeMode & 4)
        AttachCollidersInChildren();
    if (awakeMode == 0 || (awakeMode & (4 | 16)))
    {
        SetMaterial(m_Material.Get());
        RefilterContacts();
    }
}

void Rigidbody2D::ReapplyProperties(std::int32_t awakeMode)
{
    if (!m_Body)
        return;
    m_Body->SetEnabled(m_Simulated);
    SetBodyType(m_BodyType, true);
    if (m_UseAutoMass)
        ResetMassData();
    else
        SetMass(m_Mass);
    m_LinearDrag = std::clamp(m_LinearDrag, 0.0f, kPhysics2DMagnitudeLimit);
    m_AngularDrag = std::clamp(m_AngularDrag, 0.0f, kPhysics2DMagnitudeLimit);
    m_Body->SetLinearDamping(m_LinearDrag);
    if (!m_Sync.rotationMovePending)
        m_Body->SetAngularDamping(m_AngularDrag);
    SetGravityScale(m_GravityScale);
    m_Sync.ResetPoses();
    m_Body->SetBullet(m_CollisionDetection == 1);
    SetSleepingMode(m_SleepingMode);
    if (m_SleepingMode == 0)
        WakeBody2D(*m_Body);
    else if (awakeMode & 8)
        SetAsleep(m_SleepingMode == 2);
}

void Rigidbody2D::SetBodyType(std::int32_t type, bool force)
{
    if (World2D* world = GetWorld2D(); world && world->IsLocked())
    {
        const std::int32_t id = GetInstanceID();
        world->RunWhenUnlocked([id, type, force] {
            if (auto* body = dynamic_cast<Rigidbody2D*>(InstanceIdToObject(id)))
                body->SetBodyType(type, force);
        });
        return;
    }
    const bool changed = m_BodyType != type;
    m_BodyType = type;
    if (!m_Body || !(force || changed))
        return;
    ResetColliderPairs();
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        collider->Recreate(nullptr);
    m_Body->SetType(LibraryType(type));
    if (type == kRigidbodyStatic)
        m_Body->SetAwake(false);
    ResetMassData();
    m_Sync.ResetPoses();
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->ApplyDeferredAngularVelocity(*this);
    RebuildConstraints(false);
    RefilterContacts();
}

void Rigidbody2D::SetMass(float mass)
{
    if (m_UseAutoMass)
    {
        VELTA_LOG_ENTRY("Mass cannot be set on the rigid-body when it is using auto-mass.",
                        kLogFlagWarning, GetInstanceID());
        return;
    }
    if (!std::isfinite(mass))
    {
        WarnNonFinite(*this, "mass");
        return;
    }
    m_Mass = std::clamp(mass, kPhysics2DMinimumSize, kPhysics2DMagnitudeLimit);
    if (m_Body)
        ResetMassData();
}

void Rigidbody2D::SetUseAutoMass(bool automatic)
{
    m_UseAutoMass = automatic;
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        collider->Recreate(nullptr);
    if (m_Body)
        ResetMassData();
}

void Rigidbody2D::SetGravityScale(float scale)
{
    if (!std::isfinite(scale))
    {
        WarnNonFinite(*this, "gravityScale");
        return;
    }
    m_GravityScale = std::clamp(scale, -kPhysics2DMagnitudeLimit, kPhysics2DMagnitudeLimit);
    if (m_Body && std::fabs(m_Body->GetGravityScale() - m_GravityScale) > 1e-6f)
    {
        m_Body->SetGravityScale(m_GravityScale);
        if (m_GravityScale != 0)
            WakeBody2D(*m_Body);
    }
}

void Rigidbody2D::SetSleepingMode(std::int32_t mode)
{
    m_SleepingMode = mode;
    if (m_Body)
        m_Body->SetSleepingAllowed(mode != 0);
    if (m_Body && mode == 0)
        WakeBody2D(*m_Body);
}

void Rigidbody2D::SetAsleep(bool asleep)
{
    if (!m_Body)
        return;
    if (asleep)
        m_Body->SetAwake(false);
    else
        WakeBody2D(*m_Body);
}

void Rigidbody2D::SetInterpolate(std::int32_t mode)
{
    m_Interpolate = static_cast<std::uint32_t>(mode) < 3 ? mode : 0;
    if (Physics2DManager* manager = GetPhysics2DManager(); manager && m_Body)
        manager->UpdateBodyDepth(*this);
}

void Rigidbody2D::SetConstraints(std::int32_t constraints)
{
    m_Constraints = constraints & 7;
    RebuildConstraints(false);
}

PhysicsMaterial2D* Rigidbody2D::GetMaterial() const
{
    return m_Material.Get();
}

void Rigidbody2D::SetMaterial(PhysicsMaterial2D* material)
{
    m_Material = PPtr<PhysicsMaterial2D>(material);
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        collider->UpdateFixtureMaterial();
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (!IsFinite2D(velocity))
    {
        WarnNonFinite(*this, "velocity");
        return;
    }
    if (!m_Body || m_Body->GetType() == b2_staticBody)
        return;
    if (velocity.x != 0 || velocity.y != 0)
        WakeBody2D(*m_Body);
    m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (!m_Body)
        return Vector2f();
    const b2Vec2 v = m_Body->GetLinearVelocity();
    return Vector2f(v.x, v.y);
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (!std::isfinite(degreesPerSecond))
    {
        WarnNonFinite(*this, "angularVelocity");
        return;
    }
    if (!m_Body || m_Body->GetType() == b2_staticBody || m_Body->IsFixedRotation())
        return;
    if (degreesPerSecond != 0)
        WakeBody2D(*m_Body);
    m_Body->SetAngularVelocity(degreesPerSecond * kDegreesToRadians);
}

void Rigidbody2D::SetPosition(const Vector2f& position)
{
    if (!IsFinite2D(position))
    {
        WarnNonFinite(*this, "position");
        return;
    }
    if (m_Body && GetWorld2D() && !GetWorld2D()->IsLocked())
        m_Body->SetTransform(b2Vec2(position.x, position.y), m_Body->GetAngle());
}

void Rigidbody2D::SetRotation(float degrees)
{
    if (!std::isfinite(degrees))
    {
        WarnNonFinite(*this, "rotation");
        return;
    }
    if (m_Body && GetWorld2D() && !GetWorld2D()->IsLocked())
        m_Body->SetTransform(m_Body->GetPosition(), degrees * kDegreesToRadians);
}

void Rigidbody2D::AddForce(const Vector2f& force, std::int32_t mode)
{
    if (!IsFinite2D(force))
    {
        WarnNonFinite(*this, "AddForce");
        return;
    }
    if (!m_Body || m_BodyType != kRigidbodyDynamic || m_Body->GetType() != b2_dynamicBody)
        return;
    const b2Vec2 f(force.x, force.y);
    if (mode == kForceMode2DImpulse)
        m_Body->ApplyLinearImpulseToCenter(f, true);
    else
        m_Body->ApplyForceToCenter(f, true);
}

void Rigidbody2D::AddRelativeForce(const Vector2f& force, std::int32_t mode)
{
    if (!m_Body || !IsFinite2D(force))
    {
        AddForce(force, mode);
        return;
    }
    const b2Vec2 world = m_Body->GetWorldVector(b2Vec2(force.x, force.y));
    AddForce(Vector2f(world.x, world.y), mode);
}

void Rigidbody2D::AddTorque(std::int32_t mode, float torque)
{
    if (!std::isfinite(torque))
    {
        WarnNonFinite(*this, "AddTorque");
        return;
    }
    if (!m_Body || m_BodyType != kRigidbodyDynamic || m_Body->GetType() != b2_dynamicBody)
        return;
    if (mode == kForceMode2DImpulse)
        m_Body->ApplyAngularImpulse(torque, true);
    else
        m_Body->ApplyTorque(torque, true);
}

void Rigidbody2D::MoveRotation(float degrees)
{
    if (m_BodyType == kRigidbodyStatic)
    {
        VELTA_LOG_ENTRY("Cannot use 'MoveRotation' on a static body.", kLogFlagWarning,
                        GetInstanceID());
        return;
    }
    if (!std::isfinite(degrees))
    {
        WarnNonFinite(*this, "MoveRotation");
        return;
    }
    if (!m_Body)
        return;
    const float target = degrees * kDegreesToRadians;
    const float current = m_Body->GetAngle();
    const float difference = std::atan2(std::sin(target - current), std::cos(target - current));
    const TimeManager* time = GetTimeManagerInstance();
    const float step = time && time->GetFixedDeltaTime() > 0 ? time->GetFixedDeltaTime() : 0.02f;
    const float omega = difference / step;
    if (!m_Sync.rotationMovePending)
        m_Sync.savedAngularVelocity = m_Body->GetAngularVelocity();
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
    {
        if (omega * omega > 0)
            WakeBody2D(*m_Body);
        m_Body->SetAngularVelocity(omega);
    }
    m_Body->SetAngularDamping(0);
    m_Sync.rotationMovePending = true;
}

std::size_t Rigidbody2D::GetAttachedColliders(std::vector<Collider2D*>& out) const
{
    if (!m_Body || !m_Body->GetFixtureList())
        return 0;
    std::vector<Collider2D*> found;
    for (const b2Fixture* fixture = m_Body->GetFixtureList(); fixture; fixture = fixture->GetNext())
        if (Collider2D* collider = ColliderOfFixture(*fixture))
            found.push_back(collider);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    out.insert(out.end(), found.begin(), found.end());
    return found.size();
}

Rigidbody2D* Rigidbody2D::FindAttachedRigidbody(GameObject* gameObject,
                                               const Rigidbody2D* excluded)
{
    const Transform* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    for (int depth = 0; transform && depth < kMaxParentWalk;
         ++depth, transform = transform->GetParent())
    {
        GameObject* owner = transform->GetGameObject();
        Rigidbody2D* body = owner ? owner->QueryComponent<Rigidbody2D>() : nullptr;
        if (body && body != excluded && owner->IsActiveInHierarchy())
            return body;
    }
    return nullptr;
}

void Rigidbody2D::AttachCollidersInChildren()
{
    GameObject* gameObject = GetGameObject();
    if (!gameObject)
        return;
    std::vector<Velta::Component*> found;
    CollectComponentsInChildren(*gameObject, false, Collider2D::s_TypeRecord, found);
    for (Velta::Component* component : found)
    {
        auto* collider = static_cast<Collider2D*>(component);
        if (collider->GetEnabled())
            collider->ReattachToRigidbody(*this);
    }
}

b2Joint* Rigidbody2D::CreateFreezeJoint(float axisX, float axisY)
{
    World2D* world = GetWorld2D();
    b2WheelJointDef definition;
    definition.Initialize(world->GetGroundBody(), m_Body, m_Body->GetWorldCenter(),
                          b2Vec2(axisX, axisY));
    definition.collideConnected = true;
    definition.enableMotor = false;
    definition.maxMotorTorque = 0;
    definition.motorSpeed = 0;
    definition.stiffness = 0;
    definition.damping = 0;
    return world->GetWorld()->CreateJoint(&definition);
}

void Rigidbody2D::DestroyFreezeJoints()
{
    World2D* world = GetWorld2D();
    for (b2Joint** joint : {&m_FreezeXJoint, &m_FreezeYJoint})
        if (*joint)
        {
            if (world)
                world->GetWorld()->DestroyJoint(*joint);
            *joint = nullptr;
        }
}

void Rigidbody2D::RebuildConstraints(bool destroyOnly)
{
    World2D* world = GetWorld2D();
    if (!m_Body || !world || world->IsLocked())
        return;
    const bool fixed = (m_Constraints & kFreezeRotation) != 0;
    if (m_Body->IsFixedRotation() != fixed)
    {
        m_Body->SetFixedRotation(fixed);
        ResetMassData();
    }
    DestroyFreezeJoints();
    if (destroyOnly || m_BodyType == kRigidbodyStatic)
        return;
    if (m_Constraints & kFreezePositionX)
        m_FreezeXJoint = CreateFreezeJoint(0, 1);
    if (m_Constraints & kFreezePositionY)
        m_FreezeYJoint = CreateFreezeJoint(1, 0);
}

void Rigidbody2D::ResetColliderPairs()
{
    World2D* world = GetWorld2D();
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        if (world)
            world->GetListener().ResetColliderPairs(collider);
}

void Rigidbody2D::RefilterContacts()
{
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
    {
        collider->RefilterShapes();
        collider->WakeTouchingBodies();
    }
}

void Rigidbody2D::ResetMassData()
{
    World2D* world = GetWorld2D();
    if (!m_Body || !world || world->IsLocked())
        return;
    b2MassData data;
    data.mass = 0;
    data.I = 0;
    data.center.SetZero();
    if (m_Body->GetType() != b2_dynamicBody)
    {
        m_Body->SetMassData(&data);
        return;
    }
    FixtureSideTables& tables = world->GetSideTables();
    float mass = 0;
    float inertia = 0;
    b2Vec2 centre(0, 0);
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture; fixture = fixture->GetNext())
    {
        FixtureMassRecord* record = tables.FindMass(fixture);
        if (!record)
            continue;
        record->mass = ComputeShapeMass(*fixture->GetShape(), record->density);
        if (record->density == 0 || fixture->IsSensor())
            continue;
        mass += record->mass.mass;
        centre += record->mass.mass * record->mass.center;
        inertia += record->mass.inertia;
    }
    if (mass > 0)
        centre *= 1.0f / mass;
    else
    {
        mass = 1;
        centre.SetZero();
    }
    if (m_UseAutoMass)
        m_Mass = std::clamp(mass, kPhysics2DMinimumSize, kPhysics2DMagnitudeLimit);
    data.mass = m_Mass;
    data.center = centre;
    if (!m_Body->IsFixedRotation())
    {
        float about = inertia > 0 ? std::max(inertia - mass * b2Dot(centre, centre), kMinimumInertia)
                                  : 1.0f;
        if (inertia > 0)
            about *= m_Mass / mass;
        // The library takes the inertia about the body origin and asserts that moving it back
        // to the centre leaves something positive.
        const float shift = m_Mass * b2Dot(centre, centre);
        data.I = about + shift;
        if (!(data.I - shift > 0))
            data.I = shift * (1 + 1e-5f) + about;
    }
    m_Body->SetMassData(&data);
    RebuildConstraints(false);
}

void Rigidbody2D::DestroyBody(std::int32_t kind)
{
    World2D* world = GetWorld2D();
    if (!m_Body || !world)
        return;
    if (m_Body->GetFixtureList())
    {
        std::vector<Collider2D*> colliders;
        GetAttachedColliders(colliders);
        GameObject* gameObject = GetGameObject();
        const bool stillActive = gameObject && gameObject->IsActiveInHierarchy() && kind == 1;
        for (Collider2D* collider : colliders)
        {
            if (stillActive)
                collider->Recreate(this);
            else
                collider->DestroyShapes(kDestroyForDeactivation, kind != 2);
        }
    }
    RebuildConstraints(true);
    DestroyFreezeJoints();
    DestroyJointsOfBody(*m_Body, true);
    b2Body* body = m_Body;
    m_Body = nullptr;
    // Shapes still on the body (a collider that moved elsewhere left none) go with it.
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
        world->GetSideTables().ForgetFixture(fixture);
    world->GetWorld()->DestroyBody(body);
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveBody(*this);
}

void Rigidbody2D::OnTransformChanged(std::int32_t mask)
{
    Transform* transform = TransformOf(*this);
    if (!m_Body || !transform)
        return;
    const bool messagesDisabled = TransformMessagesDisabled();
    if (messagesDisabled && (m_BodyType == kRigidbodyStatic || m_Sync.writing ||
                             (m_Body->GetType() != b2_kinematicBody && m_Body->IsAwake())))
        return;
    Physics2DManager* manager = GetPhysics2DManager();
    if ((mask & kHierarchyBit) && manager)
        manager->UpdateBodyDepth(*this);
    const bool animated = (mask & kAnimatedBit) && m_Body->GetType() != b2_staticBody;
    if (mask & (kPositionBit | kRotationBit))
    {
        Vector3f position;
        Quaternionf rotation;
        transform->WorldPositionAndRotation(position, rotation);
        bool moved = (mask & kPositionBit) != 0;
        if (moved && m_Interpolate == 1 && m_Sync.hasPrevious &&
            std::fabs(position.x - m_Sync.writtenPose.position.x) <= 1e-4f &&
            std::fabs(position.y - m_Sync.writtenPose.position.y) <= 1e-4f)
            moved = false;
        m_Sync.writtenPose.position = position;
        m_Sync.writtenPose.rotation = rotation;
        const b2Vec2 target = (mask & kPositionBit) ? b2Vec2(position.x, position.y)
                                                   : m_Body->GetPosition();
        const bool finite = std::isfinite(target.x) && std::isfinite(target.y);
        World2D* world = GetWorld2D();
        const bool canMove = finite && world && !world->IsLocked();
        bool didMove = false;
        if ((mask & kRotationBit) && canMove)
        {
            const float angle = ZAngleOfRotation(rotation);
            if (std::isfinite(angle))
            {
                m_Body->SetTransform(target, angle);
                didMove = true;
            }
        }
        else if (moved && canMove)
        {
            m_Body->SetTransform(target, m_Body->GetAngle());
            didMove = true;
        }
        if (didMove)
        {
            RefilterContacts();
            RebuildConstraints(false);
            RecreateJointsOfBody(*m_Body, !IsWorldPlaying());
            if (!messagesDisabled && !animated)
                m_Sync.ResetPoses();
        }
        if (!messagesDisabled && !animated && (mask & kRotationBit) && manager)
            manager->ApplyDeferredAngularVelocity(*this);
    }
    (void)kScaleBit;
}

void Rigidbody2D::OnAnimatorMoveBuiltin(RootMotionData& motion)
{
    if (!m_Body || m_BodyType == kRigidbodyStatic || motion.didApply)
        return;
    const float angle = ZAngleOfRotation(motion.targetRotation);
    if (m_BodyType == kRigidbodyKinematic)
    {
        const b2Vec2 position = m_Body->GetPosition() +
                                b2Vec2(motion.deltaPosition.x, motion.deltaPosition.y);
        if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(angle))
            m_Body->SetTransform(position, angle);
    }
    else
    {
        const float weight = motion.gravityWeight;
        if (m_GravityScale > 0)
            if (const Physics2DSettings* settings = GetPhysics2DSettings())
            {
                const float k = -(1 - weight) * m_GravityScale * m_Mass;
                AddForce(Vector2f(settings->GetGravity().x * k, settings->GetGravity().y * k),
                         kForceMode2DForce);
            }
        const TimeManager* time = GetTimeManagerInstance();
        const float step = time && time->GetFixedDeltaTime() > 0 ? time->GetFixedDeltaTime() : 0.02f;
        if (Transform* transform = TransformOf(*this); transform && m_Body->GetType() != b2_staticBody)
        {
            const Quaternionf rotation = transform->WorldRotation();
            const Quaternionf inverse = Inverse(rotation);
            const Vector3f a = RotateVectorByQuat(inverse, motion.deltaPosition * (1.0f / step));
            const b2Vec2 v = m_Body->GetLinearVelocity();
            const Vector3f c = RotateVectorByQuat(inverse, Vector3f(v.x, v.y, 0));
            const Vector3f local(a.x, weight * c.y + (1 - weight) * a.y, a.z);
            const Vector3f world = RotateVectorByQuat(rotation, local);
            SetVelocity(Vector2f(world.x, world.y));
        }
        MoveRotation(angle * kRadiansToDegrees);
    }
    WakeBody2D(*m_Body);
    motion.didApply = true;
}

template <class TransferFunction>
void Rigidbody2D::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(4);
    transfer.Transfer(m_BodyType, "m_BodyType", kMetaFlagsBodyType);
    transfer.Transfer(m_Simulated, "m_Simulated");
    transfer.Transfer(m_UseFullKinematicContacts, "m_UseFullKinematicContacts");
    transfer.Transfer(m_UseAutoMass, "m_UseAutoMass");
    transfer.Align();
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Transfer(m_Constraints, "m_Constraints", kMetaFlagsConstraints);
    if constexpr (TransferFunction::IsSafeRead())
    {
        if (transfer.VersionAtMost(1))
        {
            bool fixedAngle = (m_Constraints & kFreezeRotation) != 0;
            transfer.Transfer(fixedAngle, "m_FixedAngle");
            m_Constraints = fixedAngle ? m_Constraints | kFreezeRotation
                                       : m_Constraints & ~kFreezeRotation;
        }
        if (transfer.VersionAtMost(3))
        {
            bool kinematic = m_BodyType == kRigidbodyKinematic;
            transfer.Transfer(kinematic, "m_IsKinematic");
            m_BodyType = kinematic ? kRigidbodyKinematic : kRigidbodyDynamic;
        }
    }
}

void Rigidbody2D::TransferWrite(StreamWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}
void Rigidbody2D::TransferRead(StreamReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}
void Rigidbody2D::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferRemapReferences(transfer);
    transfer.Transfer(m_Material, "m_Material");
}
void Rigidbody2D::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    Component::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}
void Rigidbody2D::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    Component::TransferReadSwapped(transfer);
    TransferFields(transfer);
}
void Rigidbody2D::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    Component::TransferSafeRead(transfer);
    TransferFields(transfer);
}
