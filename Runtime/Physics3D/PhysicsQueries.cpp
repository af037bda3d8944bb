#include "Runtime/Physics3D/PhysicsQueries.h"

#include "Platform/PhysicsKit/KitGeometry.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Physics3D/CastFilter.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PhysicsModuleState.h"
#include "Runtime/Physics3D/PostFilteredUserCollector.h"
#include "Runtime/Physics3D/RaycastCallback.h"

#include <cmath>
#include <limits>

using namespace Velta::Kit;

namespace
{
constexpr unsigned kScratchHits = 128;

struct QueryScratch
{
    KitRaycastHit raycastHits[kScratchHits];
    dynamic_array<RaycastHit> hitRecords;
};

QueryScratch& Scratch()
{
    static QueryScratch scratch;
    return scratch;
}

bool QueriesHitBackfaces()
{
    const PhysicsManager* manager = GetPhysicsManagerInstance();
    return manager && manager->GetQueriesHitBackfaces();
}

KitVec3 ToKit(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}
} // namespace

bool NormalizeQueryDirection(const Vector3f& direction, Vector3f& unit)
{
    const float length = Magnitude(direction);
    if (!(length > 1e-5f) || !std::isfinite(length))
        return false;
    unit = direction / length;
    return true;
}

const dynamic_array<RaycastHit>& CollectAllRayHits(const Vector3f& origin,
                                                   const Vector3f& direction,
                                                   float maximumDistance, std::uint32_t layerMask,
                                                   QueryTriggerInteraction triggers)
{
    QueryScratch& scratch = Scratch();
    scratch.hitRecords.Clear();
    KitScene* scene = GetPhysicsModuleState().scene;
    Vector3f unit;
    if (!scene || !NormalizeQueryDirection(direction, unit))
        return scratch.hitRecords;
    if (maximumDistance == std::numeric_limits<float>::infinity())
        maximumDistance = std::numeric_limits<float>::max();
    CastFilter filter(kKitQueryTouch, layerMask, triggers);
    RaycastCallback callback(scratch.raycastHits, kScratchHits, scratch.hitRecords);
    scene->raycastAll(ToKit(origin), ToKit(unit), maximumDistance, callback, {}, &filter,
                      QueriesHitBackfaces());
    return scratch.hitRecords;
}

bool RaycastTest(const Vector3f& origin, const Vector3f& direction, float maximumDistance,
                 std::uint32_t layerMask, QueryTriggerInteraction triggers)
{
    KitScene* scene = GetPhysicsModuleState().scene;
    Vector3f unit;
    if (!scene || !NormalizeQueryDirection(direction, unit))
        return false;
    if (maximumDistance == std::numeric_limits<float>::infinity())
        maximumDistance = std::numeric_limits<float>::max();
    CastFilter filter(kKitQueryBlock, layerMask, triggers);
    return scene->raycastAny(ToKit(origin), ToKit(unit), maximumDistance, {}, &filter,
                             kKitQueryDefault | kKitQueryAnyHit);
}

bool CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius,
                 const Vector3f& direction, float maximumDistance, std::uint32_t layerMask,
                 QueryTriggerInteraction triggers, RaycastHit& hit)
{
    KitScene* scene = GetPhysicsModuleState().scene;
    Vector3f unit;
    if (!scene || !NormalizeQueryDirection(direction, unit))
        return false;
    // The kit capsule lies along its x axis: turn x onto p2 - p1.
    const Vector3f d = point2 - point1;
    const float length = Magnitude(d);
    const float s = length + d.x;
    KitQuat rotation{0, 0, 1, 0};
    if (s >= 1e-4f)
    {
        const float norm = std::sqrt(d.z * d.z + d.y * d.y + s * s);
        rotation = {0, -d.z / norm, d.y / norm, s / norm};
    }
    const KitTransform pose{rotation, ToKit((point1 + point2) * 0.5f)};
    CastFilter filter(kKitQueryBlock, layerMask, triggers);
    const int hitFlags = QueriesHitBackfaces() ? 0x8F : 0xF;
    KitSweepHit kitHit;
    if (!scene->sweep(KitGeometry::Capsule(radius, length * 0.5f), pose, ToKit(unit),
                      maximumDistance, kitHit, {}, &filter, hitFlags))
        return false;
    hit = MakeRaycastHit(kitHit);
    hit.barycentricU = 0;
    hit.barycentricV = 0;
    return true;
}

void OverlapBox(const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& rotation,
                std::uint32_t layerMask, QueryTriggerInteraction triggers,
                OverlapColliderCallback& callback)
{
    KitScene* scene = GetPhysicsModuleState().scene;
    if (!scene)
        return;
    PostFilteredUserCollector collector(layerMask, triggers, callback);
    KitOverlapHit buffer[1];
    // The pre-filter runs too, so that the layer mask and trigger choice apply.
    scene->overlap(KitGeometry::Box(ToKit(halfExtents)),
                   {{rotation.x, rotation.y, rotation.z, rotation.w}, ToKit(centre)}, buffer, 1,
                   {}, &collector, kKitQueryDefault);
}
