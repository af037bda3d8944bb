#pragma once

#include "Runtime/Physics3D/IRaycast.h"

class PhysXRaycast final : public IRaycast
{
public:
    void RaycastBatch(const RayBatchPacket* packets, std::size_t packetCount,
                      std::int32_t validIdCount, dynamic_array<BatchRayHit>& results,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers,
                      std::size_t maximumCandidates, bool includeDynamic,
                      bool acceptInitialOverlaps) override;
    void QueryBatch(QueryBatchPacket* packets, std::size_t packetCount,
                    Collider* const* colliders, std::size_t colliderCount) override;
    bool RaycastClosest(const Vector3f& origin, const Vector3f& direction, float maximumDistance,
                        std::uint32_t layerMask, QueryTriggerInteraction triggers,
                        RaycastHit& hit) override;
    void RaycastAll(const Vector3f& origin, const Vector3f& direction, float maximumDistance,
                    std::uint32_t layerMask, QueryTriggerInteraction triggers,
                    dynamic_array<RaycastHit>& hits) override;
    GameObject* GetColliderBody(const RaycastHit& hit) override;
};
