#pragma once

#include "Runtime/Physics3D/RaycastHit.h"

class OverlapColliderCallback;
struct Quaternionf;
template <class T>
class dynamic_array;

// The scene queries scripts and engine modules share. Directions are normalised first; one whose
// length is not above 1e-5 (or not finite) answers no hit without querying. Main thread only.

// False when the direction has no unit form.
bool NormalizeQueryDirection(const Vector3f& direction, Vector3f& unit);
// Every hit along the ray, in the manager's scratch vector (emptied first, valid until the next
// such query).
const dynamic_array<RaycastHit>& CollectAllRayHits(const Vector3f& origin,
                                                   const Vector3f& direction,
                                                   float maximumDistance, std::uint32_t layerMask,
                                                   QueryTriggerInteraction triggers);
// Whether anything blocks the ray; no hit data.
bool RaycastTest(const Vector3f& origin, const Vector3f& direction, float maximumDistance,
                 std::uint32_t layerMask, QueryTriggerInteraction triggers);
// A capsule between the two points swept along the direction; its barycentric fields are 0.
bool CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius,
                 const Vector3f& direction, float maximumDistance, std::uint32_t layerMask,
                 QueryTriggerInteraction triggers, RaycastHit& hit);
// Passes every collider the box overlaps to the callback.
void OverlapBox(const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& rotation,
                std::uint32_t layerMask, QueryTriggerInteraction triggers,
                OverlapColliderCallback& callback);
