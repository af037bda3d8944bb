#include "Platform/PhysicsKit/KitBullet.h"
#include "Platform/PhysicsKit/KitErrors.h"
#include "Platform/PhysicsKit/KitRigidActor.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitSceneWorld.h"
#include "Platform/PhysicsKit/KitShape.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace Velta::Kit
{
namespace
{
// Bullet's closest-hit callback with the kit's per-shape filter: shapes without the
// scene-query flag and shapes the filter rejects are passed over.
class ClosestRay final : public btCollisionWorld::ClosestRayResultCallback
{
public:
    ClosestRay(const btVector3& from, const btVector3& to, const KitFilterData& queryData,
               KitQueryFilterCallback* filter)
        : ClosestRayResultCallback(from, to), m_QueryData(queryData), m_Filter(filter)
    {
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override
    {
        auto* actor = static_cast<KitRigidActor*>(result.m_collisionObject->getUserPointer());
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
        KitShape* shape = actor ? actor->shapeOfChild(child) : nullptr;
        if (!shape || !(shape->getFlags() & kKitShapeSceneQuery))
            return m_closestHitFraction;
        if (m_Filter && m_Filter->preFilter(m_QueryData, *shape, *actor) == kKitQueryNone)
            return m_closestHitFraction;
        m_Shape = shape;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    KitShape* m_Shape = nullptr;

private:
    const KitFilterData& m_QueryData;
    KitQueryFilterCallback* m_Filter;
};
} // namespace

bool KitScene::raycast(const KitVec3& origin, const KitVec3& unitDirection, float distance,
                       KitRaycastHit& hit, const KitFilterData& queryData,
                       KitQueryFilterCallback* filter, bool hitBackfaces) const
{
    if (!KitIsFinite(origin) || !KitIsFinite(unitDirection) || !(distance >= 0) ||
        std::isnan(distance))
    {
        VELTA_KIT_INVALID_PARAMETER("Gu::raycast(): invalid ray");
        return false;
    }
    const btVector3 direction = ToBullet(unitDirection);
    if (std::fabs(direction.length2() - 1) > 1e-3f)
    {
        VELTA_KIT_INVALID_PARAMETER("Gu::raycast(): unitDir is not valid.");
        return false;
    }
    // Bullet measures hits as a fraction of the ray, so an unbounded ray is cut to a length at
    // which that fraction still resolves a millimetre.
    const float length = std::min(distance, 1e5f);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = from + direction * length;
    ClosestRay callback(from, to, queryData, filter);
    if (!hitBackfaces)
        callback.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    m_World->world.rayTest(from, to, callback);
    if (!callback.hasHit() || !callback.m_Shape)
        return false;
    hit.actor = callback.m_Shape->getActor();
    hit.shape = callback.m_Shape;
    hit.position = FromBullet(callback.m_hitPointWorld);
    hit.normal = FromBullet(callback.m_hitNormalWorld.normalized());
    hit.distance = (callback.m_hitPointWorld - from).dot(direction);
    hit.faceIndex = 0xFFFFFFFF;
    return true;
}
} // namespace Velta::Kit
