#include "Platform/PhysicsKit/KitD6Joint.h"

#include "Platform/PhysicsKit/KitBullet.h"
#include "Platform/PhysicsKit/KitErrors.h"
#include "Platform/PhysicsKit/KitRigidActor.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitSceneWorld.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>

namespace Velta::Kit
{
namespace
{
constexpr float kHalfPi = 1.5707964f;
// Bullet's swing about y is an Euler angle and cannot reach a quarter turn.
constexpr float kLargestSwingY = kHalfPi - 1e-3f;
// Larger values only overflow Bullet's solver rows.
constexpr float kLargestBulletValue = 1e18f;

bool IsValidLimit(const KitJointLimitParameters& limit)
{
    return KitIsFinite(limit.restitution) && limit.restitution >= 0 && limit.restitution <= 1 &&
           limit.stiffness >= 0 && limit.damping >= 0 && limit.contactDistance >= 0 &&
           limit.bounceThreshold >= 0 && !std::isnan(limit.stiffness) &&
           !std::isnan(limit.damping);
}

float Component(const KitVec3& v, int index)
{
    return index == 0 ? v.x : (index == 1 ? v.y : v.z);
}

// The Euler angles of Bullet's six-degree constraint (x, then y, then z) of a rotation. Bullet
// measures them in the opposite sense: its limits, rest points and motor velocities on the
// angular axes are the kit's negated.
btVector3 EulerXYZ(const KitQuat& q)
{
    const btMatrix3x3 m(ToBullet(q));
    auto elem = [&m](int index) { return m[index % 3][index / 3]; };
    const float sy = std::clamp(static_cast<float>(elem(2)), -1.0f, 1.0f);
    if (std::fabs(sy) < 1.0f)
        return btVector3(std::atan2(-elem(5), elem(8)), std::asin(sy),
                         std::atan2(-elem(1), elem(0)));
    return btVector3(std::atan2(elem(3), elem(4)), sy > 0 ? kHalfPi : -kHalfPi, 0);
}

btRigidBody& BodyOf(KitScene& scene, KitRigidActor* actor)
{
    return actor ? *actor->bulletBody() : scene.bulletWorld().fixedBody;
}
} // namespace

void KitD6Joint::setMotion(int axis, int motion)
{
    if (axis < 0 || axis > 5 || motion < kKitD6Locked || motion > kKitD6Free)
        return VELTA_KIT_INVALID_PARAMETER("PxD6Joint::setMotion: invalid axis or motion");
    m_Motion[axis] = motion;
    apply();
}

void KitD6Joint::setLinearLimit(const KitJointLinearLimit& limit)
{
    if (!IsValidLimit(limit) || !(limit.value > 0))
        return VELTA_KIT_INVALID_PARAMETER("PxD6Joint::setLinearLimit: invalid parameter");
    m_LinearLimit = limit;
    apply();
}

void KitD6Joint::setTwistLimit(const KitJointAngularLimitPair& limit)
{
    if (!IsValidLimit(limit) || !KitIsFinite(limit.lower) || !KitIsFinite(limit.upper) ||
        limit.lower > limit.upper || limit.lower < -6.2831855f || limit.upper > 6.2831855f)
        return VELTA_KIT_INVALID_PARAMETER("PxD6Joint::setTwistLimit: invalid parameter");
    m_TwistLimit = limit;
    apply();
}

void KitD6Joint::setSwingLimit(const KitJointLimitCone& limit)
{
    if (!IsValidLimit(limit) || !(limit.yAngle > 0) || !(limit.zAngle > 0) ||
        limit.yAngle >= 3.1415927f || limit.zAngle >= 3.1415927f)
        return VELTA_KIT_INVALID_PARAMETER("PxD6Joint::setSwingLimit: invalid parameter");
    m_SwingLimit = limit;
    apply();
}

void KitD6Joint::setDrive(int drive, const KitD6JointDrive& value)
{
    if (drive < 0 || drive >= kKitD6DriveCount || !(value.stiffness >= 0) ||
        !(value.damping >= 0) || !(value.forceLimit >= 0))
        return VELTA_KIT_INVALID_PARAMETER("PxD6Joint::setDrive: invalid parameter");
    m_Drives[drive] = value;
    apply();
}

void KitD6Joint::setDrivePosition(const KitTransform& pose)
{
    if (!KitIsValidPose(pose))
        return VELTA_KIT_INVALID_PARAMETER("PxD6Joint::setDrivePosition: pose invalid");
    m_DrivePose = pose;
    apply();
}

void KitD6Joint::setDriveVelocity(const KitVec3& linear, const KitVec3& angular)
{
    if (!KitIsFinite(linear) || !KitIsFinite(angular))
        return VELTA_KIT_INVALID_PARAMETER("PxD6Joint::setDriveVelocity: velocity invalid");
    m_DriveLinearVelocity = linear;
    m_DriveAngularVelocity = angular;
    apply();
}

void KitD6Joint::setProjectionLinearTolerance(float tolerance)
{
    if (!(tolerance >= 0))
        return VELTA_KIT_INVALID_PARAMETER(
            "PxD6Joint::setProjectionLinearTolerance: invalid parameter");
    m_ProjectionLinear = tolerance;
}

void KitD6Joint::setProjectionAngularTolerance(float tolerance)
{
    if (!(tolerance >= 0) || tolerance > 3.1415927f)
        return VELTA_KIT_INVALID_PARAMETER(
            "PxD6Joint::setProjectionAngularTolerance: invalid parameter");
    m_ProjectionAngular = tolerance;
}

void KitD6Joint::setConstraintFlag(int flag, bool value)
{
    m_Settings = value ? (m_Settings | flag) : (m_Settings & ~flag);
}

float KitD6Joint::getRelativeCoordinate(int axis) const
{
    auto* constraint = static_cast<btGeneric6DofSpring2Constraint*>(m_Constraint);
    if (!constraint || axis < 0 || axis > 5)
        return 0;
    constraint->calculateTransforms();
    return axis < 3 ? constraint->getRelativePivotPosition(axis) : -constraint->getAngle(axis - 3);
}

btTypedConstraint* KitD6Joint::makeConstraint()
{
    m_Constraint = new btGeneric6DofSpring2Constraint(
        BodyOf(*m_Scene, m_Actors[0]), BodyOf(*m_Scene, m_Actors[1]), ToBullet(m_Frames[0]),
        ToBullet(m_Frames[1]));
    apply();
    return m_Constraint;
}

// Motions and limits, then the drives: a drive pulls towards its pose with its stiffness and
// damping; a velocity target moves the spring's rest point by damping × velocity / stiffness,
// or, on a drive without stiffness, runs a motor bounded by the force limit.
void KitD6Joint::apply()
{
    auto* constraint = static_cast<btGeneric6DofSpring2Constraint*>(m_Constraint);
    if (!constraint)
        return;
    const float linear = std::min(m_LinearLimit.value, kLargestBulletValue);
    const float ranges[6][2] = {{-linear, linear},
                                {-linear, linear},
                                {-linear, linear},
                                {-m_TwistLimit.upper, -m_TwistLimit.lower},
                                {-std::min(m_SwingLimit.yAngle, kLargestSwingY),
                                 std::min(m_SwingLimit.yAngle, kLargestSwingY)},
                                {-m_SwingLimit.zAngle, m_SwingLimit.zAngle}};
    const float bounces[6] = {m_LinearLimit.restitution, m_LinearLimit.restitution,
                              m_LinearLimit.restitution, m_TwistLimit.restitution,
                              m_SwingLimit.restitution,  m_SwingLimit.restitution};
    for (int axis = 0; axis < 6; ++axis)
    {
        if (m_Motion[axis] == kKitD6Locked)
            constraint->setLimit(axis, 0, 0);
        else if (m_Motion[axis] == kKitD6Free)
            constraint->setLimit(axis, 1, -1);
        else
            constraint->setLimit(axis, ranges[axis][0], ranges[axis][1]);
        constraint->setBounce(axis, bounces[axis]);
    }

}

namespace
{
struct DriveBodies
{
    btRigidBody* a;
    btRigidBody* b;
    btTransform frameA;
    btTransform frameB;
};

void PushApart(const DriveBodies& bodies, const btVector3& force, const btVector3& torque)
{
    if (!bodies.a->isStaticOrKinematicObject())
    {
        bodies.a->activate();
        bodies.a->applyForce(-force, bodies.frameA.getOrigin() - bodies.a->getCenterOfMassPosition());
        bodies.a->applyTorque(-torque);
    }
    if (!bodies.b->isStaticOrKinematicObject())
    {
        bodies.b->activate();
        bodies.b->applyForce(force, bodies.frameB.getOrigin() - bodies.b->getCenterOfMassPosition());
        bodies.b->applyTorque(torque);
    }
}

float DriveValue(const KitD6JointDrive& drive, float positionError, float velocityError)
{
    const float value = drive.stiffness * positionError + drive.damping * velocityError;
    const float limit = std::min(drive.forceLimit, kLargestBulletValue);
    return std::clamp(value, -limit, limit);
}
} // namespace

void KitD6Joint::beforeStep(float dt)
{
    KitJoint::beforeStep(dt);
    auto* constraint = static_cast<btGeneric6DofSpring2Constraint*>(m_Constraint);
    if (!constraint || m_Broken)
        return;
    DriveBodies bodies{&BodyOf(*m_Scene, m_Actors[0]), &BodyOf(*m_Scene, m_Actors[1]), {}, {}};
    bodies.frameA = bodies.a->getWorldTransform() * ToBullet(m_Frames[0]);
    bodies.frameB = bodies.b->getWorldTransform() * ToBullet(m_Frames[1]);
    const btMatrix3x3& basis = bodies.frameA.getBasis();
    constraint->calculateTransforms();

    // Linear drives along frame A's axes, on the velocity of B's anchor relative to A's.
    const btVector3 pointA = bodies.frameA.getOrigin(), pointB = bodies.frameB.getOrigin();
    const btVector3 relativeVelocity =
        bodies.b->getVelocityInLocalPoint(pointB - bodies.b->getCenterOfMassPosition()) -
        bodies.a->getVelocityInLocalPoint(pointA - bodies.a->getCenterOfMassPosition());
    btVector3 force(0, 0, 0);
    for (int axis = 0; axis < 3; ++axis)
    {
        const KitD6JointDrive& drive = m_Drives[axis];
        if (drive.stiffness <= 0 && drive.damping <= 0)
            continue;
        const btVector3 direction = basis.getColumn(axis);
        force += direction * DriveValue(drive,
                                        Component(m_DrivePose.p, axis) -
                                            constraint->getRelativePivotPosition(axis),
                                        Component(m_DriveLinearVelocity, axis) -
                                            relativeVelocity.dot(direction));
    }

    // Angular drives: the slerp drive on the whole rotation error, else twist about x and swing
    // about y and z.
    const btVector3 spin = bodies.b->getAngularVelocity() - bodies.a->getAngularVelocity();
    const btVector3 targetSpin = basis * ToBullet(m_DriveAngularVelocity);
    btVector3 torque(0, 0, 0);
    const KitD6JointDrive& slerp = m_Drives[kKitD6DriveSlerp];
    if (slerp.stiffness > 0 || slerp.damping > 0)
    {
        const btQuaternion relative =
            bodies.frameA.getRotation().inverse() * bodies.frameB.getRotation();
        btQuaternion error = ToBullet(m_DrivePose.q) * relative.inverse();
        if (error.w() < 0)
            error = -error;
        const btScalar angle = error.getAngle();
        const btVector3 rotation =
            angle > 1e-6f ? basis * (error.getAxis() * angle) : btVector3(0, 0, 0);
        btVector3 value = rotation * slerp.stiffness + (targetSpin - spin) * slerp.damping;
        const float limit = std::min(slerp.forceLimit, kLargestBulletValue);
        if (value.length() > limit)
            value *= limit / value.length();
        torque += value;
    }
    else
    {
        const btVector3 targets = EulerXYZ(m_DrivePose.q);
        for (int axis = 0; axis < 3; ++axis)
        {
            const KitD6JointDrive& drive =
                m_Drives[axis == 0 ? kKitD6DriveTwist : kKitD6DriveSwing];
            if (drive.stiffness <= 0 && drive.damping <= 0)
                continue;
            const btVector3 direction = basis.getColumn(axis);
            // Bullet's Euler angles are the kit's negated.
            torque += direction * DriveValue(drive, -targets[axis] + constraint->getAngle(axis),
                                             targetSpin.dot(direction) - spin.dot(direction));
        }
    }
    if (!force.isZero() || !torque.isZero())
        PushApart(bodies, force, torque);
}
} // namespace Velta::Kit
