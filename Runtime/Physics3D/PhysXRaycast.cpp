#include "Runtime/Physics3D/PhysXRaycast.h"

#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Physics3D/CastFilter.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PhysicsModuleState.h"

#include <cmath>
#include <limits>

bool PhysXRaycast::RaycastClosest(const Vector3f& origin, const Vector3f& direction,
                                  float maximumDistance, std::uint32_t layerMask,
                                  QueryTriggerInteraction triggers, RaycastHit& hit)
{
    Velta::Kit::KitScene* scene = GetPhysicsModuleState().scene;
    if (!scene)
        return false;
    // A direction of zero length or with a NaN has no unit form: no hit.
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y +
                                   direction.z * direction.z);
    if (!(length > 1e-5f) || !std::isfinite(length))
        return false;
    if (std::isinf(maximumDistance) && maximumDistance > 0)
        maximumDistance = std::numeric_limits<float>::max();
    const Velta::Kit::KitVec3 unit{direction.x / length, direction.y / length,
                                   direction.z / length};
    const PhysicsManager* manager = GetPhysicsManagerInstance();
    CastFilter filter(Velta::Kit::kKitQueryBlock, layerMask, triggers);
    Velta::Kit::KitRaycastHit kitHit;
    if (!scene->raycast({origin.x, origin.y, origin.z}, unit, maximumDistance, kitHit, {}, &filter,
                        manager && manager->GetQueriesHitBackfaces()))
        return false;
    hit.point = Vector3f(kitHit.position.x, kitHit.position.y, kitHit.position.z);
    hit.normal = Vector3f(kitHit.normal.x, kitHit.normal.y, kitHit.normal.z);
    hit.faceIndex = kitHit.faceIndex;
    hit.distance = kitHit.distance;
    hit.collider = static_cast<Collider*>(kitHit.shape->userData);
    hit.barycentricU = 0;
    hit.barycentricV = 0;
    return true;
}
