#pragma once

#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>

class GameObject;
class Rigidbody2D;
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
    virtual bool RaycastClosest(const Ray& ray, std::uint32_t layerMask, RaycastHit2D& hit,
                                float distance) = 0;
    virtual GameObject* GetHitGameObject(const RaycastHit2D& hit) = 0;
    virtual Vector2f GetRigidbodyVelocity(const Rigidbody2D& body) = 0;
    virtual bool IsRigidbodyKinematic(const Rigidbody2D& body) = 0;
};
