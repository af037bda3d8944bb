#include "Runtime/Physics2D/CollisionListener2D.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Physics2D/Box2DAdditions/RoundedPolygonCollision.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMessages.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <utility>

namespace
{
Rigidbody2D* RigidbodyOfCollider(const Collider2D& collider)
{
    const std::vector<b2Fixture*>& fixtures = collider.GetFixtures();
    if (fixtures.empty())
        return nullptr;
    return reinterpret_cast<Rigidbody2D*>(const_cast<b2Body*>(fixtures.front()->GetBody())->GetUserData().pointer);
}

Vector2f VelocityAt(const b2Body& body, const b2Vec2& point)
{
    const b2Vec2 v = body.GetLinearVelocityFromWorldPoint(point);
    return Vector2f(v.x, v.y);
}

bool RigidbodyAwake(const Rigidbody2D* rigidbody)
{
    if (!rigidbody)
        return false;
    const Physics2DManager* manager = GetPhysics2DManager();
    return !manager || !manager->IsBodySleeping(*rigidbody);
}

void RemoveEndedRecords(Collision2D& pair)
{
    for (std::size_t i = 0; i < pair.records.size();)
    {
        if (!pair.records[i].ended)
        {
            ++i;
            continue;
        }
        pair.records[i] = pair.records.back();
        pair.records.pop_back();
    }
}

void SendToGameObject(GameObject* gameObject, const EngineMessageId& message, MessageData& data)
{
    if (gameObject)
        gameObject->SendMessageToComponents(message, data);
}

GameObject* CountedRigidbodyObject(const Rigidbody2D* rigidbody, const Collider2D* collider)
{
    if (!rigidbody || !collider)
        return nullptr;
    GameObject* owner = rigidbody->GetGameObject();
    return owner != collider->GetGameObject() ? owner : nullptr;
}

const EngineMessageId& MessageFor(bool trigger, std::int32_t state)
{
    if (trigger)
        return state == kContactPairEntered  ? kOnTriggerEnter2D
               : state == kContactPairExited ? kOnTriggerExit2D
                                             : kOnTriggerStay2D;
    return state == kContactPairEntered  ? kOnCollisionEnter2D
           : state == kContactPairExited ? kOnCollisionExit2D
                                         : kOnCollisionStay2D;
}

const EngineMessageId& MessageFor(const Collision2D& report)
{
    return MessageFor(report.trigger, report.state);
}

bool Receives(GameObject* gameObject, const EngineMessageId& message)
{
    return gameObject && gameObject->WillHandleMessage(message);
}

// Whether any of the four game objects a report goes to handles the message: reports nobody
// receives are not copied out.
bool AnyReceiver(const Collision2D& pair, const EngineMessageId& message)
{
    return Receives(pair.firstCollider->GetGameObject(), message) ||
           Receives(pair.secondCollider->GetGameObject(), message) ||
           Receives(CountedRigidbodyObject(pair.firstRigidbody, pair.firstCollider), message) ||
           Receives(CountedRigidbodyObject(pair.secondRigidbody, pair.secondCollider), message);
}

bool AnyReceiverOfReport(const Collision2D& pair)
{
    if (pair.state == kContactPairEnteredAndExited)
        return AnyReceiver(pair, MessageFor(pair.trigger, kContactPairEntered)) ||
               AnyReceiver(pair, MessageFor(pair.trigger, kContactPairExited));
    return AnyReceiver(pair, MessageFor(pair));
}
} // namespace

Collider2D* ColliderOfFixture(const b2Fixture& fixture)
{
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture&>(fixture).GetUserData().pointer);
}

std::size_t CollisionListener2D::PairKeyHash::operator()(const PairKey& key) const
{
    const std::uint32_t first = static_cast<std::uint32_t>(key.first->GetInstanceID());
    const std::uint32_t second = static_cast<std::uint32_t>(key.second->GetInstanceID());
    const std::uint32_t h = first * 4097u + 0x7ED55D16u;
    const std::uint32_t x = (h ^ second) ^ (h >> 19) ^ 0xC761C23Cu;
    const std::uint32_t y = x * 33u + 0x165667B1u;
    return (y + 0xD3A2646Cu) ^ (y << 9);
}

CollisionListener2D::PairKey CollisionListener2D::KeyOf(Collider2D* a, Collider2D* b)
{
    return a->GetInstanceID() <= b->GetInstanceID() ? PairKey{a, b} : PairKey{b, a};
}

Collision2D* CollisionListener2D::Find(b2Contact& contact, bool& firstIsA)
{
    Collider2D* a = ColliderOfFixture(*contact.GetFixtureA());
    Collider2D* b = ColliderOfFixture(*contact.GetFixtureB());
    if (!a || !b)
        return nullptr;
    const PairKey key = KeyOf(a, b);
    firstIsA = key.first == a;
    const auto found = m_Pairs.find(key);
    return found == m_Pairs.end() ? nullptr : &found->second;
}

const Collision2D* CollisionListener2D::FindPair(const Collider2D* a, const Collider2D* b) const
{
    if (!a || !b)
        return nullptr;
    const auto found = m_Pairs.find(KeyOf(const_cast<Collider2D*>(a), const_cast<Collider2D*>(b)));
    return found == m_Pairs.end() ? nullptr : &found->second;
}

ContactRecord* CollisionListener2D::FindRecord(Collision2D& pair, const b2Contact& contact,
                                               bool firstIsA)
{
    const b2Fixture* first = firstIsA ? contact.GetFixtureA() : contact.GetFixtureB();
    const b2Fixture* second = firstIsA ? contact.GetFixtureB() : contact.GetFixtureA();
    const std::int32_t firstChild = firstIsA ? contact.GetChildIndexA() : contact.GetChildIndexB();
    const std::int32_t secondChild =
        firstIsA ? contact.GetChildIndexB() : contact.GetChildIndexA();
    for (ContactRecord& record : pair.records)
        if (record.firstFixture == first && record.secondFixture == second &&
            record.firstChild == firstChild && record.secondChild == secondChild)
            return &record;
    return nullptr;
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    if (World2D* world = GetWorld2D())
        world->GetSideTables().BeginContact(*contact);
    Effector2D::OnLibraryContactBegin(*contact);
    Collider2D* a = ColliderOfFixture(*contact->GetFixtureA());
    Collider2D* b = ColliderOfFixture(*contact->GetFixtureB());
    if (!a || !b)
        return;
    const PairKey key = KeyOf(a, b);
    const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    auto [found, inserted] = m_Pairs.try_emplace(key);
    Collision2D& pair = found->second;
    pair.enabled = contact->IsEnabled();
    pair.trigger = trigger;
    if (inserted)
    {
        pair.records.reserve(4);
        pair.liveContacts = 1;
        pair.state = kContactPairEntered;
        pair.firstCollider = key.first;
        pair.secondCollider = key.second;
        pair.firstRigidbody = RigidbodyOfCollider(*key.first);
        pair.secondRigidbody = RigidbodyOfCollider(*key.second);
        return;
    }
    ++pair.liveContacts;
    if (pair.reset)
        return;
    if (pair.state == kContactPairExited)
        pair.state = kContactPairStaying;
    else if (pair.state == kContactPairEnteredAndExited)
        pair.state = kContactPairEntered;
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    if (World2D* world = GetWorld2D())
        world->GetSideTables().EndContact(*contact);
    Effector2D::OnLibraryContactEnd(*contact);
    contact->SetEnabled(true);
    bool firstIsA = true;
    Collision2D* pair = Find(*contact, firstIsA);
    if (!pair)
        return;
    --pair->liveContacts;
    if (!pair->trigger)
    {
        if (ContactRecord* record = FindRecord(*pair, *contact, firstIsA))
        {
            if (pair->state == kContactPairEntered || pair->state == kContactPairEnteredAndExited)
                record->ended = true;
            else
            {
                *record = pair->records.back();
                pair->records.pop_back();
            }
        }
    }
    if (pair->liveContacts > 0 || pair->reset)
        return;
    if (pair->state == kContactPairStaying)
        pair->state = kContactPairExited;
    else if (pair->state == kContactPairEntered)
        pair->state = kContactPairEnteredAndExited;
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold* oldManifold)
{
    if (World2D* world = GetWorld2D())
        if (world->GetSideTables().AnyDisabledForLife())
            if (const ContactSideRecord* side = world->GetSideTables().FindContact(*contact))
                if (side->disabledForLife)
                    contact->SetEnabled(false);
    b2Manifold ours;
    if (ComputeModuleManifold(*contact, ours))
    {
        // Warm starting keeps the impulses of the points that persist.
        for (int i = 0; i < ours.pointCount; ++i)
        {
            ours.points[i].normalImpulse = 0;
            ours.points[i].tangentImpulse = 0;
            for (int j = 0; oldManifold && j < oldManifold->pointCount; ++j)
                if (oldManifold->points[j].id.key == ours.points[i].id.key)
                {
                    ours.points[i].normalImpulse = oldManifold->points[j].normalImpulse;
                    ours.points[i].tangentImpulse = oldManifold->points[j].tangentImpulse;
                }
        }
        *contact->GetManifold() = ours;
        if (ours.pointCount == 0)
            contact->SetEnabled(false);
    }
    bool firstIsA = true;
    Collision2D* pair = Find(*contact, firstIsA);
    if (!pair)
        return;
    ContactRecord* record = FindRecord(*pair, *contact, firstIsA);
    if (!record)
    {
        pair->records.emplace_back();
        record = &pair->records.back();
        record->firstFixture = firstIsA ? contact->GetFixtureA() : contact->GetFixtureB();
        record->secondFixture = firstIsA ? contact->GetFixtureB() : contact->GetFixtureA();
        record->firstChild = firstIsA ? contact->GetChildIndexA() : contact->GetChildIndexB();
        record->secondChild = firstIsA ? contact->GetChildIndexB() : contact->GetChildIndexA();
    }
    pair->enabled = contact->IsEnabled();
    record->enabled = pair->enabled;
    b2WorldManifold world;
    contact->GetWorldManifold(&world);
    // The library's normal points from shape A to shape B; ours from the second to the first.
    const float sign = firstIsA ? -1.0f : 1.0f;
    record->normal = Vector2f(world.normal.x * sign, world.normal.y * sign);
    record->pointCount = contact->GetManifold()->pointCount;
    const b2Body& firstBody = *record->firstFixture->GetBody();
    const b2Body& secondBody = *record->secondFixture->GetBody();
    for (int i = 0; i < record->pointCount; ++i)
    {
        record->points[i] = Vector2f(world.points[i].x, world.points[i].y);
        record->separations[i] = world.separations[i];
        const Vector2f first = VelocityAt(firstBody, world.points[i]);
        const Vector2f second = VelocityAt(secondBody, world.points[i]);
        record->relativeVelocities[i] = Vector2f(second.x - first.x, second.y - first.y);
    }
}

void CollisionListener2D::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse)
{
    bool firstIsA = true;
    Collision2D* pair = Find(*contact, firstIsA);
    ContactRecord* record = pair ? FindRecord(*pair, *contact, firstIsA) : nullptr;
    if (!record)
        return;
    for (int i = 0; i < record->pointCount && i < impulse->count; ++i)
    {
        record->normalImpulses[i] = impulse->normalImpulses[i];
        record->tangentImpulses[i] = impulse->tangentImpulses[i];
    }
}

void CollisionListener2D::ReportContacts(const Collider2D* collider, bool dispatch)
{
    std::vector<Collision2D> reports;
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();)
    {
        Collision2D& pair = it->second;
        if (collider && pair.firstCollider != collider && pair.secondCollider != collider)
        {
            ++it;
            continue;
        }
        if (pair.reset)
        {
            pair.reset = false;
            if (pair.liveContacts <= 0)
                pair.state = kContactPairExited;
        }
        const bool awake = RigidbodyAwake(pair.firstRigidbody) ||
                           RigidbodyAwake(pair.secondRigidbody) ||
                           (pair.firstRigidbody && !pair.firstRigidbody->GetBody()) ||
                           (pair.secondRigidbody && !pair.secondRigidbody->GetBody());
        const bool queued =
            dispatch && (pair.state != kContactPairStaying || awake) && AnyReceiverOfReport(pair);
        if (queued)
            reports.push_back(pair);
        if (static_cast<std::int32_t>(pair.records.size()) != pair.liveContacts)
            RemoveEndedRecords(pair);
        if (pair.state == kContactPairEnteredAndExited)
        {
            if (queued)
            {
                reports.back().state = kContactPairEntered;
                Collision2D exit = reports.back();
                exit.state = kContactPairExited;
                exit.records.clear();
                reports.push_back(std::move(exit));
            }
            it = m_Pairs.erase(it);
            continue;
        }
        if (pair.state == kContactPairExited)
        {
            it = m_Pairs.erase(it);
            continue;
        }
        if (pair.state == kContactPairEntered)
            pair.state = kContactPairStaying;
        ++it;
    }
    if (dispatch && !reports.empty())
        DispatchReports(reports);
}

void CollisionListener2D::DispatchReports(std::vector<Collision2D>& reports)
{
    const std::uint32_t previous = SetImmediateDestroyBlocked(IsImmediateDestroyBlocked() | 1u);
    for (Collision2D& report : reports)
    {
        if (report.state == kContactPairNone)
            continue;
        const EngineMessageId& message = MessageFor(report);
        GameObject* firstObject = report.firstCollider->GetGameObject();
        GameObject* secondObject = report.secondCollider->GetGameObject();
        GameObject* firstBodyObject =
            CountedRigidbodyObject(report.firstRigidbody, report.firstCollider);
        GameObject* secondBodyObject =
            CountedRigidbodyObject(report.secondRigidbody, report.secondCollider);
        MessageData data;
        if (report.trigger)
        {
            data.SetData(report.secondCollider, &Collider2D::s_TypeRecord);
            SendToGameObject(firstObject, message, data);
            SendToGameObject(firstBodyObject, message, data);
            data.SetData(report.firstCollider, &Collider2D::s_TypeRecord);
            SendToGameObject(secondObject, message, data);
            SendToGameObject(secondBodyObject, message, data);
            continue;
        }
        data.SetData(&report, &MessageParameterTypes::Collision2D);
        report.receiver = report.firstCollider;
        SendToGameObject(firstObject, message, data);
        SendToGameObject(firstBodyObject, message, data);
        report.receiver = report.secondCollider;
        SendToGameObject(secondObject, message, data);
        SendToGameObject(secondBodyObject, message, data);
    }
    SetImmediateDestroyBlocked(previous);
}

void CollisionListener2D::RemoveColliderPairs(const Collider2D* collider)
{
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();)
        it = it->second.firstCollider == collider || it->second.secondCollider == collider
                 ? m_Pairs.erase(it)
                 : ++it;
}

void CollisionListener2D::ResetColliderPairs(const Collider2D* collider)
{
    for (auto& [key, pair] : m_Pairs)
        if (pair.firstCollider == collider || pair.secondCollider == collider)
        {
            pair.reset = true;
            pair.state = kContactPairStaying;
        }
}
