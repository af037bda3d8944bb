#pragma once

#include "Platform/PhysicsKit/KitSimulationEvents.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics3D/Collision.h"

#include <cstdint>
#include <vector>

class Collider;
class PhysicMaterial;
class Rigidbody;

namespace Velta::Kit
{
struct KitFilterData;
}

// The project's physics settings and the fixed simulation step (manager slot 9). Main thread.
struct RigidbodyInterpolationRecord;

class PhysicsManager : public GlobalGameManager, public Velta::Kit::KitSimulationEventCallback
{
public:
    static TypeRecord s_TypeRecord;
    static constexpr int kMaxLayers = 32;
    static constexpr int kDepthListCount = 64;

    PhysicsManager(MemLabelIdentifier label, ObjectCreationMode mode);
    static Object* Create(MemLabelIdentifier label, ObjectCreationMode mode);
    // The class hooks: the module's kit objects are made and released with the class.
    static void InitializeClass();
    static void CleanupClass();

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // True when the layers do not collide; a layer outside 0..31 logs an error and answers
    // false.
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    // Colliders' ignore lists are not built yet: no pair is ignored by identity.
    bool GetIgnoreCollision(const Velta::Kit::KitFilterData& a,
                            const Velta::Kit::KitFilterData& b) const;
    // Only while the kit exists; 0 or less is refused with an error.
    void SetDefaultContactOffset(float offset);
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    float GetBounceThreshold() const { return m_BounceThreshold; }
    float GetSleepThreshold() const { return m_SleepThreshold; }
    int GetDefaultSolverIterations() const { return m_DefaultSolverIterations; }
    int GetDefaultSolverVelocityIterations() const { return m_DefaultSolverVelocityIterations; }
    bool GetQueriesHitBackfaces() const { return m_QueriesHitBackfaces; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    void SetQueriesHitBackfaces(bool hit) { m_QueriesHitBackfaces = hit; }
    void SetQueriesHitTriggers(bool hit) { m_QueriesHitTriggers = hit; }
    // Off while the manager writes simulated poses into transforms: awake dynamic bodies and the
    // colliders they carry then ignore their transforms' changes.
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }
    // The interpolation list: records are linked at the front.
    void LinkInterpolation(RigidbodyInterpolationRecord& record);
    void UnlinkInterpolation(RigidbodyInterpolationRecord& record);
    // Once per frame after the fixed steps: interpolated and extrapolated poses on transforms.
    void InterpolatePoses();
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    bool GetEnablePCM() const { return m_EnablePCM; }
    const std::vector<std::uint32_t>& GetLayerCollisionMatrix() const
    {
        return m_LayerCollisionMatrix;
    }
    PhysicMaterial* GetCachedDefaultMaterial() const { return m_CachedDefaultMaterial; }
    void ApplyDefaultMaterial();

    // One fixed simulation step of the time manager's fixed delta time.
    void FixedUpdate();
    // The number of steps that called the kit, for the statistics of a run.
    long GetSimulatedStepCount() const { return m_SimulatedSteps; }
    void RecreateSceneIfEmpty();
    // Clamps the depth to 63 with an error past it.
    static int ClampRigidbodyDepth(int depth);

    // Collider problems found while making shapes, reported once each at the next fixed step
    // with the collider's hierarchy path; queuing again moves a collider's record to the end.
    void QueueColliderMessage(Collider& collider, const char* text, bool warning);
    void ForgetColliderMessages(const Collider& collider);
    void ReportColliderMessages();

    // The bodies whose poses each step writes back, in the order they were added.
    void AddRigidbody(Rigidbody& body);
    void RemoveRigidbody(Rigidbody& body);

    // The kit's reports, queued while it fetches a step's results.
    void onConstraintBreak(void* constraints, unsigned count) override;
    void onWake(Velta::Kit::KitRigidActor** actors, unsigned count) override;
    void onSleep(Velta::Kit::KitRigidActor** actors, unsigned count) override;
    void onContact(const Velta::Kit::KitContactPairHeader& header,
                   const Velta::Kit::KitContactPair* pairs, unsigned count) override;
    void onTrigger(Velta::Kit::KitTriggerPair* pairs, unsigned count) override;

protected:
    ~PhysicsManager() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    Vector3f m_Gravity{0, -9.81f, 0};
    PPtr<PhysicMaterial> m_DefaultMaterial;
    float m_BounceThreshold = 2;
    float m_SleepThreshold = 0.005f;
    float m_DefaultContactOffset = 0.01f;
    int m_DefaultSolverIterations = 6;
    int m_DefaultSolverVelocityIterations = 1;
    bool m_QueriesHitBackfaces = false;
    bool m_QueriesHitTriggers = true;
    bool m_TransformMessagesEnabled = true;
    RigidbodyInterpolationRecord* m_InterpolationHead = nullptr;
    void SnapshotInterpolation();
    bool m_EnableAdaptiveForce = false;
    bool m_EnablePCM = true;
    std::vector<std::uint32_t> m_LayerCollisionMatrix;
    void WriteBackPoses();
    void DispatchSimulationEvents();

    struct QueuedCollision
    {
        Collision record;
        std::uint32_t event = 0;
    };
    struct QueuedTrigger
    {
        Collider* trigger = nullptr;
        Collider* other = nullptr;
        bool entered = false;
    };

    struct DeferredColliderMessage
    {
        Collider* collider = nullptr;
        const char* text = nullptr;
        bool warning = false;
    };

    PhysicMaterial* m_CachedDefaultMaterial = nullptr;
    std::vector<DeferredColliderMessage> m_DeferredMessages;
    std::vector<Rigidbody*> m_Bodies;
    std::vector<QueuedCollision> m_CollisionQueue;
    std::vector<QueuedTrigger> m_TriggerQueue;
    std::vector<std::int32_t> m_BrokenJointQueue; // instance ids of the joint components
    long m_SimulatedSteps = 0;
};

PhysicsManager* GetPhysicsManagerInstance();
