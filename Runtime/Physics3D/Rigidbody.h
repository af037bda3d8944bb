#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Component.h"

#include <vector>

namespace Velta::Kit
{
class KitRigidDynamic;
class KitVehicleNoDrive;
struct KitWheelQueryResult;
}

// The engine's force modes; 3, 4 and values outside 0 to 5 act as a force.
enum ForceMode : int
{
    kForceModeForce = 0,
    kForceModeImpulse = 1,
    kForceModeVelocityChange = 2,
    kForceModeAcceleration = 5,
};

// A simulated body: a dynamic kit actor at the transform's pose that the colliders of its game
// object and of children without a body of their own attach their shapes to.
class MeshCollider;
class PhysicsManager;
struct RootMotionData;
struct RigidbodyInterpolationRecord;

class Rigidbody : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;

    Rigidbody(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void Deactivate(std::int32_t kind) override;
    void WillDestroy() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    float GetMass() const { return m_Mass; }
    // Clamped to 1e-7 .. 1e9 with a warning outside.
    void SetMass(float mass);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool use);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    // Moves the body to the world position at once; a kinematic body also moves its target
    // there, and a dynamic one's interpolation starts again from the new pose.
    void SetPosition(const Vector3f& position);
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    bool IsSleeping() const;
    // Without collisions the body's shapes take part in no contacts and no queries.
    bool GetCollisionsEnabled() const { return m_CollisionsEnabled; }
    void SetCollisionsEnabled(bool enabled);
    // World or body-space forces and torques; nothing for zero vectors or kinematic bodies.
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);

    Velta::Kit::KitRigidDynamic* GetActor() const { return m_Actor; }
    // Makes the actor now when the game object is active and it has none yet (joints ask for
    // it before the body's own activation may have run).
    void EnsureActor();
    void WakeUp();
    // After the colliders changed: mass and inertia from the attached shapes.
    void UpdateMassDistribution();
    // Writes the actor's pose into the transform (the step's write-back).
    void WritePoseToTransform();
    // The handler of "OnTransformChanged": another system moved the transform.
    void OnTransformChanged(std::int32_t mask);
    // The handler of "OnAnimatorMoveBuiltin": the animation's root motion drives the body.
    void OnAnimatorMoveBuiltin(RootMotionData& motion);
    // Set when a kinematic body's pose came from its transform; the write-back skips it.
    bool GetPoseFromTransform() const { return m_PoseFromTransform; }
    static void InitializeClass();
    // Creates or frees the interpolation record as "m_Interpolate" and scene membership ask.
    void UpdateInterpolationRecord();
    // Unlinks from the list's manager (the registered one when null) and frees the record.
    void ReleaseInterpolationRecord(PhysicsManager* list = nullptr);
    // The vehicle of the wheel colliders under this body, its index in the vehicles module and
    // its per-wheel query results (owned by the wheel colliders).
    Velta::Kit::KitVehicleNoDrive* GetVehicle() const { return m_Vehicle; }
    int GetVehicleIndex() const { return m_VehicleIndex; }
    void SetVehicleIndex(int index) { m_VehicleIndex = index; }
    Velta::Kit::KitWheelQueryResult* GetWheelQueryResults() const { return m_WheelResults; }
    void SetVehicle(Velta::Kit::KitVehicleNoDrive* vehicle, int index,
                    Velta::Kit::KitWheelQueryResult* results)
    {
        m_Vehicle = vehicle;
        m_VehicleIndex = index;
        m_WheelResults = results;
    }
    // Non-convex mesh colliders under this body: their shapes are made again when the body turns
    // kinematic or dynamic.
    void AddKinematicDependentCollider(MeshCollider& collider);
    void RemoveKinematicDependentCollider(MeshCollider& collider);
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int mode);

protected:
    ~Rigidbody() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void CreateActor();
    void ReleaseActor();
    void RecreateCollidersInHierarchy();
    void ApplySettings();

    float m_Mass = 1;
    float m_Drag = 0;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    std::uint8_t m_Interpolate = 0;
    std::int32_t m_Constraints = 0;
    std::int32_t m_CollisionDetection = 0;
    Velta::Kit::KitRigidDynamic* m_Actor = nullptr;
    bool m_PoseFromTransform = false;
    bool m_CollisionsEnabled = true;
    RigidbodyInterpolationRecord* m_InterpolationRecord = nullptr;
    Velta::Kit::KitVehicleNoDrive* m_Vehicle = nullptr;
    int m_VehicleIndex = -1;
    Velta::Kit::KitWheelQueryResult* m_WheelResults = nullptr;
    std::vector<MeshCollider*> m_KinematicDependents;
};
