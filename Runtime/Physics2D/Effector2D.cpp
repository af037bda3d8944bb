#include "Runtime/Physics2D/Effector2D.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/World2D.h"
#include "Runtime/Serialization/BitFieldSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>

TypeRecord Effector2D::s_TypeRecord;

namespace
{
constexpr std::int32_t kAwakeFromLoadBit = 0x4;
constexpr std::int32_t kAwakeAddedBit = 0x10;
constexpr float kUnitRange = 8388607.0f;

b2Body* BodyOfFirstFixture(const Collider2D& collider)
{
    const std::vector<b2Fixture*>& fixtures = collider.GetFixtures();
    return fixtures.empty() ? nullptr : fixtures.front()->GetBody();
}

void SetAwakeUnlessStatic(b2Body& body)
{
    body.SetAwake(body.GetType() != b2_staticBody);
}
} // namespace

float EffectorRandom::Draw()
{
    const std::uint32_t t = m_X ^ (m_X << 11);
    m_X = m_Y;
    m_Y = m_Z;
    m_Z = m_W;
    m_W = m_W ^ (m_W >> 19) ^ t ^ (t >> 8);
    return static_cast<float>(m_W & 0x7FFFFFu) / kUnitRange;
}

void ApplyEffectorDrag(b2Body& body, float drag, float angularDrag, float fixedStep)
{
    if (drag > 0)
        body.SetLinearVelocity((1.0f / (1.0f + drag * fixedStep)) * body.GetLinearVelocity());
    if (angularDrag > 0 && !body.IsFixedRotation())
        body.SetAngularVelocity(body.GetAngularVelocity() / (1.0f + angularDrag * fixedStep));
}

Effector2D::Effector2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_ColliderMask(0xFFFFFFFFu), m_ManagerLink(this)
{
}

Effector2D::~Effector2D()
{
    m_ManagerLink.Unlink();
}

void Effector2D::ResetToDefaults()
{
    Behaviour::ResetToDefaults();
    m_UseColliderMask = true;
    m_ColliderMask = BitField(0xFFFFFFFFu);
}

void Effector2D::ActivateAfterLoad(std::int32_t awakeMode)
{
    Behaviour::ActivateAfterLoad(awakeMode);
    if (awakeMode == 0 || (awakeMode & (kAwakeFromLoadBit | kAwakeAddedBit)) != 0)
        RefreshContacts();
}

void Effector2D::ReleaseBeforeDestroy()
{
    m_ManagerLink.Unlink();
    Behaviour::ReleaseBeforeDestroy();
}

void Effector2D::AddToManager()
{
    if (TracksContacts())
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->AddEffector(*this);
}

void Effector2D::RemoveFromManager()
{
    m_ManagerLink.Unlink();
}

void Effector2D::SetUseColliderMask(bool use)
{
    m_UseColliderMask = use;
    RefreshContacts();
}

void Effector2D::SetColliderMask(std::uint32_t mask)
{
    m_ColliderMask = BitField(mask);
    RefreshContacts();
}

void Effector2D::RefreshContacts()
{
    if (!GetEnabled())
        return;
    GameObject* gameObject = GetGameObject();
    if (!gameObject)
        return;
    std::vector<Collider2D*> served;
    for (std::size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        auto* collider = dynamic_cast<Collider2D*>(gameObject->GetComponentPairAt(i).component);
        if (collider && collider->GetUsedByEffector() && collider->GetEnabled() &&
            !collider->GetFixtures().empty())
            served.push_back(collider);
    }
    if (served.empty())
        return;
    for (Collider2D* collider : served)
        collider->RefilterShapes();
    WakeContactBodies();
}

void Effector2D::WakeContactBodies()
{
    for (const EffectorContact& record : m_Contacts)
        if (record.otherBody)
            SetAwakeUnlessStatic(*record.otherBody);
}

void Effector2D::DisableContact(b2Contact& contact)
{
    contact.SetEnabled(false);
    if (World2D* world = GetWorld2D())
        world->GetSideTables().DisableForLife(contact);
}

bool Effector2D::IsContactDisabled(const b2Contact& contact)
{
    World2D* world = GetWorld2D();
    const ContactSideRecord* side =
        world && world->GetSideTables().AnyDisabledForLife()
            ? world->GetSideTables().FindContact(contact)
            : nullptr;
    return side && side->disabledForLife;
}

b2Vec2 Effector2D::NormalFromEffector(const EffectorContact& record)
{
    b2WorldManifold manifold;
    record.contact->GetWorldManifold(&manifold);
    return record.effectorIsA ? manifold.normal : -manifold.normal;
}

void Effector2D::SortContactsByBody()
{
    std::sort(m_Contacts.begin(), m_Contacts.end(),
              [](const EffectorContact& a, const EffectorContact& b) {
                  if (a.otherBody != b.otherBody)
                      return std::less<const b2Body*>()(a.otherBody, b.otherBody);
                  return std::less<const b2Fixture*>()(a.otherFixture, b.otherFixture);
              });
}

Effector2D* Effector2D::LinkedEffectorOf(const Collider2D& collider)
{
    if (!collider.GetUsedByEffector())
        return nullptr;
    const GameObject* gameObject = collider.GetGameObject();
    return gameObject ? gameObject->QueryComponent<Effector2D>() : nullptr;
}

bool Effector2D::EffectorMaskAllows(const Collider2D& collider, const Collider2D& other)
{
    if (!collider.GetUsedByEffector())
        return true;
    const Effector2D* effector = LinkedEffectorOf(collider);
    if (!effector)
        return false;
    if (!effector->m_UseColliderMask)
        return true;
    if (effector->IgnoresCollider(other))
        return false;
    const GameObject* gameObject = other.GetGameObject();
    const std::uint32_t layer = gameObject ? gameObject->GetLayer() & 31u : 0u;
    return (effector->m_ColliderMask.m_Bits & (1u << layer)) != 0;
}

bool Effector2D::MaskDecides(const Collider2D& a, const Collider2D& b)
{
    const Effector2D* first = LinkedEffectorOf(a);
    const Effector2D* second = LinkedEffectorOf(b);
    return (first && first->m_UseColliderMask) || (second && second->m_UseColliderMask);
}

void Effector2D::Track(b2Contact& contact, bool servedIsA)
{
    b2Fixture* served = servedIsA ? contact.GetFixtureA() : contact.GetFixtureB();
    b2Fixture* other = servedIsA ? contact.GetFixtureB() : contact.GetFixtureA();
    EffectorContact record;
    record.effectorCollider = ColliderOfFixture(*served);
    record.otherCollider = ColliderOfFixture(*other);
    record.effectorBody = BodyOfFirstFixture(*record.effectorCollider);
    record.otherBody = record.otherCollider ? BodyOfFirstFixture(*record.otherCollider) : nullptr;
    record.effectorFixture = served;
    record.otherFixture = other;
    record.effectorChildIndex = servedIsA ? contact.GetChildIndexA() : contact.GetChildIndexB();
    record.otherChildIndex = servedIsA ? contact.GetChildIndexB() : contact.GetChildIndexA();
    record.contact = &contact;
    record.effectorIsA = servedIsA;
    if (TracksContacts())
        m_Contacts.push_back(record);
    if (GetEnabled())
        OnContactBegin(record);
}

void Effector2D::Forget(const b2Contact& contact)
{
    for (std::size_t i = 0; i < m_Contacts.size(); ++i)
        if (m_Contacts[i].contact == &contact)
        {
            m_Contacts[i] = m_Contacts.back();
            m_Contacts.pop_back();
            return;
        }
}

void Effector2D::OnLibraryContactBegin(b2Contact& contact)
{
    for (const bool servedIsA : {true, false})
    {
        const b2Fixture* served = servedIsA ? contact.GetFixtureA() : contact.GetFixtureB();
        const Collider2D* collider = ColliderOfFixture(*served);
        if (Effector2D* effector = collider ? LinkedEffectorOf(*collider) : nullptr)
            effector->Track(contact, servedIsA);
    }
}

void Effector2D::OnLibraryContactEnd(b2Contact& contact)
{
    for (const b2Fixture* fixture : {contact.GetFixtureA(), contact.GetFixtureB()})
    {
        const Collider2D* collider = ColliderOfFixture(*fixture);
        if (Effector2D* effector = collider ? LinkedEffectorOf(*collider) : nullptr)
            effector->Forget(contact);
    }
}

template <class TransferFunction>
void Effector2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_UseColliderMask, "m_UseColliderMask");
    transfer.Align();
    transfer.Transfer(m_ColliderMask, "m_ColliderMask");
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(Effector2D, Behaviour, TransferFields)
