#include "Runtime/Physics2D/PlatformEffector2D.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DClamping.h"
#include "Runtime/Physics2D/World2D.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

TypeRecord PlatformEffector2D::s_TypeRecord;

namespace
{
constexpr float kArcDegreesToRadians = 0.017453292f;
constexpr float kMaxAngle = 359.9999f;
constexpr float kFloatEpsilon = 1.1920929e-7f;
constexpr float kArcTolerance = 0.000001f;

float RepairArc(float degrees, float most)
{
    if (!std::isfinite(degrees) || degrees < 0)
        return 0;
    return std::min(degrees, most);
}
} // namespace

PlatformEffector2D::PlatformEffector2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Effector2D(label, mode)
{
}

void PlatformEffector2D::InitializeClass()
{
    RegisterRenamedField("PlatformEffector2D", "m_OneWay", "m_UseOneWay");
    RegisterRenamedField("PlatformEffector2D", "m_SideFriction", "m_UseSideFriction");
    RegisterRenamedField("PlatformEffector2D", "m_SideBounce", "m_UseSideBounce");
    RegisterRenamedField("PlatformEffector2D", "m_SideAngleVariance", "m_SideArc");
}

void PlatformEffector2D::ResetToDefaults()
{
    Effector2D::ResetToDefaults();
    m_UseOneWay = true;
    m_UseOneWayGrouping = false;
    m_UseSideFriction = false;
    m_UseSideBounce = false;
    m_SurfaceArc = 180;
    m_SideArc = 1;
    m_RotationalOffset = 0;
}

void PlatformEffector2D::CheckConsistency()
{
    Effector2D::CheckConsistency();
    m_SurfaceArc = RepairArc(m_SurfaceArc, 360);
    m_SideArc = RepairArc(m_SideArc, 180);
    m_RotationalOffset = ClampFinite(m_RotationalOffset, -kMaxAngle, kMaxAngle, 0);
}

void PlatformEffector2D::OnContactBegin(const EffectorContact& record)
{
    ApplyOneWay(record);
}

bool PlatformEffector2D::JoinDisabledGroup(const EffectorContact& record)
{
    if (!record.otherBody)
        return false;
    for (b2ContactEdge* edge = record.otherBody->GetContactList(); edge; edge = edge->next)
    {
        if (!IsContactDisabled(*edge->contact))
            continue;
        for (const b2Fixture* fixture :
             {edge->contact->GetFixtureA(), edge->contact->GetFixtureB()})
        {
            const Collider2D* collider = ColliderOfFixture(*fixture);
            if (collider && LinkedEffectorOf(*collider) == this)
            {
                DisableContact(*record.contact);
                return true;
            }
        }
    }
    return false;
}

void PlatformEffector2D::ApplyOneWay(const EffectorContact& record)
{
    b2Contact& contact = *record.contact;
    if (!m_UseOneWay && m_UseSideFriction && m_UseSideBounce)
        return;
    if (m_UseOneWayGrouping && JoinDisabledGroup(record))
        return;
    if (IsContactDisabled(contact))
        return;
    if (m_UseOneWay && m_SurfaceArc < kFloatEpsilon)
    {
        DisableContact(contact);
        return;
    }
    const float offset = m_RotationalOffset * kArcDegreesToRadians;
    Vector3f up(-std::sin(offset), std::cos(offset), 0);
    const GameObject* gameObject = record.effectorCollider->GetGameObject();
    if (const auto* transform =
            gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr)
        up = transform->TransformVectorToWorld(up);
    const float length = std::sqrt(up.x * up.x + up.y * up.y);
    if (length < kFloatEpsilon)
        return;
    const b2Vec2 u(up.x / length, up.y / length);
    const b2Vec2 n = NormalFromEffector(record);
    if (m_UseOneWay)
    {
        const float t = b2Dot(u, n);
        const float limit = std::cos(m_SurfaceArc * 0.5f * kArcDegreesToRadians);
        if (t < limit && std::fabs(t - limit) > kArcTolerance)
        {
            DisableContact(contact);
            return;
        }
    }
    if (m_UseSideFriction && m_UseSideBounce)
        return;
    const float s = u.y * n.x - u.x * n.y;
    const float side = std::cos(m_SideArc * 0.5f * kArcDegreesToRadians);
    const b2Fixture& a = *contact.GetFixtureA();
    const b2Fixture& b = *contact.GetFixtureB();
    if (s < -side || s > side)
    {
        if (!m_UseSideFriction)
            contact.SetFriction(0);
        if (!m_UseSideBounce)
            contact.SetRestitution(0);
        return;
    }
    contact.SetFriction(std::sqrt(a.GetFriction() * b.GetFriction()));
    contact.SetRestitution(std::max(a.GetRestitution(), b.GetRestitution()));
}

void PlatformEffector2D::RefreshContacts()
{
    WakeContactBodies();
    if (World2D* world = GetWorld2D(); world && !world->IsLocked())
    {
        std::vector<b2Contact*> contacts;
        for (const EffectorContact& record : GetContacts())
            contacts.push_back(record.contact);
        // A contact between two colliders this effector serves is tracked twice.
        std::sort(contacts.begin(), contacts.end());
        contacts.erase(std::unique(contacts.begin(), contacts.end()), contacts.end());
        auto& manager = const_cast<b2ContactManager&>(world->GetWorld()->GetContactManager());
        for (b2Contact* contact : contacts)
            manager.Destroy(contact);
    }
    Effector2D::RefreshContacts();
}

template <class TransferFunction>
void PlatformEffector2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_RotationalOffset, "m_RotationalOffset");
    transfer.Transfer(m_UseOneWay, "m_UseOneWay");
    transfer.Transfer(m_UseOneWayGrouping, "m_UseOneWayGrouping");
    transfer.Align();
    transfer.Transfer(m_SurfaceArc, "m_SurfaceArc");
    transfer.Transfer(m_UseSideFriction, "m_UseSideFriction");
    transfer.Transfer(m_UseSideBounce, "m_UseSideBounce");
    transfer.Align();
    transfer.Transfer(m_SideArc, "m_SideArc");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(PlatformEffector2D, Effector2D, TransferFields)
