#pragma once

#include "Platform/Quenix/Array.h"
#include "ScriptApi/VeltaEngine/Ray.h"
#include "ScriptApi/VeltaEngine/RaycastHit.h"

#include <cstdint>
#include <limits>

namespace VeltaEngine
{
// Queries of the 3D physics world. Defaults: every layer but layer 2, no distance limit, and
// triggers as the physics settings say.
class Physics : public Quenix::Object
{
    QUENIX_CLASS(Physics, Quenix::Object);

public:
    static constexpr std::int32_t kDefaultRaycastLayers = -5;
    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

    // Whether anything lies on the ray within the distance.
    static bool RaycastTest(Vector3 origin, Vector3 direction, float maxDistance = kNoLimit,
                            std::int32_t layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool RaycastTest(const Ray& ray, float maxDistance = kNoLimit,
                            std::int32_t layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The closest hit on the ray within the distance.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance = kNoLimit,
                        std::int32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance = kNoLimit,
                        std::int32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit on the ray, in the order the physics world reports them.
    static Quenix::Array<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kNoLimit,
                                                std::int32_t layerMask = kDefaultRaycastLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static Quenix::Array<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kNoLimit,
                                                std::int32_t layerMask = kDefaultRaycastLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The closest hit of a sphere swept along the direction.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hitInfo, float maxDistance,
                           std::int32_t layerMask,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

private:
    static bool Internal_CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                     RaycastHit& hitInfo, float maxDistance, std::int32_t layerMask,
                                     QueryTriggerInteraction triggers);
};
} // namespace VeltaEngine
