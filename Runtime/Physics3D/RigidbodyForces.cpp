#include "Runtime/Physics3D/Rigidbody.h"

#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Runtime/Core/Math/Quaternion.h"

using namespace Velta::Kit;

namespace
{
struct KitForce
{
    KitForceMode mode;
    float scale;
};

// Forces given as velocity changes or accelerations become impulses and forces of the mass.
KitForce MapForceMode(int mode, float mass)
{
    switch (mode)
    {
    case kForceModeImpulse:
        return {kKitImpulse, 1};
    case kForceModeVelocityChange:
        return {kKitImpulse, mass};
    case kForceModeAcceleration:
        return {kKitForce, mass};
    default:
        return {kKitForce, 1};
    }
}

KitForceMode MapTorqueMode(int mode)
{
    switch (mode)
    {
    case kForceModeImpulse:
        return kKitImpulse;
    case kForceModeVelocityChange:
        return kKitVelocityChange;
    case kForceModeAcceleration:
        return kKitAcceleration;
    default:
        return kKitForce;
    }
}

bool IsZero(const Vector3f& v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}

Vector3f ToWorld(const KitRigidDynamic& actor, const Vector3f& local)
{
    const KitQuat q = actor.getGlobalPose().q;
    return RotateVectorByQuat(Quaternionf(q.x, q.y, q.z, q.w), local);
}

KitVec3 ToKit(const Vector3f& v, float scale = 1)
{
    return {v.x * scale, v.y * scale, v.z * scale};
}

bool Accepts(const KitRigidDynamic* actor, const Vector3f& v)
{
    return actor && actor->getScene() && !IsZero(v) &&
           !(actor->getRigidBodyFlags() & kKitRigidBodyKinematic);
}
} // namespace

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    if (!Accepts(m_Actor, force))
        return;
    const KitForce mapped = MapForceMode(mode, m_Mass);
    m_Actor->addForce(ToKit(force, mapped.scale), mapped.mode);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (!Accepts(m_Actor, force))
        return;
    AddForce(ToWorld(*m_Actor, force), mode);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (!Accepts(m_Actor, torque))
        return;
    m_Actor->addTorque(ToKit(torque), MapTorqueMode(mode));
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (!Accepts(m_Actor, torque))
        return;
    AddTorque(ToWorld(*m_Actor, torque), mode);
}
