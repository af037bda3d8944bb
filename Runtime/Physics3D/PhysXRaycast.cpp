#include "Runtime/Physics3D/PhysXRaycast.h"

#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics3D/BatchQueryPackets.h"
#include "Runtime/Physics3D/CastFilter.h"
#include "Runtime/Physics3D/Collider.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PhysicsModuleState.h"
#include "Runtime/Physics3D/PhysicsQueries.h"
#include "Runtime/Physics3D/RaycastCallback.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "Runtime/Physics3D/SphereBatchSweeper.h"

#include <limits>

bool PhysXRaycast::RaycastClosest(const Vector3f& origin, const Vector3f& direction,
                                  float maximumDistance, std::uint32_t layerMask,
                                  QueryTriggerInteraction triggers, RaycastHit& hit)
{
    Velta::Kit::KitScene* scene = GetPhysicsModuleState().scene;
    Vector3f unit;
    if (!scene || !NormalizeQueryDirection(direction, unit))
        return false;
    if (maximumDistance == std::numeric_limits<float>::infinity())
        maximumDistance = std::numeric_limits<float>::max();
    const PhysicsManager* manager = GetPhysicsManagerInstance();
    CastFilter filter(Velta::Kit::kKitQueryBlock, layerMask, triggers);
    Velta::Kit::KitRaycastHit kitHit;
    if (!scene->raycast({origin.x, origin.y, origin.z}, {unit.x, unit.y, unit.z}, maximumDistance,
                        kitHit, {}, &filter, manager && manager->GetQueriesHitBackfaces()))
        return false;
    hit = MakeRaycastHit(kitHit);
    return true;
}

void PhysXRaycast::RaycastAll(const Vector3f& origin, const Vector3f& direction,
                              float maximumDistance, std::uint32_t layerMask,
                              QueryTriggerInteraction triggers, dynamic_array<RaycastHit>& hits)
{
    const dynamic_array<RaycastHit>& found =
        CollectAllRayHits(origin, direction, maximumDistance, layerMask, triggers);
    hits.Reserve(hits.size() + found.size());
    for (const RaycastHit& hit : found)
        hits.PushBack(hit);
}

GameObject* PhysXRaycast::GetColliderBody(const RaycastHit& hit)
{
    if (!hit.collider)
        return nullptr;
    if (Rigidbody* body = hit.collider->GetAttachedRigidbody())
        return body->GetGameObject();
    return hit.collider->GetGameObject();
}

void PhysXRaycast::RaycastBatch(const RayBatchPacket* packets, std::size_t packetCount,
                                std::int32_t validIdCount, dynamic_array<BatchRayHit>& results,
                                std::uint32_t layerMask, QueryTriggerInteraction triggers,
                                std::size_t maximumCandidates, bool includeDynamic,
                                bool acceptInitialOverlaps)
{
    Velta::Kit::KitScene* scene = GetPhysicsModuleState().scene;
    if (!scene || packetCount == 0)
        return;
    SphereBatchSweeper sweeper;
    if (!sweeper.GatherSceneCandidates(*scene, packets, packetCount, layerMask, triggers,
                                       maximumCandidates, includeDynamic))
        return;
    sweeper.SweepNearest(packets, packetCount, validIdCount, acceptInitialOverlaps, results);
}

void PhysXRaycast::QueryBatch(QueryBatchPacket* packets, std::size_t packetCount,
                              Collider* const* colliders, std::size_t colliderCount)
{
    if (packetCount == 0)
        return;
    SphereBatchSweeper sweeper;
    if (!sweeper.GatherGivenCandidates(packets, packetCount, colliders, colliderCount))
        return;
    sweeper.SweepAnyTouch(packets, packetCount);
}
