#include "Runtime/Physics2D/Collider2D.h"

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Physics2D/Box2DAdditions/CapsuleShape.h"
#include "Runtime/Physics2D/Box2DAdditions/Physics2DTuning.h"
#include "Runtime/Physics2D/CompositeCollider2D.h"
#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMessages.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World2D.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>
#include <box2d/b2_world.h>

#include <cmath>

TypeRecord Collider2D::s_TypeRecord;

namespace
{
constexpr float kOffsetTolerance = 1e-10f;
constexpr float kScaleTolerance = 1e-10f;
constexpr float kMatrixTolerance = 0.00001f;
constexpr float kDefaultFriction = 0.4f;
constexpr std::uint32_t kMetaFlagsUsedByComposite = 0x800000;
constexpr int kMaxParentWalk = 1 << 16;

Transform* TransformOf(const Velta::Component& component)
{
    GameObject* gameObject = component.GetGameObject();
    return gameObject ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

Quaternionf RotationAboutZ(float radians)
{
    return Quaternionf(0, 0, std::sin(radians * 0.5f), std::cos(radians * 0.5f));
}

// A rigidbody qualifies to carry a collider's shapes when it is active and has a body.
bool Qualifies(const Rigidbody2D* body, const Rigidbody2D* skip)
{
    return body && body != skip && body->GetBody() && body->GetGameObject() &&
           body->GetGameObject()->IsActiveInHierarchy();
}

Rigidbody2D* RigidbodyOn(const Transform& transform)
{
    GameObject* gameObject = transform.GetGameObject();
    return gameObject ? gameObject->QueryComponent<Rigidbody2D>() : nullptr;
}

Rigidbody2D* OwnerOfBody(const b2Body* body)
{
    return body ? reinterpret_cast<Rigidbody2D*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}

Vector3f ScaleOfRigidbody(const Rigidbody2D* rigidbody)
{
    const Transform* transform = rigidbody ? TransformOf(*rigidbody) : nullptr;
    return transform ? transform->LocalScale() : Vector3f(1, 1, 1);
}

void HandleTransformChanged(Object* receiver, std::int32_t, MessageData& data)
{
    static_cast<Collider2D*>(receiver)->OnTransformChanged(data.GetData<std::int32_t>());
}

void HandleLayersChanged(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<Collider2D*>(receiver)->RefilterShapes();
}

void HandleCompositeAdded(Object* receiver, std::int32_t, MessageData& data)
{
    if (auto* composite = data.GetData<CompositeCollider2D*>())
        static_cast<Collider2D*>(receiver)->OnCompositeColliderAdded(*composite);
}

void HandleCompositeRemoved(Object* receiver, std::int32_t, MessageData& data)
{
    if (auto* composite = data.GetData<CompositeCollider2D*>())
        static_cast<Collider2D*>(receiver)->OnCompositeColliderRemoved(*composite);
}

void HandleSetPolygon2D(Object* receiver, std::int32_t, MessageData& data)
{
    if (const auto* paths = data.GetData<const Polygon2D*>())
        static_cast<Collider2D*>(receiver)->OnSetPolygon2D(*paths);
}

bool IsComposite(const Collider2D& collider)
{
    return dynamic_cast<const CompositeCollider2D*>(&collider) != nullptr;
}
} // namespace

Vector2f MapPoint2D(const Matrix4x4f& m, const Vector2f& p)
{
    return Vector2f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3),
                    m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3));
}

Collider2D::Collider2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_BodyScale(0, 0, 0)
{
    m_ShapeTransform.SetIdentity();
}

Collider2D::~Collider2D() = default;

void Collider2D::InitializeClass()
{
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    registry.RegisterHandler(s_TypeRecord, kOnTransformChanged, &HandleTransformChanged,
                             &MessageParameterTypes::Int);
    registry.RegisterHandler(s_TypeRecord, kOnLayersChanged, &HandleLayersChanged, nullptr);
    registry.RegisterHandler(s_TypeRecord, kOnSetPolygon2D, &HandleSetPolygon2D,
                             &MessageParameterTypes::Polygon2D);
    registry.RegisterHandler(s_TypeRecord, kOnCompositeColliderAdded, &HandleCompositeAdded,
                             &CompositeCollider2D::s_TypeRecord);
    registry.RegisterHandler(s_TypeRecord, kOnCompositeColliderRemoved, &HandleCompositeRemoved,
                             &CompositeCollider2D::s_TypeRecord);
}

void Collider2D::ResetToDefaults()
{
    Behaviour::ResetToDefaults();
    m_Density = 1;
    m_Material = PPtr<PhysicsMaterial2D>();
    m_Offset = Vector2f();
    m_IsTrigger = false;
    m_UsedByEffector = false;
    m_UsedByComposite = false;
}

void Collider2D::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_Density = ClampFinite(m_Density, 0, kPhysics2DMagnitudeLimit, 1);
    m_Offset = FiniteOr(m_Offset, Vector2f());
    if (CompositeMode() == 0)
        m_UsedByComposite = false;
}

bool Collider2D::IsActiveAndEnabled() const
{
    const GameObject* gameObject = GetGameObject();
    return gameObject && gameObject->IsActiveInHierarchy() && GetEnabled();
}

Vector2f Collider2D::LossyScale2D() const
{
    const Transform* transform = TransformOf(*this);
    const Vector3f scale = transform ? transform->LossyWorldScale() : Vector3f(1, 1, 1);
    return Vector2f(scale.x, scale.y);
}

void Collider2D::ActivateAfterLoad(std::int32_t awakeMode)
{
    Behaviour::ActivateAfterLoad(awakeMode);
    const GameObject* gameObject = GetGameObject();
    if (gameObject && gameObject->IsActiveInHierarchy())
        SetCachedComposite(FindCompositeCollider(nullptr));
    if (!IsActiveAndEnabled())
        return;
    const bool inComposite = IsInComposite();
    if ((awakeMode & (0x4 | 0x8)) || ((awakeMode & (0x1 | 0x2)) && !inComposite))
    {
        if (!m_Fixtures.empty())
            DestroyShapes(kDestroyForRecreation, true);
        CreateAllShapes(nullptr);
    }
    else if (awakeMode & (0x1 | 0x2))
    {
        const CompositeCollider2D* composite = GetCachedComposite();
        const std::vector<b2Fixture*>& fixtures = composite->GetFixtures();
        m_BodyScale = ScaleOfRigidbody(fixtures.empty() ? nullptr : OwnerOfBody(fixtures.front()->GetBody()));
    }
    else if (awakeMode == 0 || (awakeMode & 0x10))
        Recreate(nullptr);
}

void Collider2D::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    Behaviour::SetEnabled(enabled);
    const GameObject* gameObject = GetGameObject();
    if (enabled && gameObject && gameObject->IsActiveInHierarchy())
        CreateAllShapes(nullptr);
    else if (!enabled)
        DestroyShapes(kDestroyForDisabling, true);
}

void Collider2D::Deactivate(std::int32_t kind)
{
    DestroyShapes(kDestroyForDeactivation, kind != 2);
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveIgnoredPairs(this);
    Behaviour::Deactivate(kind);
}

void Collider2D::FindBodyAndShapeTransform(b2Body*& body, Matrix4x4f& shapeTransform,
                                           const Rigidbody2D* skip) const
{
    World2D* world = GetWorld2D();
    body = world ? world->GetGroundBody() : nullptr;
    const Transform* transform = TransformOf(*this);
    if (!transform)
    {
        shapeTransform.SetIdentity();
        return;
    }
    const Matrix4x4f local = transform->LocalToWorldMatrix();
    if (Rigidbody2D* own = RigidbodyOn(*transform); Qualifies(own, skip))
    {
        body = own->GetBody();
        if (IsComposite(*this))
        {
            shapeTransform.SetIdentity();
            return;
        }
        Matrix4x4f withoutTranslation = local;
        withoutTranslation.SetPosition(Vector3f(0, 0, 0));
        Matrix4x4f unturn;
        unturn.SetTR(Vector3f(0, 0, 0),
                     RotationAboutZ(-ZAngleOfRotation(transform->WorldRotation())));
        shapeTransform = unturn * withoutTranslation;
        return;
    }
    int depth = 0;
    for (const Transform* parent = transform->GetParent(); parent && depth < kMaxParentWalk;
         parent = parent->GetParent(), ++depth)
    {
        Rigidbody2D* candidate = RigidbodyOn(*parent);
        if (!Qualifies(candidate, skip))
            continue;
        body = candidate->GetBody();
        Matrix4x4f inversePose;
        inversePose.SetTRInverse(parent->WorldPosition(),
                                 RotationAboutZ(ZAngleOfRotation(parent->WorldRotation())));
        shapeTransform = inversePose * local;
        return;
    }
    shapeTransform = local;
}

Rigidbody2D* Collider2D::GetAttachedRigidbody(bool search) const
{
    if (!m_Fixtures.empty())
        if (Rigidbody2D* owner = OwnerOfBody(m_Fixtures.front()->GetBody()))
            return owner;
    if (!search)
        return nullptr;
    const Transform* transform = TransformOf(*this);
    for (int depth = 0; transform && depth < kMaxParentWalk;
         transform = transform->GetParent(), ++depth)
        if (Rigidbody2D* body = RigidbodyOn(*transform))
            return body;
    return nullptr;
}

void Collider2D::GetFrictionAndBounciness(float& friction, float& bounciness) const
{
    const PhysicsMaterial2D* material = m_Material.Get();
    if (!material)
        if (const Rigidbody2D* body = GetAttachedRigidbody(true))
            material = body->GetMaterial();
    if (!material)
        if (const Physics2DSettings* settings = GetPhysics2DSettings())
            material = settings->GetDefaultMaterial();
    friction = material ? material->GetFriction() : kDefaultFriction;
    bounciness = material ? material->GetBounciness() : 0.0f;
}

void Collider2D::UpdateFixtureMaterial()
{
    float friction = 0;
    float bounciness = 0;
    GetFrictionAndBounciness(friction, bounciness);
    for (b2Fixture* fixture : m_Fixtures)
    {
        fixture->SetFriction(friction);
        fixture->SetRestitution(bounciness);
    }
}

bool Collider2D::CreateAllShapes(Rigidbody2D* hint)
{
    World2D* world = GetWorld2D();
    if (!world || !IsActiveAndEnabled())
        return false;
    if (world->IsLocked())
    {
        const std::int32_t id = GetInstanceID();
        world->RunWhenUnlocked([id] {
            if (auto* collider = dynamic_cast<Collider2D*>(InstanceIdToObject(id)))
                collider->Recreate(nullptr);
        });
        return false;
    }
    b2Body* body = nullptr;
    Matrix4x4f shapeTransform;
    FindBodyAndShapeTransform(body, shapeTransform, hint);
    if (!body)
        return false;
    Rigidbody2D* rigidbody = OwnerOfBody(body);
    if (hint)
        SetCachedComposite(FindCompositeCollider(rigidbody));
    CompositeCollider2D* composite = JoinedComposite();
    ShapeList2D shapes;
    if (composite && CompositeMode() == 2)
    {
        ClippingPaths2D paths;
        const bool made = GetCompositePaths(paths, shapeTransform);
        composite->ReceiveMemberPaths(*this, paths);
        if (!made)
            return false;
    }
    else
    {
        const bool made = CreateShapes(shapes, shapeTransform) && !shapes.empty();
        if (composite)
            composite->ReceiveMemberShapes(*this, shapes);
        if (!made)
            return false;
        if (!composite)
            CreateFixtures(*body, rigidbody, shapes);
    }
    m_ShapeTransform = shapeTransform;
    m_BodyScale = ScaleOfRigidbody(rigidbody);
    return true;
}

void Collider2D::CreateFixtures(b2Body& body, Rigidbody2D* rigidbody, const ShapeList2D& shapes)
{
    FixtureSideTables& tables = GetWorld2D()->GetSideTables();
    float friction = 0;
    float bounciness = 0;
    GetFrictionAndBounciness(friction, bounciness);
    const bool automaticMass = rigidbody && rigidbody->GetUseAutoMass() &&
                               rigidbody->GetBodyType() == kRigidbodyDynamic;
    const float density = automaticMass ? m_Density : 1.0f;
    m_Fixtures.reserve(m_Fixtures.size() + shapes.size());
    for (const std::unique_ptr<b2Shape>& shape : shapes)
    {
        b2FixtureDef definition;
        definition.shape = shape.get();
        definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
        definition.friction = friction;
        definition.restitution = bounciness;
        definition.restitutionThreshold = GetPhysics2DTuning().velocityThreshold;
        // The library never computes a mass: the module does, from the density kept aside.
        definition.density = 0;
        definition.isSensor = m_IsTrigger;
        definition.filter.categoryBits = 1;
        definition.filter.maskBits = 0xFFFF;
        definition.filter.groupIndex = 0;
        b2Fixture* fixture = body.CreateFixture(&definition);
        tables.SetDensity(fixture, density);
        m_Fixtures.push_back(fixture);
    }
    if (rigidbody)
        rigidbody->ResetMassData();
}

void Collider2D::DestroyShapes(std::int32_t mode, bool report)
{
    World2D* world = GetWorld2D();
    if (!world)
        return;
    if (world->IsLocked())
    {
        // The library refuses fixture changes inside its step; the change follows it.
        const std::int32_t id = GetInstanceID();
        world->RunWhenUnlocked([id, mode, report] {
            if (auto* collider = dynamic_cast<Collider2D*>(InstanceIdToObject(id)))
                collider->DestroyShapes(mode, report);
        });
        return;
    }
    if (!m_Fixtures.empty())
    {
        if (mode == kDestroyForRecreation)
            world->GetListener().ResetColliderPairs(this);
        b2Body* body = m_Fixtures.front()->GetBody();
        for (b2Fixture* fixture : m_Fixtures)
        {
            world->GetSideTables().ForgetFixture(fixture);
            fixture->GetBody()->DestroyFixture(fixture);
        }
        m_Fixtures.clear();
        if (Rigidbody2D* owner = OwnerOfBody(body))
            owner->ResetMassData();
    }
    m_ShapeTransform.SetIdentity();
    if (mode == kDestroyForRecreation)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    if (settings && settings->GetCallbacksOnDisable())
        world->GetListener().ReportContacts(this, report);
    else if (mode != kDestroyForDisabling)
        world->GetListener().RemoveColliderPairs(this);
    LeaveCachedComposite();
    if (mode == kDestroyForDeactivation)
        m_CompositeId = 0;
}

void Collider2D::Recreate(Rigidbody2D* previous)
{
    World2D* world = GetWorld2D();
    if (world && world->IsLocked())
    {
        const std::int32_t id = GetInstanceID();
        world->RunWhenUnlocked([id] {
            if (auto* collider = dynamic_cast<Collider2D*>(InstanceIdToObject(id)))
                collider->RecreateNow(nullptr);
        });
        return;
    }
    RecreateNow(previous);
}

void Collider2D::RecreateNow(Rigidbody2D* previous)
{
    const std::int32_t mode = previous ? kDestroyForNewRigidbody : kDestroyForRecreation;
    if (IsInComposite())
    {
        // The member's removal and hand-over below rebuild the composite once, not twice.
        CompositeCollider2D* composite = GetCachedComposite();
        composite->SetRebuildSuspended(true);
        DestroyShapes(mode, true);
        composite->SetRebuildSuspended(false);
    }
    else
    {
        WakeTouchingBodies();
        DestroyShapes(mode, true);
    }
    if (!m_UsedByComposite)
        LeaveCachedComposite();
    if (IsActiveAndEnabled())
        CreateAllShapes(previous);
    if (!m_Fixtures.empty())
        if (Rigidbody2D* owner = OwnerOfBody(m_Fixtures.front()->GetBody()))
            owner->SetAsleep(false);
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    if (!IsFinite2D(offset))
        return;
    const float dx = offset.x - m_Offset.x;
    const float dy = offset.y - m_Offset.y;
    if (dx * dx + dy * dy <= kOffsetTolerance)
        return;
    m_Offset = offset;
    Recreate(nullptr);
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    Recreate(nullptr);
}

void Collider2D::SetDensity(float density)
{
    if (!std::isfinite(density))
        return;
    m_Density = std::clamp(density, 0.0f, kPhysics2DMagnitudeLimit);
    Recreate(nullptr);
}

PhysicsMaterial2D* Collider2D::GetMaterial() const
{
    return m_Material.Get();
}

void Collider2D::SetMaterial(PhysicsMaterial2D* material)
{
    m_Material = PPtr<PhysicsMaterial2D>(material);
    UpdateFixtureMaterial();
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    for (const b2Fixture* fixture : m_Fixtures)
        if (ShapeTestPoint(*fixture->GetShape(), fixture->GetBody()->GetTransform(),
                           b2Vec2(point.x, point.y)))
            return true;
    return false;
}

void Collider2D::SetUsedByEffector(bool used)
{
    if (m_UsedByEffector == used)
        return;
    m_UsedByEffector = used;
    RefilterShapes();
}

void Collider2D::RefilterShapes()
{
    if (GetWorld2D() && GetWorld2D()->IsLocked())
        return;
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
    if (!m_Fixtures.empty())
        WakeBody2D(*m_Fixtures.front()->GetBody());
}

void Collider2D::WakeTouchingBodies()
{
    if (m_Fixtures.empty())
        return;
    World2D* world = GetWorld2D();
    for (b2ContactEdge* edge = m_Fixtures.front()->GetBody()->GetContactList(); edge;
         edge = edge->next)
    {
        const ContactSideRecord* side = world ? world->GetSideTables().FindContact(*edge->contact)
                                              : nullptr;
        if (side && side->disabledForLife)
            continue;
        WakeBody2D(*edge->contact->GetFixtureA()->GetBody());
        WakeBody2D(*edge->contact->GetFixtureB()->GetBody());
    }
}

void Collider2D::ReattachToRigidbody(Rigidbody2D& rigidbody)
{
    LeaveCachedComposite();
    SetCachedComposite(FindCompositeCollider(&rigidbody));
    if (GetEnabled())
        Recreate(nullptr);
}

void Collider2D::SetUsedByComposite(bool used)
{
    if (CompositeMode() == 0 || used == m_UsedByComposite)
        return;
    m_UsedByComposite = used;
    if (used && !GetCachedComposite())
        SetCachedComposite(FindCompositeCollider(nullptr));
    Recreate(nullptr);
}

CompositeCollider2D* Collider2D::FindCompositeCollider(Rigidbody2D* rigidbody) const
{
    if (CompositeMode() == 0 || IsComposite(*this))
        return nullptr;
    Rigidbody2D* owner = rigidbody ? rigidbody : GetAttachedRigidbody(true);
    GameObject* gameObject = owner ? owner->GetGameObject() : nullptr;
    return gameObject ? gameObject->QueryComponent<CompositeCollider2D>() : nullptr;
}

CompositeCollider2D* Collider2D::GetCachedComposite() const
{
    return m_CompositeId ? dynamic_cast<CompositeCollider2D*>(InstanceIdToObject(m_CompositeId))
                         : nullptr;
}

void Collider2D::SetCachedComposite(CompositeCollider2D* composite)
{
    m_CompositeId = composite ? composite->GetInstanceID() : 0;
}

CompositeCollider2D* Collider2D::JoinedComposite() const
{
    if (!m_UsedByComposite || CompositeMode() == 0)
        return nullptr;
    return GetCachedComposite();
}

bool Collider2D::IsInComposite() const
{
    const CompositeCollider2D* composite = JoinedComposite();
    return composite && composite->HasSubCollider(*this);
}

void Collider2D::LeaveCachedComposite()
{
    if (CompositeCollider2D* composite = GetCachedComposite(); composite && composite->HasSubCollider(*this))
        composite->RemoveSubCollider(*this);
}

void Collider2D::OnCompositeColliderAdded(CompositeCollider2D& composite)
{
    if (IsComposite(*this) || GetAttachedRigidbody(true) != composite.GetAttachedRigidbody(true) ||
        GetCachedComposite() == &composite)
        return;
    if (!m_UsedByComposite)
    {
        SetCachedComposite(&composite);
        return;
    }
    DestroyShapes(kDestroyForRecreation, true);
    SetCachedComposite(&composite);
    if (IsActiveAndEnabled())
        CreateAllShapes(nullptr);
}

void Collider2D::OnCompositeColliderRemoved(CompositeCollider2D& composite)
{
    if (IsComposite(*this) || GetAttachedRigidbody(true) != composite.GetAttachedRigidbody(true))
        return;
    if (!m_UsedByComposite)
    {
        SetCachedComposite(nullptr);
        return;
    }
    DestroyShapes(kDestroyForRecreation, true);
    SetCachedComposite(nullptr);
    if (IsActiveAndEnabled())
        CreateAllShapes(nullptr);
}

void Collider2D::OnTransformChanged(std::int32_t flags)
{
    const Physics2DManager* manager = GetPhysics2DManager();
    if (!IsAddedToManager() || (manager && !manager->GetTransformMessagesEnabled()))
        return;
    if (flags & Transform::kParentChanged)
    {
        CompositeCollider2D* composite = GetCachedComposite();
        const bool wasInComposite = IsInComposite();
        const std::vector<b2Fixture*>& fixtures =
            JoinedComposite() ? composite->GetFixtures() : m_Fixtures;
        Rigidbody2D* old = fixtures.empty() ? nullptr : OwnerOfBody(fixtures.front()->GetBody());
        Rigidbody2D* now = Rigidbody2D::FindAttachedRigidbody(GetGameObject(), nullptr);
        if (wasInComposite || old != now)
        {
            LeaveCachedComposite();
            SetCachedComposite(FindCompositeCollider(now));
            Recreate(old != now ? old : nullptr);
        }
        return;
    }
    b2Body* body = nullptr;
    Matrix4x4f shapeTransform;
    FindBodyAndShapeTransform(body, shapeTransform, nullptr);
    const Vector3f scale = ScaleOfRigidbody(OwnerOfBody(body));
    const Vector3f d = scale - m_BodyScale;
    const bool unchanged = d.x * d.x + d.y * d.y + d.z * d.z <= kScaleTolerance &&
                           shapeTransform.CompareApproximately(m_ShapeTransform, kMatrixTolerance);
    if (unchanged)
        return;
    if (flags & (Transform::kScaleChanged | Transform::kPositionChanged | Transform::kRotationChanged))
        Recreate(nullptr);
}

template <class TransferFunction>
void Collider2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Transfer(m_UsedByComposite, "m_UsedByComposite", kMetaFlagsUsedByComposite);
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset");
}

void Collider2D::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}
void Collider2D::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}
void Collider2D::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferRemapReferences(transfer);
    transfer.Transfer(m_Material, "m_Material");
}
void Collider2D::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    Behaviour::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}
void Collider2D::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    Behaviour::TransferReadSwapped(transfer);
    TransferFields(transfer);
}
void Collider2D::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    Behaviour::TransferSafeRead(transfer);
    TransferFields(transfer);
}
