#include "Platform/PhysicsKit/KitScene.h"

#include "Platform/PhysicsKit/KitBullet.h"
#include "Platform/PhysicsKit/KitErrors.h"
#include "Platform/PhysicsKit/KitJoint.h"
#include "Platform/PhysicsKit/KitMaterial.h"
#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Platform/PhysicsKit/KitSceneWorld.h"
#include "Platform/PhysicsKit/KitShape.h"

#include <algorithm>
#include <cmath>
#include <thread>

extern btScalar gDeactivationTime;

namespace Velta::Kit
{
namespace
{
KitShape* ShapeOf(const btCollisionObject* object, int childIndex)
{
    auto* actor = static_cast<KitRigidActor*>(object->getUserPointer());
    return actor ? actor->shapeOfChild(childIndex) : nullptr;
}

std::uint32_t AttributesOf(const KitShape& shape)
{
    return shape.isTrigger() ? kKitFilterObjectTrigger : 0;
}

// Per contact point: the two materials' combined friction and restitution, with restitution
// dropped below the scene's bounce threshold. Bullet has one friction, so the static value is
// used while the point does not slide and the dynamic value once it does.
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int,
                      int index0, const btCollisionObjectWrapper* wrap1, int, int index1)
{
    const btCollisionObject* object0 = wrap0->getCollisionObject();
    const btCollisionObject* object1 = wrap1->getCollisionObject();
    KitShape* shape0 = ShapeOf(object0, wrap0->m_index >= 0 ? wrap0->m_index : index0);
    KitShape* shape1 = ShapeOf(object1, wrap1->m_index >= 0 ? wrap1->m_index : index1);
    if (!shape0 || !shape1 || !shape0->getMaterial() || !shape1->getMaterial())
        return false;
    const KitMaterial& a = *shape0->getMaterial();
    const KitMaterial& b = *shape1->getMaterial();
    const btRigidBody* body0 = btRigidBody::upcast(object0);
    const btRigidBody* body1 = btRigidBody::upcast(object1);
    const btVector3 v0 = body0 ? body0->getVelocityInLocalPoint(point.getPositionWorldOnA() -
                                                                body0->getCenterOfMassPosition())
                               : btVector3(0, 0, 0);
    const btVector3 v1 = body1 ? body1->getVelocityInLocalPoint(point.getPositionWorldOnB() -
                                                                body1->getCenterOfMassPosition())
                               : btVector3(0, 0, 0);
    const btVector3 relative = v0 - v1;
    const float normalSpeed = relative.dot(point.m_normalWorldOnB);
    const float tangentSpeed = (relative - normalSpeed * point.m_normalWorldOnB).length();
    const bool sliding = tangentSpeed > 0.01f;
    if ((a.getFlags() | b.getFlags()) & kKitMaterialDisableFriction)
        point.m_combinedFriction = 0;
    else
        point.m_combinedFriction =
            sliding ? KitCombine(a.getFrictionCombineMode(), a.getDynamicFriction(),
                                 b.getFrictionCombineMode(), b.getDynamicFriction())
                    : KitCombine(a.getFrictionCombineMode(), a.getStaticFriction(),
                                 b.getFrictionCombineMode(), b.getStaticFriction());
    const auto* actor = static_cast<KitRigidActor*>(object0->getUserPointer());
    const float threshold =
        actor && actor->getScene() ? actor->getScene()->getBounceThresholdVelocity() : 2.0f;
    point.m_combinedRestitution =
        -normalSpeed < threshold ? 0
                                 : KitCombine(a.getRestitutionCombineMode(), a.getRestitution(),
                                              b.getRestitutionCombineMode(), b.getRestitution());
    return true;
}
} // namespace

bool KitPairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                            btBroadphaseProxy* proxy1) const
{
    if (!(proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) ||
        !(proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask))
        return false;
    KitShape* a = ShapeOf(static_cast<btCollisionObject*>(proxy0->m_clientObject), 0);
    KitShape* b = ShapeOf(static_cast<btCollisionObject*>(proxy1->m_clientObject), 0);
    if (!a || !b)
        return false;
    if (!(a->getFlags() & (kKitShapeSimulation | kKitShapeTrigger)) ||
        !(b->getFlags() & (kKitShapeSimulation | kKitShapeTrigger)))
        return false;
    bool suppressed = false;
    m_Scene.pairFlags(*a, *b, suppressed);
    return !suppressed;
}

bool KitCollisionDispatcher::needsResponse(const btCollisionObject* body0,
                                           const btCollisionObject* body1)
{
    if (!btCollisionDispatcher::needsResponse(body0, body1))
        return false;
    KitShape* a = ShapeOf(body0, 0);
    KitShape* b = ShapeOf(body1, 0);
    if (!a || !b || a->isTrigger() || b->isTrigger())
        return false;
    bool suppressed = false;
    return !suppressed && (m_Scene.pairFlags(*a, *b, suppressed) & kKitPairSolveContact) != 0;
}

class KitScene::StepTask final : public KitLightCpuTask
{
public:
    explicit StepTask(KitScene& scene) : m_Scene(scene) {}
    void run() override { m_Scene.runStep(); }
    const char* getName() const override { return "Kit Step"; }

private:
    KitScene& m_Scene;
};

KitScene::KitScene(const KitSceneDesc& desc)
    : m_FilterShader(desc.filterShader), m_Flags(desc.flags),
      m_BounceThreshold(desc.bounceThresholdVelocity), m_TaskManager(desc.cpuDispatcher)
{
    m_World = std::make_unique<KitSceneWorld>(*this);
    m_World->world.setGravity(ToBullet(desc.gravity));
    m_World->world.getSolverInfo().m_numIterations = 4;
    m_StepTask = std::make_unique<StepTask>(*this);
    gContactAddedCallback = CombineMaterials;
    // The kit's wake counter: a body below its sleep threshold for this long falls asleep.
    gDeactivationTime = 0.4f;
}

KitScene::~KitScene()
{
    fetchResults(true);
    // Joints still alive belong to their owners; they only leave the world here.
    for (KitJoint* joint : m_Joints)
        if (joint->bulletConstraint())
            m_World->world.removeConstraint(joint->bulletConstraint());
    while (!m_Actors.empty())
        removeActor(*m_Actors.back());
}

void KitScene::addActor(KitRigidActor& actor)
{
    if (actor.getScene())
        return VELTA_KIT_INVALID_PARAMETER(
            "PxScene::addActor(): Actor already assigned to a scene. Call will be ignored!");
    actor.setSceneInternal(this);
    m_Actors.push_back(&actor);
    refreshActorMembership(actor);
}

void KitScene::removeActor(KitRigidActor& actor)
{
    auto found = std::find(m_Actors.begin(), m_Actors.end(), &actor);
    if (found == m_Actors.end())
        return;
    m_Actors.erase(found);
    for (KitJoint* joint : std::vector<KitJoint*>(m_Joints))
        if (joint->getActor(0) == &actor || joint->getActor(1) == &actor)
            joint->actorReleasedInternal(actor);
    if (actor.bulletBody()->isInWorld())
        m_World->world.removeRigidBody(actor.bulletBody());
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();)
    {
        if (it->first.first->getActor() == &actor || it->first.second->getActor() == &actor)
            it = m_Pairs.erase(it);
        else
            ++it;
    }
    actor.setSceneInternal(nullptr);
}

void KitScene::refreshActorMembership(KitRigidActor& actor)
{
    // Bullet disables a body with empty bounds for good: an actor without shapes stays out of
    // the Bullet world until it gets one.
    btRigidBody* body = actor.bulletBody();
    const bool wanted = actor.getNbShapes() > 0;
    if (body->isInWorld())
        m_World->world.removeRigidBody(body);
    if (wanted)
        m_World->world.addRigidBody(body);
}

void KitScene::forgetShape(const KitShape& shape)
{
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();)
    {
        if (it->first.first == &shape || it->first.second == &shape)
            it = m_Pairs.erase(it);
        else
            ++it;
    }
}

void KitScene::addJointInternal(KitJoint& joint)
{
    m_Joints.push_back(&joint);
}

void KitScene::removeJointInternal(KitJoint& joint)
{
    m_Joints.erase(std::remove(m_Joints.begin(), m_Joints.end(), &joint), m_Joints.end());
    m_BrokenJoints.erase(std::remove(m_BrokenJoints.begin(), m_BrokenJoints.end(), &joint),
                         m_BrokenJoints.end());
}

void KitScene::refreshActorBounds(KitRigidActor& actor)
{
    if (actor.bulletBody()->isInWorld())
        m_World->world.updateSingleAabb(actor.bulletBody());
}

unsigned KitScene::getNbActors(int typeFlags) const
{
    unsigned count = 0;
    for (const KitRigidActor* actor : m_Actors)
        if (typeFlags & (actor->isDynamic() ? kKitActorRigidDynamic : kKitActorRigidStatic))
            ++count;
    return count;
}

void KitScene::setGravity(const KitVec3& gravity)
{
    if (!KitIsFinite(gravity))
        return VELTA_KIT_INVALID_PARAMETER("PxScene::setGravity(): invalid float");
    m_World->world.setGravity(ToBullet(gravity));
    for (KitRigidActor* actor : m_Actors)
        if (actor->isDynamic() && !static_cast<KitRigidDynamic*>(actor)->getDisableGravity())
            actor->bulletBody()->setGravity(ToBullet(gravity));
}

KitVec3 KitScene::getGravity() const
{
    return FromBullet(m_World->world.getGravity());
}

void KitScene::setBounceThresholdVelocity(float velocity)
{
    if (!(velocity > 0) || !std::isfinite(velocity))
        return VELTA_KIT_INVALID_PARAMETER(
            "PxScene::setBounceThresholdVelocity(): threshold must be greater than 0");
    m_BounceThreshold = velocity;
}

KitSimulationStatistics KitScene::getSimulationStatistics() const
{
    KitSimulationStatistics statistics;
    for (const KitRigidActor* actor : m_Actors)
    {
        if (!actor->isDynamic())
        {
            ++statistics.nbStaticBodies;
            continue;
        }
        const auto* body = static_cast<const KitRigidDynamic*>(actor);
        if (body->getRigidBodyFlags() & kKitRigidBodyKinematic)
            ++statistics.nbKinematicBodies;
        else
        {
            ++statistics.nbDynamicBodies;
            if (!body->isSleeping())
                ++statistics.nbActiveDynamicBodies;
        }
    }
    return statistics;
}

std::uint32_t KitScene::pairFlags(const KitShape& a, const KitShape& b, bool& suppressed) const
{
    std::uint32_t flags =
        (a.isTrigger() || b.isTrigger()) ? kKitPairTriggerDefault : kKitPairContactDefault;
    suppressed = false;
    if (!m_FilterShader)
        return flags;
    const std::uint32_t filter =
        m_FilterShader(AttributesOf(a), a.getSimulationFilterData(), AttributesOf(b),
                       b.getSimulationFilterData(), flags);
    suppressed = (filter & (kKitFilterKill | kKitFilterSuppress)) != 0;
    return flags;
}

void KitScene::simulate(float dt, KitLightCpuTask* completion)
{
    if (!(dt > 0) || !std::isfinite(dt))
        return VELTA_KIT_INVALID_PARAMETER(
            "PxScene::simulate(): elapsedTime must be nonnegative and finite!");
    if (m_StepPending)
        return KitReportError(kKitInvalidOperation, __FILE__, __LINE__,
                              "PxScene::simulate(): Simulation is still processing last simulate "
                              "call, you should call fetchResults()!");
    m_StepDt = dt;
    m_StepPending = true;
    m_StepDone = false;
    m_StepTask->setContinuation(&m_TaskManager, completion);
    m_StepTask->removeReference();
}

void KitScene::runStep()
{
    unsigned iterations = 1;
    for (KitRigidActor* actor : m_Actors)
        if (actor->isDynamic())
        {
            auto* body = static_cast<KitRigidDynamic*>(actor);
            body->beforeStep(m_StepDt);
            iterations = std::max(iterations, body->getSolverPositionIterations());
        }
    for (KitJoint* joint : m_Joints)
        joint->beforeStep(m_StepDt);
    // Bullet iterates per world, so the largest count any body asks for is used.
    m_World->world.getSolverInfo().m_numIterations = static_cast<int>(iterations);
    m_World->world.stepSimulation(m_StepDt, 0, m_StepDt);
    for (KitRigidActor* actor : m_Actors)
        if (actor->isDynamic())
            static_cast<KitRigidDynamic*>(actor)->afterStep(m_StepDt);
    m_BrokenJoints.clear();
    for (KitJoint* joint : m_Joints)
        if (joint->afterStep())
            m_BrokenJoints.push_back(joint);
    collectReports();
    m_StepDone = true;
}

bool KitScene::fetchResults(bool block)
{
    if (!m_StepPending)
        return true;
    if (!m_StepDone.load())
    {
        if (!block)
            return false;
        while (!m_StepDone.load())
            std::this_thread::yield();
    }
    m_StepPending = false;
    deliverReports();
    return true;
}
} // namespace Velta::Kit
