#pragma once

#include "Platform/PhysicsKit/KitRigidActor.h"

namespace Velta::Kit
{
enum KitForceMode : int
{
    kKitForce = 0,
    kKitImpulse = 1,
    kKitVelocityChange = 2,
    kKitAcceleration = 3,
};

enum KitRigidBodyFlag : int
{
    kKitRigidBodyKinematic = 1,
    kKitRigidBodyEnableCcd = 4,
};

// The axes a body may not move or turn along (the kit's lock flags).
enum KitLockFlag : int
{
    kKitLockLinearX = 1,
    kKitLockLinearY = 2,
    kKitLockLinearZ = 4,
    kKitLockAngularX = 8,
    kKitLockAngularY = 16,
    kKitLockAngularZ = 32,
};

// A moving body. Damping, the angular speed limit and sleeping follow the kit's model and are
// applied by the scene each step, not by Bullet.
class KitRigidDynamic final : public KitRigidActor
{
public:
    explicit KitRigidDynamic(const KitTransform& pose);
    bool isDynamic() const override { return true; }

    float getMass() const { return m_Mass; }
    // Mass and inertia must be positive and finite (zero inertia components lock that axis).
    void setMass(float mass);
    KitVec3 getMassSpaceInertiaTensor() const { return m_Inertia; }
    void setMassSpaceInertiaTensor(const KitVec3& inertia);
    // Mass from the mass and the shapes: the inertia of the shapes about the actor's origin.
    void updateMassAndInertia(float mass);

    KitVec3 getLinearVelocity() const;
    KitVec3 getAngularVelocity() const;
    void setLinearVelocity(const KitVec3& velocity, bool autowake = true);
    void setAngularVelocity(const KitVec3& velocity, bool autowake = true);
    void addForce(const KitVec3& force, KitForceMode mode = kKitForce, bool autowake = true);
    void addTorque(const KitVec3& torque, KitForceMode mode = kKitForce, bool autowake = true);
    void clearForce();

    float getLinearDamping() const { return m_LinearDamping; }
    float getAngularDamping() const { return m_AngularDamping; }
    void setLinearDamping(float damping);
    void setAngularDamping(float damping);
    float getMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    void setMaxAngularVelocity(float velocity);

    // Mass-normalised kinetic energy below which the body may fall asleep.
    float getSleepThreshold() const { return m_SleepThreshold; }
    void setSleepThreshold(float threshold);
    float getWakeCounter() const { return m_WakeCounter; }
    void setWakeCounter(float seconds);
    bool isSleeping() const;
    void wakeUp();
    void putToSleep();

    int getRigidBodyFlags() const { return m_Flags; }
    void setRigidBodyFlag(KitRigidBodyFlag flag, bool value);
    // Only for kinematic bodies: the pose the body reaches at the end of the next step.
    void setKinematicTarget(const KitTransform& target);
    // The target set since the last step, when there is one.
    bool getKinematicTarget(KitTransform& target) const
    {
        if (m_HasKinematicTarget)
            target = m_KinematicTarget;
        return m_HasKinematicTarget;
    }
    // The kit's disable-gravity actor flag.
    void setDisableGravity(bool disable);
    bool getDisableGravity() const { return m_DisableGravity; }
    int getLockFlags() const { return m_LockFlags; }
    void setLockFlags(int flags);
    void setSolverIterationCounts(unsigned positionIterations, unsigned velocityIterations = 1);
    unsigned getSolverPositionIterations() const { return m_PositionIterations; }

    // Scene steps.
    void beforeStep(float dt);
    void afterStep(float dt);
    KitVec3 velocityBeforeStep() const { return m_VelocityBeforeStep; }

private:
    void applyMassProperties();
    void onShapesChanged() override;

    float m_Mass = 1;
    KitVec3 m_Inertia{1, 1, 1};
    float m_LinearDamping = 0;
    float m_AngularDamping = 0.05f;
    float m_MaxAngularVelocity = 7;
    float m_SleepThreshold = 0.005f;
    float m_WakeCounter = 0.4f;
    int m_Flags = 0;
    int m_LockFlags = 0;
    unsigned m_PositionIterations = 4;
    bool m_HasKinematicTarget = false;
    bool m_DisableGravity = false;
    KitTransform m_KinematicTarget;
    KitVec3 m_VelocityBeforeStep;
};
} // namespace Velta::Kit
