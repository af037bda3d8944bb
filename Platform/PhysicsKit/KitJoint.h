#pragma once

#include "Platform/PhysicsKit/KitMath.h"

class btTypedConstraint;

namespace Velta::Kit
{
class KitRigidActor;
class KitScene;

enum KitConstraintFlag : int
{
    kKitConstraintBroken = 1,
};

// A constraint between two actors, or an actor and the world (a null actor). Each actor's
// frame is given in that actor's space; for the world it is a world pose.
class KitJoint
{
public:
    virtual ~KitJoint();
    KitJoint(const KitJoint&) = delete;
    KitJoint& operator=(const KitJoint&) = delete;

    KitRigidActor* getActor(int index) const { return m_Actors[index]; }
    const KitTransform& getLocalPose(int index) const { return m_Frames[index]; }
    // Refused when the pose is not valid; the Bullet constraint is rebuilt with it.
    void setLocalPose(int index, const KitTransform& pose);
    // An infinite value never breaks; refused when negative or NaN.
    void setBreakForce(float force, float torque);
    void getBreakForce(float& force, float& torque) const;
    int getConstraintFlags() const { return m_Broken ? kKitConstraintBroken : 0; }
    // The size of the force the joint applied in the last step.
    float getForceMagnitude() const { return m_LastForce; }
    void release();
    void* userData = nullptr;

    // For the scene's steps.
    virtual void beforeStep(float dt);
    // True once, in the step that broke the joint.
    bool afterStep();
    btTypedConstraint* bulletConstraint() const { return m_Constraint; }
    // An actor of the joint left the scene: the joint lets go of it and counts as broken.
    void actorReleasedInternal(const KitRigidActor& actor);

protected:
    KitJoint(KitRigidActor* actor0, const KitTransform& frame0, KitRigidActor* actor1,
             const KitTransform& frame1);
    // Makes the Bullet constraint for the current frames; null for joints of our own.
    virtual btTypedConstraint* makeConstraint() = 0;
    void rebuild();

    KitRigidActor* m_Actors[2];
    KitTransform m_Frames[2];
    KitScene* m_Scene = nullptr;
    btTypedConstraint* m_Constraint = nullptr;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_Broken = false;
    float m_LastDt = 0;
    float m_LastForce = 0;
};

enum KitRevoluteJointFlag : int
{
    kKitRevoluteLimitEnabled = 1,
    kKitRevoluteDriveEnabled = 2,
};

// Turns about the frames' x axis.
class KitRevoluteJoint final : public KitJoint
{
public:
    KitRevoluteJoint(KitRigidActor* actor0, const KitTransform& frame0, KitRigidActor* actor1,
                     const KitTransform& frame1)
        : KitJoint(actor0, frame0, actor1, frame1)
    {
        rebuild();
    }
    // Radians, lower < upper.
    void setLimit(float lower, float upper);
    void setRevoluteJointFlags(int flags);
    void setDriveVelocity(float velocity) { m_DriveVelocity = velocity; }
    void setDriveForceLimit(float force) { m_DriveForce = force; }
    float getAngle() const;
    void beforeStep(float dt) override;

private:
    btTypedConstraint* makeConstraint() override;
    void applyLimit();
    float m_Lower = -3.14159265f, m_Upper = 3.14159265f;
    int m_Flags = 0;
    float m_DriveVelocity = 0, m_DriveForce = 3.4e38f;
};

class KitFixedJoint final : public KitJoint
{
public:
    KitFixedJoint(KitRigidActor* actor0, const KitTransform& frame0, KitRigidActor* actor1,
                  const KitTransform& frame1)
        : KitJoint(actor0, frame0, actor1, frame1)
    {
        rebuild();
    }

private:
    btTypedConstraint* makeConstraint() override;
};

enum KitDistanceJointFlag : int
{
    kKitDistanceMaxEnabled = 2,
    kKitDistanceMinEnabled = 4,
    kKitDistanceSpringEnabled = 8,
};

// Keeps the anchors' distance within [min, max]; with the spring flag, a spring of the given
// stiffness and damping pulls it back instead of a hard limit. Applied by the scene as forces
// before each step (Bullet has no distance joint).
class KitDistanceJoint final : public KitJoint
{
public:
    KitDistanceJoint(KitRigidActor* actor0, const KitTransform& frame0, KitRigidActor* actor1,
                     const KitTransform& frame1)
        : KitJoint(actor0, frame0, actor1, frame1)
    {
    }
    void setMinDistance(float distance) { m_Min = distance; }
    void setMaxDistance(float distance) { m_Max = distance; }
    void setStiffness(float stiffness) { m_Stiffness = stiffness; }
    void setDamping(float damping) { m_Damping = damping; }
    void setDistanceJointFlags(int flags) { m_Flags = flags; }
    float getDistance() const;
    void beforeStep(float dt) override;

private:
    btTypedConstraint* makeConstraint() override { return nullptr; }
    float m_Min = 0, m_Max = 0, m_Stiffness = 0, m_Damping = 0;
    int m_Flags = kKitDistanceMaxEnabled;
};
} // namespace Velta::Kit
