#pragma once

#include "Runtime/Physics3D/RaycastHit.h"

#include <cstddef>

class Collider;
class GameObject;
struct BatchRayHit;
struct QueryBatchPacket;
struct RayBatchPacket;
template <class T>
class dynamic_array;

// The ray queries that other engine modules reach through the module interface, without
// depending on 3D physics.
class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // Each lane below the valid id count sweeps a sphere of its radius from start to end and
    // appends its nearest non-trigger hit to the results.
    virtual void RaycastBatch(const RayBatchPacket* packets, std::size_t packetCount,
                              std::int32_t validIdCount, dynamic_array<BatchRayHit>& results,
                              std::uint32_t layerMask, QueryTriggerInteraction triggers,
                              std::size_t maximumCandidates, bool includeDynamic,
                              bool acceptInitialOverlaps) = 0;
    // Writes 1 into a lane's result when its swept sphere touches one of the given colliders;
    // lanes touching none keep their result.
    virtual void QueryBatch(QueryBatchPacket* packets, std::size_t packetCount,
                            Collider* const* colliders, std::size_t colliderCount) = 0;
    // The closest hit within the distance; false leaves the record as it was.
    virtual bool RaycastClosest(const Vector3f& origin, const Vector3f& direction,
                                float maximumDistance, std::uint32_t layerMask,
                                QueryTriggerInteraction triggers, RaycastHit& hit) = 0;
    // Appends every hit, in the order the kit found them; the array is not emptied first.
    virtual void RaycastAll(const Vector3f& origin, const Vector3f& direction,
                            float maximumDistance, std::uint32_t layerMask,
                            QueryTriggerInteraction triggers,
                            dynamic_array<RaycastHit>& hits) = 0;
    // The game object of the hit collider's rigid body, else of the collider; null without one.
    virtual GameObject* GetColliderBody(const RaycastHit& hit) = 0;
};
