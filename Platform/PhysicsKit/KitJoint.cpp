#include "Platform/PhysicsKit/KitJoint.h"

#include "Platform/PhysicsKit/KitBullet.h"
#include "Platform/PhysicsKit/KitErrors.h"
#include "Platform/PhysicsKit/KitRigidActor.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitSceneWorld.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>
#include <limits>

namespace Velta::Kit
{
namespace
{
btRigidBody& BodyOf(KitScene& scene, KitRigidActor* actor)
{
    return actor ? *actor->bulletBody() : scene.bulletWorld().fixedBody;
}

// The kit's joints act along the frames' x axis, Bullet's hinge about its frames' z axis.
btTransform HingeFrame(const KitTransform& frame)
{
    const float s = std::sqrt(0.5f);
    return ToBullet(frame) * btTransform(btQuaternion(0, s, 0, s));
}

btVector3 WorldAnchor(KitRigidActor* actor, const KitTransform& frame)
{
    return actor ? actor->bulletBody()->getWorldTransform() * ToBullet(frame.p) : ToBullet(frame.p);
}
} // namespace

KitJoint::KitJoint(KitRigidActor* actor0, const KitTransform& frame0, KitRigidActor* actor1,
                   const KitTransform& frame1)
    : m_Actors{actor0, actor1}, m_Frames{frame0, frame1},
      m_BreakForce(std::numeric_limits<float>::max()),
      m_BreakTorque(std::numeric_limits<float>::max())
{
    m_Scene = actor0 ? actor0->getScene() : (actor1 ? actor1->getScene() : nullptr);
    if (!KitIsValidPose(frame0) || !KitIsValidPose(frame1))
    {
        VELTA_KIT_INVALID_PARAMETER("PxJoint::create: local frame is not a valid transform");
        m_Frames[0] = m_Frames[1] = KitTransform{};
    }
    if (m_Scene)
        m_Scene->addJointInternal(*this);
}

KitJoint::~KitJoint()
{
    if (m_Scene)
    {
        if (m_Constraint)
            m_Scene->bulletWorld().world.removeConstraint(m_Constraint);
        m_Scene->removeJointInternal(*this);
    }
    delete m_Constraint;
}

void KitJoint::release()
{
    delete this;
}

void KitJoint::rebuild()
{
    if (m_Constraint)
    {
        if (m_Scene)
            m_Scene->bulletWorld().world.removeConstraint(m_Constraint);
        delete m_Constraint;
        m_Constraint = nullptr;
    }
    if (m_Broken || !m_Scene || (!m_Actors[0] && !m_Actors[1]))
        return;
    m_Constraint = makeConstraint();
    if (m_Constraint)
        m_Scene->bulletWorld().world.addConstraint(m_Constraint, true);
}

void KitJoint::setLocalPose(int index, const KitTransform& pose)
{
    if (index < 0 || index > 1 || !KitIsValidPose(pose))
        return VELTA_KIT_INVALID_PARAMETER("PxJoint::setLocalPose: transform is invalid");
    m_Frames[index] = pose;
    rebuild();
}

void KitJoint::setBreakForce(float force, float torque)
{
    if (!(force >= 0) || !(torque >= 0))
        return VELTA_KIT_INVALID_PARAMETER("PxJoint::setBreakForce: invalid float");
    m_BreakForce = force;
    m_BreakTorque = torque;
}

void KitJoint::getBreakForce(float& force, float& torque) const
{
    force = m_BreakForce;
    torque = m_BreakTorque;
}

void KitJoint::actorReleasedInternal(const KitRigidActor& actor)
{
    for (KitRigidActor*& own : m_Actors)
        if (own == &actor)
            own = nullptr;
    m_Broken = true;
    rebuild();
}

void KitJoint::beforeStep(float dt)
{
    m_LastDt = dt;
    // Bullet breaks on the impulse of one step; the kit's threshold is a force.
    if (m_Constraint)
    {
        const float threshold = std::fmin(m_BreakForce, m_BreakTorque);
        m_Constraint->setBreakingImpulseThreshold(
            std::isfinite(threshold) && threshold < 1e30f ? threshold * dt : SIMD_INFINITY);
    }
}

bool KitJoint::afterStep()
{
    if (m_Broken || !m_Constraint)
        return false;
    if (m_LastDt > 0)
        m_LastForce = std::fabs(m_Constraint->getAppliedImpulse()) / m_LastDt;
    if (m_Constraint->isEnabled())
        return false;
    // Bullet keeps the impulse of one constraint row only; a joint that broke carried at least
    // its break force.
    m_LastForce = std::fmax(m_LastForce, std::fmin(m_BreakForce, m_BreakTorque));
    m_Broken = true;
    return true;
}

btTypedConstraint* KitRevoluteJoint::makeConstraint()
{
    auto* hinge =
        new btHingeConstraint(BodyOf(*m_Scene, m_Actors[0]), BodyOf(*m_Scene, m_Actors[1]),
                              HingeFrame(m_Frames[0]), HingeFrame(m_Frames[1]));
    m_Constraint = hinge;
    applyLimit();
    return hinge;
}

void KitRevoluteJoint::applyLimit()
{
    auto* hinge = static_cast<btHingeConstraint*>(m_Constraint);
    if (!hinge)
        return;
    if (m_Flags & kKitRevoluteLimitEnabled)
        hinge->setLimit(m_Lower, m_Upper, 1.0f, 0.3f, 0.5f);
    else
        hinge->setLimit(1, -1);
}

void KitRevoluteJoint::setLimit(float lower, float upper)
{
    if (!(lower < upper) || !std::isfinite(lower) || !std::isfinite(upper))
        return VELTA_KIT_INVALID_PARAMETER("PxRevoluteJoint::setLimit: limit invalid");
    m_Lower = lower;
    m_Upper = upper;
    applyLimit();
}

void KitRevoluteJoint::setRevoluteJointFlags(int flags)
{
    m_Flags = flags;
    applyLimit();
}

float KitRevoluteJoint::getAngle() const
{
    auto* hinge = static_cast<btHingeConstraint*>(m_Constraint);
    return hinge ? hinge->getHingeAngle() : 0.0f;
}

void KitRevoluteJoint::beforeStep(float dt)
{
    KitJoint::beforeStep(dt);
    if (auto* hinge = static_cast<btHingeConstraint*>(m_Constraint))
        hinge->enableAngularMotor((m_Flags & kKitRevoluteDriveEnabled) != 0, m_DriveVelocity,
                                  std::fmin(m_DriveForce, 1e30f) * dt);
}

btTypedConstraint* KitFixedJoint::makeConstraint()
{
    return new btFixedConstraint(BodyOf(*m_Scene, m_Actors[0]), BodyOf(*m_Scene, m_Actors[1]),
                                 ToBullet(m_Frames[0]), ToBullet(m_Frames[1]));
}

float KitDistanceJoint::getDistance() const
{
    return (WorldAnchor(m_Actors[0], m_Frames[0]) - WorldAnchor(m_Actors[1], m_Frames[1])).length();
}

void KitDistanceJoint::beforeStep(float dt)
{
    (void)dt;
    if (m_Broken || !(m_Flags & kKitDistanceSpringEnabled) || (!m_Actors[0] && !m_Actors[1]))
        return;
    const btVector3 a = WorldAnchor(m_Actors[0], m_Frames[0]);
    const btVector3 b = WorldAnchor(m_Actors[1], m_Frames[1]);
    const btVector3 offset = a - b;
    const float distance = offset.length();
    if (distance < 1e-6f)
        return;
    float stretch = 0;
    if ((m_Flags & kKitDistanceMaxEnabled) && distance > m_Max)
        stretch = distance - m_Max;
    else if ((m_Flags & kKitDistanceMinEnabled) && distance < m_Min)
        stretch = distance - m_Min;
    else
        return;
    const btVector3 direction = offset / distance;
    btRigidBody* bodyA = m_Actors[0] ? m_Actors[0]->bulletBody() : nullptr;
    btRigidBody* bodyB = m_Actors[1] ? m_Actors[1]->bulletBody() : nullptr;
    const btVector3 relA = bodyA ? a - bodyA->getCenterOfMassPosition() : btVector3(0, 0, 0);
    const btVector3 relB = bodyB ? b - bodyB->getCenterOfMassPosition() : btVector3(0, 0, 0);
    const btVector3 vA = bodyA ? bodyA->getVelocityInLocalPoint(relA) : btVector3(0, 0, 0);
    const btVector3 vB = bodyB ? bodyB->getVelocityInLocalPoint(relB) : btVector3(0, 0, 0);
    const float speed = (vA - vB).dot(direction);
    const btVector3 force = direction * (-m_Stiffness * stretch - m_Damping * speed);
    if (bodyA && !bodyA->isStaticOrKinematicObject())
    {
        bodyA->activate();
        bodyA->applyForce(force, relA);
    }
    if (bodyB && !bodyB->isStaticOrKinematicObject())
    {
        bodyB->activate();
        bodyB->applyForce(-force, relB);
    }
}
} // namespace Velta::Kit
