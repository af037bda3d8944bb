#pragma once

#include "Platform/PhysicsKit/KitFilterData.h"
#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/KitSimulationEvents.h"
#include "Platform/PhysicsKit/KitTask.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Velta::Kit
{
class KitJoint;
class KitRigidActor;
class KitShape;
class KitSceneWorld;
struct KitGeometry;

enum KitSceneFlag : int
{
    kKitSceneEnableCcd = 4,
    kKitSceneAdaptiveForce = 16,
    kKitSceneEnablePcm = 512,
};

struct KitSceneDesc
{
    KitVec3 gravity{0, 0, 0};
    KitFilterShader filterShader = nullptr;
    KitCpuDispatcher* cpuDispatcher = nullptr;
    int flags = 0;
    float bounceThresholdVelocity = 2;
};

struct KitSimulationStatistics
{
    unsigned nbDynamicBodies = 0;
    unsigned nbStaticBodies = 0;
    unsigned nbKinematicBodies = 0;
    unsigned nbActiveDynamicBodies = 0;
};

enum KitQueryHitType : int
{
    kKitQueryNone = 0,
    kKitQueryTouch = 1,
    kKitQueryBlock = 2,
};

struct KitRaycastHit
{
    KitRigidActor* actor = nullptr;
    KitShape* shape = nullptr;
    KitVec3 position;
    KitVec3 normal;
    float distance = 0;
    unsigned faceIndex = 0xFFFFFFFF;
    float u = 0, v = 0;
};
using KitSweepHit = KitRaycastHit;
using KitOverlapHit = KitRaycastHit;

// Which shapes a query visits and which filter stages it runs.
enum KitQueryFlag : int
{
    kKitQueryStatic = 1,
    kKitQueryDynamic = 2,
    kKitQueryPrefilter = 4,
    kKitQueryPostfilter = 8,
    kKitQueryAnyHit = 16,
    kKitQueryDefault = 15,
};

// Hit fields a query computes; the values are the kit's own.
enum KitHitFlag : int
{
    kKitHitPosition = 1,
    kKitHitDistance = 2,
    kKitHitNormal = 4,
    kKitHitUv = 8,
    kKitHitMeshBothSides = 0x80,
    kKitHitMtd = 0x200,
};

// Decides per shape whether a query sees it: preFilter before the exact test, postFilter on the
// hit the exact test found.
class KitQueryFilterCallback
{
public:
    virtual ~KitQueryFilterCallback() = default;
    virtual KitQueryHitType preFilter(const KitFilterData& queryData, const KitShape& shape,
                                      const KitRigidActor& actor) = 0;
    virtual KitQueryHitType postFilter(const KitFilterData&, const KitRaycastHit&)
    {
        return kKitQueryBlock;
    }
};

// Receives the touches of an all-hits query, a full buffer at a time.
class KitRaycastCallback
{
public:
    KitRaycastCallback(KitRaycastHit* buffer, unsigned capacity)
        : touches(buffer), maxNbTouches(capacity)
    {
    }
    virtual ~KitRaycastCallback() = default;
    // False stops the query.
    virtual bool processTouches(const KitRaycastHit* hits, unsigned count) = 0;

    KitRaycastHit* touches;
    unsigned maxNbTouches;
    unsigned nbTouches = 0;
};

// One simulated world. Steps run as a task through the scene's dispatcher; reports are kept
// until fetchResults delivers them on the calling thread.
class KitScene
{
public:
    explicit KitScene(const KitSceneDesc& desc);
    ~KitScene();
    KitScene(const KitScene&) = delete;
    KitScene& operator=(const KitScene&) = delete;

    void addActor(KitRigidActor& actor);
    void removeActor(KitRigidActor& actor);
    // Counts of actors by type flags (static 1, dynamic 2).
    unsigned getNbActors(int typeFlags) const;
    void setGravity(const KitVec3& gravity);
    KitVec3 getGravity() const;
    void setBounceThresholdVelocity(float velocity);
    float getBounceThresholdVelocity() const { return m_BounceThreshold; }
    void setSimulationEventCallback(KitSimulationEventCallback* callback)
    {
        m_EventCallback = callback;
    }
    KitSimulationEventCallback* getSimulationEventCallback() const { return m_EventCallback; }
    KitTaskManager* getTaskManager() { return &m_TaskManager; }
    KitSimulationStatistics getSimulationStatistics() const;
    int getFlags() const { return m_Flags; }

    // Starts a step of dt seconds; the completion task becomes the step's continuation.
    void simulate(float dt, KitLightCpuTask* completion = nullptr);
    bool checkResults() const { return !m_StepPending || m_StepDone.load(); }
    // Ends the step (waiting when block) and delivers its reports.
    bool fetchResults(bool block);

    // Closest hit along a unit direction within the distance; false without a hit.
    bool raycast(const KitVec3& origin, const KitVec3& unitDirection, float distance,
                 KitRaycastHit& hit, const KitFilterData& queryData = {},
                 KitQueryFilterCallback* filter = nullptr, bool hitBackfaces = false) const;

    // Every hit along the ray, handed to the callback in full buffers.
    void raycastAll(const KitVec3& origin, const KitVec3& unitDirection, float distance,
                    KitRaycastCallback& callback, const KitFilterData& queryData = {},
                    KitQueryFilterCallback* filter = nullptr, bool hitBackfaces = false,
                    int queryFlags = kKitQueryDefault) const;
    // Whether anything blocks the ray; no hit data.
    bool raycastAny(const KitVec3& origin, const KitVec3& unitDirection, float distance,
                    const KitFilterData& queryData = {}, KitQueryFilterCallback* filter = nullptr,
                    int queryFlags = kKitQueryDefault | kKitQueryAnyHit) const;
    // The closest hit of a convex geometry swept from the pose along a unit direction.
    bool sweep(const KitGeometry& geometry, const KitTransform& pose, const KitVec3& unitDirection,
               float distance, KitSweepHit& hit, const KitFilterData& queryData = {},
               KitQueryFilterCallback* filter = nullptr, int hitFlags = 0xF,
               int queryFlags = kKitQueryDefault) const;
    // The shapes the geometry at the pose overlaps, up to the buffer's capacity; the count of
    // touches written.
    unsigned overlap(const KitGeometry& geometry, const KitTransform& pose, KitOverlapHit* buffer,
                     unsigned capacity, const KitFilterData& queryData = {},
                     KitQueryFilterCallback* filter = nullptr,
                     int queryFlags = kKitQueryDefault) const;

    void release() { delete this; }
    // Bullet's world behind the scene, for measurements against Bullet itself.
    KitSceneWorld& bulletWorld() const { return *m_World; }

    // For the actors.
    void refreshActorMembership(KitRigidActor& actor);
    void refreshActorBounds(KitRigidActor& actor);
    // For the joints, which join their actors' scene when they are made.
    void addJointInternal(KitJoint& joint);
    void removeJointInternal(KitJoint& joint);
    // Drops the remembered touches of a shape leaving its actor.
    void forgetShape(const KitShape& shape);
    // For the filter: the shader's flags for a pair of shapes.
    std::uint32_t pairFlags(const KitShape& a, const KitShape& b, bool& suppressed) const;
    KitFilterShader filterShader() const { return m_FilterShader; }

private:
    class StepTask;
    struct PairState;
    void runStep();
    void collectReports();
    void deliverReports();

    std::unique_ptr<KitSceneWorld> m_World;
    KitFilterShader m_FilterShader;
    int m_Flags;
    float m_BounceThreshold;
    KitTaskManager m_TaskManager;
    KitSimulationEventCallback* m_EventCallback = nullptr;
    std::vector<KitRigidActor*> m_Actors;
    std::vector<KitJoint*> m_Joints;
    std::vector<KitJoint*> m_BrokenJoints;
    std::unique_ptr<StepTask> m_StepTask;
    float m_StepDt = 0;
    bool m_StepPending = false;
    std::atomic<bool> m_StepDone{false};
    unsigned m_StepIndex = 0;

    struct PairState
    {
        unsigned lastStep = 0;
        bool trigger = false;
        std::uint32_t flags = 0;
    };
    struct PairHash
    {
        std::size_t operator()(const std::pair<KitShape*, KitShape*>& pair) const
        {
            const auto a = reinterpret_cast<std::uintptr_t>(pair.first);
            const auto b = reinterpret_cast<std::uintptr_t>(pair.second);
            return static_cast<std::size_t>((a >> 4) * 0x9E3779B97F4A7C15ull ^ (b >> 4));
        }
    };
    std::unordered_map<std::pair<KitShape*, KitShape*>, PairState, PairHash> m_Pairs;
    struct PendingContact
    {
        KitContactPairHeader header;
        KitContactPair pair;
        unsigned firstPoint = 0;
    };
    std::vector<PendingContact> m_PendingContacts;
    std::vector<KitContactPairPoint> m_PendingPoints;
    std::vector<KitTriggerPair> m_PendingTriggers;
};
} // namespace Velta::Kit
