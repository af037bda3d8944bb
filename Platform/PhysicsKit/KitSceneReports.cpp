#include "Platform/PhysicsKit/KitBullet.h"
#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitSceneWorld.h"
#include "Platform/PhysicsKit/KitShape.h"

#include <algorithm>
#include <cstring>

namespace Velta::Kit
{
unsigned KitContactPair::extractContacts(KitContactPairPoint* buffer, unsigned capacity) const
{
    const unsigned count = std::min<unsigned>(capacity, contactCount);
    if (count && points)
        std::memcpy(buffer, points, count * sizeof(KitContactPairPoint));
    return count;
}

namespace
{
KitVec3 VelocityBeforeSolve(KitRigidActor* actor)
{
    return actor && actor->isDynamic() ? static_cast<KitRigidDynamic*>(actor)->velocityBeforeStep()
                                       : KitVec3{};
}
} // namespace

// Walks Bullet's manifolds after a step: pairs seen for the first time are found, pairs seen
// again persist, and remembered pairs missing from this step are lost.
void KitScene::collectReports()
{
    ++m_StepIndex;
    m_PendingContacts.clear();
    m_PendingPoints.clear();
    m_PendingTriggers.clear();
    btDispatcher& dispatcher = m_World->dispatcher;
    const int manifoldCount = dispatcher.getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i)
    {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int pointCount = manifold->getNumContacts();
        if (pointCount == 0)
            continue;
        auto* actor0 = static_cast<KitRigidActor*>(manifold->getBody0()->getUserPointer());
        auto* actor1 = static_cast<KitRigidActor*>(manifold->getBody1()->getUserPointer());
        if (!actor0 || !actor1)
            continue;
        const btManifoldPoint& first = manifold->getContactPoint(0);
        KitShape* shape0 = actor0->shapeOfChild(first.m_index0);
        KitShape* shape1 = actor1->shapeOfChild(first.m_index1);
        if (!shape0 || !shape1)
            continue;
        bool suppressed = false;
        const std::uint32_t flags = pairFlags(*shape0, *shape1, suppressed);
        if (suppressed)
            continue;
        const bool trigger = shape0->isTrigger() || shape1->isTrigger();
        auto [entry, isNew] = m_Pairs.try_emplace({shape0, shape1});
        entry->second.lastStep = m_StepIndex;
        entry->second.trigger = trigger;
        entry->second.flags = flags;
        if (trigger)
        {
            if (isNew && (flags & kKitPairNotifyTouchFound))
            {
                KitTriggerPair pair;
                pair.triggerShape = shape0->isTrigger() ? shape0 : shape1;
                pair.otherShape = shape0->isTrigger() ? shape1 : shape0;
                pair.status = kKitPairNotifyTouchFound;
                m_PendingTriggers.push_back(pair);
            }
            continue;
        }
        const std::uint32_t event = isNew ? kKitPairNotifyTouchFound : kKitPairNotifyTouchPersists;
        if (!(flags & event))
            continue;
        PendingContact contact;
        contact.header.actors[0] = actor0;
        contact.header.actors[1] = actor1;
        contact.header.velocitiesBeforeSolve[0] = VelocityBeforeSolve(actor0);
        contact.header.velocitiesBeforeSolve[1] = VelocityBeforeSolve(actor1);
        contact.pair.shapes[0] = shape0;
        contact.pair.shapes[1] = shape1;
        contact.pair.events = event;
        contact.firstPoint = static_cast<unsigned>(m_PendingPoints.size());
        if (flags & kKitPairNotifyContactPoints)
        {
            contact.pair.flags |= kKitContactPairHasImpulses;
            for (int p = 0; p < pointCount; ++p)
            {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                KitContactPairPoint out;
                out.position = FromBullet(point.getPositionWorldOnB());
                out.separation = point.getDistance();
                // Bullet's normal points from the second body to the first.
                out.normal = FromBullet(point.m_normalWorldOnB);
                out.impulse = FromBullet(point.m_normalWorldOnB * point.getAppliedImpulse());
                m_PendingPoints.push_back(out);
            }
            contact.pair.contactCount = static_cast<std::uint16_t>(pointCount);
        }
        m_PendingContacts.push_back(contact);
    }
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();)
    {
        if (it->second.lastStep == m_StepIndex)
        {
            ++it;
            continue;
        }
        KitShape* shape0 = it->first.first;
        KitShape* shape1 = it->first.second;
        if (it->second.trigger && (it->second.flags & kKitPairNotifyTouchLost))
        {
            KitTriggerPair pair;
            pair.triggerShape = shape0->isTrigger() ? shape0 : shape1;
            pair.otherShape = shape0->isTrigger() ? shape1 : shape0;
            pair.status = kKitPairNotifyTouchLost;
            m_PendingTriggers.push_back(pair);
        }
        else if (!it->second.trigger && (it->second.flags & kKitPairNotifyTouchLost))
        {
            PendingContact contact;
            contact.header.actors[0] = shape0->getActor();
            contact.header.actors[1] = shape1->getActor();
            contact.header.velocitiesBeforeSolve[0] = VelocityBeforeSolve(shape0->getActor());
            contact.header.velocitiesBeforeSolve[1] = VelocityBeforeSolve(shape1->getActor());
            contact.pair.shapes[0] = shape0;
            contact.pair.shapes[1] = shape1;
            contact.pair.events = kKitPairNotifyTouchLost;
            contact.firstPoint = static_cast<unsigned>(m_PendingPoints.size());
            m_PendingContacts.push_back(contact);
        }
        it = m_Pairs.erase(it);
    }
}

void KitScene::deliverReports()
{
    if (!m_EventCallback)
        return;
    for (PendingContact& contact : m_PendingContacts)
    {
        contact.pair.points =
            contact.pair.contactCount ? &m_PendingPoints[contact.firstPoint] : nullptr;
        m_EventCallback->onContact(contact.header, &contact.pair, 1);
    }
    if (!m_BrokenJoints.empty())
        m_EventCallback->onConstraintBreak(m_BrokenJoints.data(),
                                           static_cast<unsigned>(m_BrokenJoints.size()));
    if (!m_PendingTriggers.empty())
        m_EventCallback->onTrigger(m_PendingTriggers.data(),
                                   static_cast<unsigned>(m_PendingTriggers.size()));
}
} // namespace Velta::Kit
