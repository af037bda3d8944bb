#pragma once

#include "Platform/PhysicsKit/KitMath.h"

#include <memory>

class btCapsuleShape;
class btVector3;

namespace Velta::Kit
{
class KitMaterial;
class KitRigidActor;
class KitRigidDynamic;
class KitScene;
class KitShape;

enum KitControllerCollisionFlag : unsigned
{
    kKitControllerCollisionSides = 1,
    kKitControllerCollisionUp = 2,
    kKitControllerCollisionDown = 4,
};

class KitCapsuleController;

// A shape the moving capsule touched: where, its normal, and the move that met it.
struct KitControllerShapeHit
{
    KitCapsuleController* controller = nullptr;
    KitShape* shape = nullptr;
    KitVec3 worldPos;
    KitVec3 worldNormal;
    KitVec3 dir;
    float length = 0;
};

// Told of every shape a move touches, in the order the sweeps met them.
class KitUserControllerHitReport
{
public:
    virtual ~KitUserControllerHitReport() = default;
    virtual void onShapeHit(const KitControllerShapeHit& hit) = 0;
};

struct KitCapsuleControllerDesc
{
    KitVec3 position; // the capsule's centre
    float radius = 0.5f;
    float height = 1; // the cylinder between the two hemispheres
    float stepOffset = 0.5f;
    float slopeLimit = 0.707f; // cosine of the steepest walkable slope
    float contactOffset = 0.1f;
    KitVec3 upDirection{0, 1, 0};
    // With a material the capsule is also a kinematic actor of the scene, so that queries and
    // bodies meet it; its shape carries the user data and filter words.
    KitMaterial* material = nullptr;
    void* userData = nullptr;
    KitUserControllerHitReport* reportCallback = nullptr;
};

// A capsule moved by collide-and-slide: swept up by the step offset, across with sliding along
// what it meets, then down again; walls and slopes steeper than the limit stop it. Bullet's own
// character controller reports neither flags nor hits, so this one is written on its sweeps.
class KitCapsuleController
{
public:
    KitCapsuleController(KitScene& scene, const KitCapsuleControllerDesc& desc);
    ~KitCapsuleController();
    KitCapsuleController(const KitCapsuleController&) = delete;
    KitCapsuleController& operator=(const KitCapsuleController&) = delete;

    // Moves by the displacement; movements shorter than minDistance do nothing. Returns the
    // collision flags. Refused (no movement, flags 0) when the displacement is not finite.
    unsigned move(const KitVec3& displacement, float minDistance, float elapsedTime);
    KitVec3 getPosition() const { return m_Position; }
    // Places the capsule without sweeping; false when not finite.
    bool setPosition(const KitVec3& position);
    void setStepOffset(float offset) { m_Desc.stepOffset = offset; }
    void setSlopeLimit(float cosine) { m_Desc.slopeLimit = cosine; }
    float getRadius() const { return m_Desc.radius; }
    float getHeight() const { return m_Desc.height; }
    // The last surface the capsule touched in a move, and its normal.
    KitShape* getLastHitShape() const { return m_LastHitShape; }
    KitVec3 getLastHitNormal() const { return m_LastHitNormal; }
    void* getUserData() const { return m_Desc.userData; }
    // One sweep of the capsule from its position, for measurements: the distance to the first
    // hit, or the full distance.
    float sweepDistance(const KitVec3& direction, float distance) const;
    // The capsule's own actor and shape (null without a material); the controller owns them.
    KitRigidDynamic* getActor() const { return m_Actor; }
    KitShape* getShape() const { return m_ActorShape; }

private:
    struct SweepHit;
    bool sweep(const KitVec3& from, const KitVec3& direction, float distance, SweepHit& hit) const;
    KitVec3 slide(KitVec3 position, KitVec3 motion, unsigned& flags, bool climbing);
    bool WalkableBelow(const btVector3& centre, const btVector3& up) const;
    void createActor();
    void placeActor();
    void reportHit(const SweepHit& hit, const btVector3& direction, float length);

    KitScene& m_Scene;
    KitCapsuleControllerDesc m_Desc;
    KitVec3 m_Position;
    std::unique_ptr<btCapsuleShape> m_Shape;
    KitRigidDynamic* m_Actor = nullptr;
    KitShape* m_ActorShape = nullptr;
    KitShape* m_LastHitShape = nullptr;
    KitVec3 m_LastHitNormal;
};
} // namespace Velta::Kit
