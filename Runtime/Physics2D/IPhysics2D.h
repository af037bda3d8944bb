#pragma once

#include "Platform/Quenix/Ref.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Physics2D/ParticleCollision2D.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>
#include <vector>

class GameObject;
namespace Velta
{
class Component;
}
class Rigidbody2D;
struct Collision2D;
class Ray;
struct RaycastHit2D;

// The 2D physics module as the player loop, cameras and the scripting bridge reach it.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    // One fixed step of the world, then the write-back, effectors, joints and reports.
    virtual void Simulate() = 0;
    // Once per frame: interpolated and extrapolated poses into the transforms.
    virtual void Interpolate() = 0;
    // Script code's view of a collision report whose receiver is set; null until the
    // scripting side installs its converter.
    virtual Quenix::Ref<ScriptingObject> CreateCollisionObject(const Collision2D& report) = 0;
    virtual bool RaycastClosest(const Ray& ray, std::uint32_t layerMask, RaycastHit2D& hit,
                                float distance) = 0;
    virtual GameObject* GetHitGameObject(const RaycastHit2D& hit) = 0;
    virtual Vector2f GetRigidbodyVelocity(const Rigidbody2D& body) = 0;
    virtual bool IsRigidbodyKinematic(const Rigidbody2D& body) = 0;

    // Particle systems colliding with or triggered by the 2D world. Each particle of the batch
    // is swept against the colliders (at most `maxCandidates` of them, gathered once over the
    // batch's bounds) and yields at most one record, for the collider it reaches first.
    virtual void CollideParticles(const ParticleBatch2D<const ParticleGroup2D>& batch, int particleCount,
                                  std::vector<ParticleCollision2D>& collisions, std::uint32_t layerMask,
                                  int maxCandidates) = 0;
    // The first 2D collider of each id's game object, packed; the number written.
    virtual int GetCollidersFromInstanceIds(const std::int32_t* instanceIds, Velta::Component** out,
                                            int count) = 0;
    // Flags every particle whose start lies in, or whose path crosses, one of the colliders.
    virtual void TestParticlesInsideColliders(const ParticleBatch2D<ParticleTriggerGroup2D>& batch,
                                              Velta::Component* const* colliders, int colliderCount) = 0;
};
