#include "Platform/PhysicsKit/KitRigidDynamic.h"

#include "Platform/PhysicsKit/KitBullet.h"
#include "Platform/PhysicsKit/KitErrors.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitShape.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>

namespace Velta::Kit
{
namespace
{
// Bullet's time below the sleep thresholds after which a body may sleep; the kit's wake
// counter reset value.
constexpr float kWakeCounterResetValue = 0.4f;

bool IsNonNegativeFinite(float value)
{
    return value >= 0 && std::isfinite(value);
}

// Inertia of one shape about its own centre.
btVector3 ShapeInertia(const KitShape& shape, float mass)
{
    const KitGeometry& g = shape.getGeometry();
    switch (g.type)
    {
    case KitGeometryType::Sphere:
    {
        const float i = 0.4f * mass * g.radius * g.radius;
        return btVector3(i, i, i);
    }
    case KitGeometryType::Box:
    {
        const float x = 2 * g.halfExtents.x, y = 2 * g.halfExtents.y, z = 2 * g.halfExtents.z;
        return btVector3(mass / 12 * (y * y + z * z), mass / 12 * (x * x + z * z),
                         mass / 12 * (x * x + y * y));
    }
    case KitGeometryType::Capsule:
    case KitGeometryType::ConvexMesh:
    case KitGeometryType::TriangleMesh:
    case KitGeometryType::HeightField:
    {
        // Bullet gives meshes the inertia of their bounding box.
        btVector3 inertia;
        shape.bulletShape()->calculateLocalInertia(mass, inertia);
        return inertia;
    }
    }
    return btVector3(mass, mass, mass);
}
} // namespace

KitRigidDynamic::KitRigidDynamic(const KitTransform& pose) : KitRigidActor(pose)
{
    m_Body->setDamping(0, 0);
    m_Body->setActivationState(ACTIVE_TAG);
    applyMassProperties();
}

void KitRigidDynamic::applyMassProperties()
{
    const bool kinematic = (m_Flags & kKitRigidBodyKinematic) != 0;
    m_Body->setMassProps(kinematic ? 0 : m_Mass,
                         kinematic ? btVector3(0, 0, 0) : ToBullet(m_Inertia));
    // Bullet needs the inverse inertia with locked axes; zero inertia components mean locked.
    btVector3 inverse(m_Inertia.x > 0 ? 1 / m_Inertia.x : 0, m_Inertia.y > 0 ? 1 / m_Inertia.y : 0,
                      m_Inertia.z > 0 ? 1 / m_Inertia.z : 0);
    if (!kinematic)
        m_Body->setInvInertiaDiagLocal(inverse);
    m_Body->updateInertiaTensor();
    const float averageInertia = (m_Inertia.x + m_Inertia.y + m_Inertia.z) / 3;
    const float linear = std::sqrt(2 * m_SleepThreshold);
    const float angular =
        averageInertia > 0 ? std::sqrt(2 * m_SleepThreshold * m_Mass / averageInertia) : linear;
    m_Body->setSleepingThresholds(linear, angular);
}

void KitRigidDynamic::onShapesChanged()
{
    m_Body->updateInertiaTensor();
}

void KitRigidDynamic::setMass(float mass)
{
    if (!(mass > 0) || !std::isfinite(mass))
        return VELTA_KIT_INVALID_PARAMETER("PxRigidDynamic::setMass: mass must be non-negative!");
    m_Mass = mass;
    applyMassProperties();
}

void KitRigidDynamic::setMassSpaceInertiaTensor(const KitVec3& inertia)
{
    if (!KitIsFinite(inertia) || inertia.x < 0 || inertia.y < 0 || inertia.z < 0)
        return VELTA_KIT_INVALID_PARAMETER(
            "PxRigidDynamic::setMassSpaceInertiaTensor: components must be non-negative");
    m_Inertia = inertia;
    applyMassProperties();
}

void KitRigidDynamic::updateMassAndInertia(float mass)
{
    if (!(mass > 0) || !std::isfinite(mass))
        return VELTA_KIT_INVALID_PARAMETER(
            "PxRigidBodyExt::setMassAndUpdateInertia: mass must be positive");
    if (m_Shapes.empty())
    {
        m_Mass = mass;
        m_Inertia = {mass, mass, mass};
        return applyMassProperties();
    }
    // Each shape takes an equal share of the mass; offsets add by the parallel-axis rule.
    const float share = mass / static_cast<float>(m_Shapes.size());
    btVector3 total(0, 0, 0);
    for (KitShape* shape : m_Shapes)
    {
        const btVector3 offset = ToBullet(shape->getLocalPose().p);
        btMatrix3x3 rotation(ToBullet(shape->getLocalPose().q));
        const btVector3 local = ShapeInertia(*shape, share);
        btMatrix3x3 tensor = rotation.scaled(local) * rotation.transpose();
        total += btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
        total += share * btVector3(offset.y() * offset.y() + offset.z() * offset.z(),
                                   offset.x() * offset.x() + offset.z() * offset.z(),
                                   offset.x() * offset.x() + offset.y() * offset.y());
    }
    m_Mass = mass;
    m_Inertia = FromBullet(total);
    applyMassProperties();
}

KitVec3 KitRigidDynamic::getLinearVelocity() const
{
    return FromBullet(m_Body->getLinearVelocity());
}

KitVec3 KitRigidDynamic::getAngularVelocity() const
{
    return FromBullet(m_Body->getAngularVelocity());
}

void KitRigidDynamic::setLinearVelocity(const KitVec3& velocity, bool autowake)
{
    if (!KitIsFinite(velocity))
        return VELTA_KIT_INVALID_PARAMETER(
            "PxRigidDynamic::setLinearVelocity: velocity is not valid.");
    m_Body->setLinearVelocity(ToBullet(velocity));
    if (autowake)
        wakeUp();
}

void KitRigidDynamic::setAngularVelocity(const KitVec3& velocity, bool autowake)
{
    if (!KitIsFinite(velocity))
        return VELTA_KIT_INVALID_PARAMETER(
            "PxRigidDynamic::setAngularVelocity: velocity is not valid.");
    m_Body->setAngularVelocity(ToBullet(velocity));
    if (autowake)
        wakeUp();
}

void KitRigidDynamic::addForce(const KitVec3& force, KitForceMode mode, bool autowake)
{
    if (!KitIsFinite(force))
        return VELTA_KIT_INVALID_PARAMETER("PxRigidBody::addForce: force is not valid.");
    if (m_Flags & kKitRigidBodyKinematic)
        return KitReportError(kKitInvalidOperation, __FILE__, __LINE__,
                              "PxRigidBody::addForce: Body must be non-kinematic!");
    const btVector3 f = ToBullet(force);
    switch (mode)
    {
    case kKitForce:
        m_Body->applyCentralForce(f);
        break;
    case kKitImpulse:
        m_Body->applyCentralImpulse(f);
        break;
    case kKitVelocityChange:
        m_Body->setLinearVelocity(m_Body->getLinearVelocity() + f * m_Body->getLinearFactor());
        break;
    case kKitAcceleration:
        m_Body->applyCentralForce(f * m_Mass);
        break;
    }
    if (autowake)
        wakeUp();
}

void KitRigidDynamic::addTorque(const KitVec3& torque, KitForceMode mode, bool autowake)
{
    if (!KitIsFinite(torque))
        return VELTA_KIT_INVALID_PARAMETER("PxRigidBody::addTorque: torque is not valid.");
    if (m_Flags & kKitRigidBodyKinematic)
        return KitReportError(kKitInvalidOperation, __FILE__, __LINE__,
                              "PxRigidBody::addTorque: Body must be non-kinematic!");
    const btVector3 t = ToBullet(torque);
    const btMatrix3x3& inverseWorld = m_Body->getInvInertiaTensorWorld();
    switch (mode)
    {
    case kKitForce:
        m_Body->applyTorque(t);
        break;
    case kKitImpulse:
        m_Body->applyTorqueImpulse(t);
        break;
    case kKitVelocityChange:
        m_Body->setAngularVelocity(m_Body->getAngularVelocity() + t * m_Body->getAngularFactor());
        break;
    case kKitAcceleration:
        // Torque that gives this angular acceleration: the world inertia times it.
        m_Body->applyTorque(inverseWorld.inverse() * t);
        break;
    }
    if (autowake)
        wakeUp();
}

void KitRigidDynamic::clearForce()
{
    m_Body->clearForces();
}

void KitRigidDynamic::setLinearDamping(float damping)
{
    if (!IsNonNegativeFinite(damping))
        return VELTA_KIT_INVALID_PARAMETER(
            "PxRigidDynamic::setLinearDamping: The linear damping must be nonnegative!");
    m_LinearDamping = damping;
}

void KitRigidDynamic::setAngularDamping(float damping)
{
    if (!IsNonNegativeFinite(damping))
        return VELTA_KIT_INVALID_PARAMETER(
            "PxRigidDynamic::setAngularDamping: The angular damping must be nonnegative!");
    m_AngularDamping = damping;
}

void KitRigidDynamic::setMaxAngularVelocity(float velocity)
{
    if (!IsNonNegativeFinite(velocity))
        return VELTA_KIT_INVALID_PARAMETER(
            "PxRigidDynamic::setMaxAngularVelocity: angular velocity must be non-negative!");
    m_MaxAngularVelocity = velocity;
}

void KitRigidDynamic::setSleepThreshold(float threshold)
{
    if (!IsNonNegativeFinite(threshold))
        return VELTA_KIT_INVALID_PARAMETER(
            "PxRigidDynamic::setSleepThreshold: threshold must be non-negative!");
    m_SleepThreshold = threshold;
    applyMassProperties();
}

void KitRigidDynamic::setWakeCounter(float seconds)
{
    if (!IsNonNegativeFinite(seconds))
        return VELTA_KIT_INVALID_PARAMETER(
            "PxRigidDynamic::setWakeCounter: wakeCounterValue must be non-negative!");
    m_WakeCounter = seconds;
    if (seconds > 0)
    {
        m_Body->activate(true);
        m_Body->setDeactivationTime(std::max(0.0f, kWakeCounterResetValue - seconds));
    }
}

bool KitRigidDynamic::isSleeping() const
{
    return !m_Body->isActive();
}

void KitRigidDynamic::wakeUp()
{
    if (m_Flags & kKitRigidBodyKinematic)
        return;
    m_Body->activate(true);
    m_WakeCounter = kWakeCounterResetValue;
}

void KitRigidDynamic::putToSleep()
{
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->clearForces();
    m_Body->setActivationState(ISLAND_SLEEPING);
    m_WakeCounter = 0;
}

void KitRigidDynamic::setRigidBodyFlag(KitRigidBodyFlag flag, bool value)
{
    m_Flags = value ? (m_Flags | flag) : (m_Flags & ~flag);
    int collisionFlags = m_Body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (m_Flags & kKitRigidBodyKinematic)
    {
        collisionFlags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        m_Body->setActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        m_HasKinematicTarget = false;
        m_Body->forceActivationState(ACTIVE_TAG);
    }
    m_Body->setCollisionFlags(collisionFlags);
    if (m_Flags & kKitRigidBodyEnableCcd)
    {
        // Continuous collision: sweep a sphere inside the body when it moves more than half
        // its smallest extent in a step.
        btVector3 centre;
        btScalar radius = 0;
        m_Body->getCollisionShape()->getBoundingSphere(centre, radius);
        m_Body->setCcdMotionThreshold(radius * 0.5f);
        m_Body->setCcdSweptSphereRadius(radius * 0.2f);
    }
    else
        m_Body->setCcdMotionThreshold(0);
    applyMassProperties();
}

void KitRigidDynamic::setKinematicTarget(const KitTransform& target)
{
    if (!KitIsValidPose(target))
        return VELTA_KIT_INVALID_PARAMETER(
            "PxRigidDynamic::setKinematicTarget: destination is not valid.");
    if (!(m_Flags & kKitRigidBodyKinematic))
        return KitReportError(kKitInvalidOperation, __FILE__, __LINE__,
                              "PxRigidDynamic::setKinematicTarget: Body must be kinematic!");
    m_KinematicTarget = target;
    m_HasKinematicTarget = true;
}

void KitRigidDynamic::setDisableGravity(bool disable)
{
    m_DisableGravity = disable;
    m_Body->setFlags(disable ? (m_Body->getFlags() | BT_DISABLE_WORLD_GRAVITY)
                             : (m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY));
    if (disable)
        m_Body->setGravity(btVector3(0, 0, 0));
    else if (m_Scene)
        m_Body->setGravity(ToBullet(m_Scene->getGravity()));
}

void KitRigidDynamic::setLockFlags(int flags)
{
    m_LockFlags = flags;
    m_Body->setLinearFactor(btVector3((flags & kKitLockLinearX) ? 0 : 1,
                                      (flags & kKitLockLinearY) ? 0 : 1,
                                      (flags & kKitLockLinearZ) ? 0 : 1));
    m_Body->setAngularFactor(btVector3((flags & kKitLockAngularX) ? 0 : 1,
                                       (flags & kKitLockAngularY) ? 0 : 1,
                                       (flags & kKitLockAngularZ) ? 0 : 1));
}

void KitRigidDynamic::setSolverIterationCounts(unsigned positionIterations,
                                               unsigned velocityIterations)
{
    (void)velocityIterations;
    if (positionIterations < 1 || positionIterations > 255)
        return VELTA_KIT_INVALID_PARAMETER(
            "PxRigidDynamic::setSolverIterationCounts: positionIters must be in range [1, 255]!");
    m_PositionIterations = positionIterations;
}

void KitRigidDynamic::beforeStep(float dt)
{
    m_VelocityBeforeStep = FromBullet(m_Body->getLinearVelocity());
    if (m_Flags & kKitRigidBodyKinematic)
    {
        if (m_HasKinematicTarget)
        {
            m_Body->setWorldTransform(ToBullet(m_KinematicTarget));
            m_HasKinematicTarget = false;
        }
        return;
    }
    if (!m_Body->isActive())
        return;
    // The kit's damping: each step scales the velocities by 1 - c dt (never below zero).
    m_Body->setLinearVelocity(m_Body->getLinearVelocity() *
                              std::max(0.0f, 1 - m_LinearDamping * dt));
    btVector3 angular = m_Body->getAngularVelocity() * std::max(0.0f, 1 - m_AngularDamping * dt);
    const float speed = angular.length();
    if (speed > m_MaxAngularVelocity && speed > 0)
        angular *= m_MaxAngularVelocity / speed;
    m_Body->setAngularVelocity(angular);
}

void KitRigidDynamic::afterStep(float dt)
{
    (void)dt;
    if (m_Flags & kKitRigidBodyKinematic)
    {
        m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
        m_Body->setLinearVelocity(btVector3(0, 0, 0));
        m_Body->setAngularVelocity(btVector3(0, 0, 0));
        return;
    }
    m_WakeCounter = m_Body->isActive()
                        ? std::max(0.0f, kWakeCounterResetValue - m_Body->getDeactivationTime())
                        : 0;
}
} // namespace Velta::Kit
