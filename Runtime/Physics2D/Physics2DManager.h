#pragma once

#include "Runtime/Physics2D/IPhysics2D.h"
#include "Runtime/Physics2D/ListNode2D.h"

#include <cstddef>
#include <unordered_set>

class Collider2D;
class Effector2D;
class Joint2D;

// The module interface: the fixed step with the pose write-back and the report pass, the
// per-frame interpolation, and the bookkeeping that ties rigidbodies to the step (per-depth
// lists so that parents are written before children, the interpolated list).
class Physics2DManager final : public IPhysics2D
{
public:
    static constexpr int kDepthListCount = 64;

    Physics2DManager();
    ~Physics2DManager() override;
    Physics2DManager(const Physics2DManager&) = delete;
    Physics2DManager& operator=(const Physics2DManager&) = delete;

    void Simulate() override;
    void Interpolate() override;
    Quenix::Ref<ScriptingObject> CreateCollisionObject(const Collision2D& report) override;
    bool RaycastClosest(const Ray& ray, std::uint32_t layerMask, RaycastHit2D& hit,
                        float distance) override;
    GameObject* GetHitGameObject(const RaycastHit2D& hit) override;
    Vector2f GetRigidbodyVelocity(const Rigidbody2D& body) override;
    bool IsRigidbodyKinematic(const Rigidbody2D& body) override;
    void CollideParticles(const ParticleBatch2D<const ParticleGroup2D>& batch, int particleCount,
                          std::vector<ParticleCollision2D>& collisions, std::uint32_t layerMask,
                          int maxCandidates) override;
    int GetCollidersFromInstanceIds(const std::int32_t* instanceIds, Velta::Component** out,
                                    int count) override;
    void TestParticlesInsideColliders(const ParticleBatch2D<ParticleTriggerGroup2D>& batch,
                                      Velta::Component* const* colliders, int colliderCount) override;

    // Builds the rigidbody's library body when it has none and files it by depth.
    void CreateBody(Rigidbody2D& body);
    void UpdateBodyDepth(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body);
    bool IsBodySleeping(const Rigidbody2D& body) const;
    void SetTransformMessagesEnabled(bool enabled) { m_TransformMessagesEnabled = enabled; }
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }
    bool GetRigidbodyMessagesEnabled() const { return m_RigidbodyMessagesEnabled; }
    // Ends a pending rotation move: the saved angular velocity and the angular drag return.
    void ApplyDeferredAngularVelocity(Rigidbody2D& body);

    // Effectors registered while enabled; each acts after the world step when it has contacts.
    void AddEffector(Effector2D& effector);
    // Keeps the joint in the breakable list exactly while its break force or torque is finite,
    // at the end (the order of the last creations).
    void UpdateJointBreakable(Joint2D& joint);
    // The break pass after a step: broken joints get "OnJointBreak2D", then are destroyed.
    void BreakJoints(float step);

    bool IsPairIgnored(const Collider2D* a, const Collider2D* b) const;
    void RemoveIgnoredPairs(const Collider2D* collider);
    long GetStepCount() const { return m_StepCount; }

private:
    struct IgnoredPair
    {
        const Collider2D* first;
        const Collider2D* second;
        bool operator==(const IgnoredPair& other) const
        {
            return first == other.first && second == other.second;
        }
    };
    struct IgnoredPairHash
    {
        std::size_t operator()(const IgnoredPair& pair) const;
    };
    static IgnoredPair Ordered(const Collider2D* a, const Collider2D* b);
    void WriteBodyPose(Rigidbody2D& body);
    void InterpolateBody(Rigidbody2D& body, float t, float elapsed);

    std::unordered_set<IgnoredPair, IgnoredPairHash> m_IgnoredPairs;
    ListNode2D<Rigidbody2D> m_DepthLists[kDepthListCount];
    ListNode2D<Rigidbody2D> m_Interpolated;
    ListNode2D<Effector2D> m_Effectors;
    ListNode2D<Joint2D> m_BreakableJoints;
    bool m_TransformMessagesEnabled = true;
    bool m_RigidbodyMessagesEnabled = true;
    bool m_ListsDirty = true;
    long m_StepCount = 0;
};

// Builds script code's collision object; the scripting side installs it (null removes it).
using Collision2DScriptConverter = Quenix::Ref<ScriptingObject> (*)(const Collision2D& report);
void SetCollision2DScriptConverter(Collision2DScriptConverter converter);

// Null before the module starts and after it stops.
Physics2DManager* GetPhysics2DManager();
// The module's start and shutdown: the manager is made and published as the module interface,
// then withdrawn and freed; the two player-loop slots are filled and cleared with it.
void InitializePhysics2DModuleInterface();
void CleanupPhysics2DModuleInterface();
