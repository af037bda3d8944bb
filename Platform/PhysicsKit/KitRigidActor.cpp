#include "Platform/PhysicsKit/KitRigidActor.h"

#include "Platform/PhysicsKit/KitBullet.h"
#include "Platform/PhysicsKit/KitErrors.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitSceneWorld.h"
#include "Platform/PhysicsKit/KitShape.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

namespace Velta::Kit
{
namespace
{
bool IsIdentity(const KitTransform& pose)
{
    return pose.p.x == 0 && pose.p.y == 0 && pose.p.z == 0 && pose.q.x == 0 && pose.q.y == 0 &&
           pose.q.z == 0;
}
} // namespace

KitRigidActor::KitRigidActor(const KitTransform& pose)
{
    m_Compound = new btCompoundShape(false, 0);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, m_Compound);
    info.m_startWorldTransform = ToBullet(KitIsValidPose(pose) ? pose : KitTransform{});
    info.m_friction = 0.5f;
    m_Body = new btRigidBody(info);
    m_Body->setUserPointer(this);
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() |
                              btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    if (!KitIsValidPose(pose))
        VELTA_KIT_INVALID_PARAMETER("PxPhysics::createRigidActor: invalid transform");
}

KitRigidActor::~KitRigidActor()
{
    for (KitShape* shape : m_Shapes)
        shape->setActorInternal(nullptr);
    delete m_Body;
    delete m_Compound;
}

void KitRigidActor::release()
{
    if (m_Scene)
        m_Scene->removeActor(*this);
    delete this;
}

KitTransform KitRigidActor::getGlobalPose() const
{
    return FromBullet(m_Body->getWorldTransform());
}

void KitRigidActor::setGlobalPose(const KitTransform& pose, bool autowake)
{
    if (!KitIsValidPose(pose))
        return VELTA_KIT_INVALID_PARAMETER("PxRigidActor::setGlobalPose: pose is not valid.");
    m_Body->setWorldTransform(ToBullet(pose));
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    if (autowake && isDynamic())
        m_Body->activate(true);
    if (m_Scene)
        m_Scene->refreshActorBounds(*this);
}

bool KitRigidActor::attachShape(KitShape& shape)
{
    if (shape.getActor())
    {
        VELTA_KIT_INVALID_PARAMETER(
            "PxRigidActor::attachShape: shape is attached to an actor already");
        return false;
    }
    shape.setActorInternal(this);
    m_Shapes.push_back(&shape);
    rebuildCollisionShape();
    return true;
}

void KitRigidActor::detachShape(KitShape& shape)
{
    auto found = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (found == m_Shapes.end())
        return;
    m_Shapes.erase(found);
    if (m_Scene)
        m_Scene->forgetShape(shape);
    shape.setActorInternal(nullptr);
    rebuildCollisionShape();
}

void KitRigidActor::rebuildCollisionShape()
{
    // Bullet keys a body's broad-phase entry to its collision shape: the body leaves the world
    // while the shape changes.
    if (m_Body->isInWorld() && m_Scene)
        m_Scene->bulletWorld().world.removeRigidBody(m_Body);
    while (m_Compound->getNumChildShapes() > 0)
        m_Compound->removeChildShapeByIndex(m_Compound->getNumChildShapes() - 1);
    bool allTriggers = !m_Shapes.empty();
    for (KitShape* shape : m_Shapes)
    {
        m_Compound->addChildShape(ToBullet(shape->getLocalPose()), shape->bulletShape());
        allTriggers = allTriggers && shape->isTrigger();
    }
    // One shape at the actor's origin needs no compound around it, which spares Bullet a
    // level of its pair tests.
    const bool single = m_Shapes.size() == 1 && IsIdentity(m_Shapes.front()->getLocalPose());
    m_Body->setCollisionShape(single ? m_Shapes.front()->bulletShape()
                                     : static_cast<btCollisionShape*>(m_Compound));
    int flags = m_Body->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (allTriggers)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    m_Body->setCollisionFlags(flags);
    onShapesChanged();
    if (m_Scene)
        m_Scene->refreshActorMembership(*this);
}

KitShape* KitRigidActor::shapeOfChild(int childIndex) const
{
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < m_Shapes.size())
        return m_Shapes[childIndex];
    return m_Shapes.empty() ? nullptr : m_Shapes.front();
}
} // namespace Velta::Kit
