#include "Platform/PhysicsKit/KitBullet.h"
#include "Platform/PhysicsKit/KitErrors.h"
#include "Platform/PhysicsKit/KitGeometry.h"
#include "Platform/PhysicsKit/KitGeometryQuery.h"
#include "Platform/PhysicsKit/KitMesh.h"
#include "Platform/PhysicsKit/KitRigidActor.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitSceneWorld.h"
#include "Platform/PhysicsKit/KitShape.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Velta::Kit
{
namespace
{
// Bullet measures hits as a fraction of the ray, so an unbounded ray is cut to a length at
// which that fraction still resolves a millimetre.
constexpr float kLongestQuery = 1e5f;

bool ValidRay(const KitVec3& origin, const KitVec3& unitDirection, float distance,
              const char* what)
{
    if (!KitIsFinite(origin) || !KitIsFinite(unitDirection) || !(distance >= 0))
    {
        VELTA_KIT_INVALID_PARAMETER(what);
        return false;
    }
    const btVector3 direction = ToBullet(unitDirection);
    if (std::fabs(direction.length2() - 1) > 1e-3f)
    {
        VELTA_KIT_INVALID_PARAMETER("Gu::raycast(): unitDir is not valid.");
        return false;
    }
    return true;
}

// The kit's shape of a Bullet hit, when the query's flags and pre-filter admit it.
KitShape* AdmittedShape(const btCollisionObject* object, int child, int queryFlags,
                        const KitFilterData& queryData, KitQueryFilterCallback* filter)
{
    auto* actor = static_cast<KitRigidActor*>(object->getUserPointer());
    KitShape* shape = actor ? actor->shapeOfChild(child) : nullptr;
    if (!shape || !(shape->getFlags() & kKitShapeSceneQuery))
        return nullptr;
    if (!(queryFlags & (actor->isDynamic() ? kKitQueryDynamic : kKitQueryStatic)))
        return nullptr;
    if (filter && (queryFlags & kKitQueryPrefilter) &&
        filter->preFilter(queryData, *shape, *actor) == kKitQueryNone)
        return nullptr;
    return shape;
}

bool PostFilterRejects(const KitRaycastHit& hit, int queryFlags, const KitFilterData& queryData,
                       KitQueryFilterCallback* filter)
{
    return filter && (queryFlags & kKitQueryPostfilter) &&
           filter->postFilter(queryData, hit) == kKitQueryNone;
}

KitRaycastHit MakeRayHit(KitShape& shape, const btVector3& from, const btVector3& direction,
                         const btVector3& point, const btVector3& normal)
{
    KitRaycastHit hit;
    hit.actor = shape.getActor();
    hit.shape = &shape;
    hit.position = FromBullet(point);
    hit.normal = FromBullet(normal.length2() > 0 ? normal.normalized() : normal);
    hit.distance = (point - from).dot(direction);
    hit.faceIndex = 0xFFFFFFFF;
    return hit;
}

// Where on the actor's collision shape a ray result lies: the compound child and, for a
// triangle mesh, the kept triangle (-1 for other shapes).
struct RayPart
{
    int child = 0;
    int triangle = -1;
};

RayPart PartOf(const btCollisionWorld::LocalRayResult& result)
{
    const btCollisionShape* shape = result.m_collisionObject->getCollisionShape();
    const btCollisionWorld::LocalShapeInfo* info = result.m_localShapeInfo;
    if (!info)
        return {};
    if (!shape->isCompound())
        return {0, info->m_triangleIndex};
    // A compound reports its child as part -1; a mesh child's own triangle report replaces
    // that and names no child, so the triangle belongs to the compound's mesh child.
    if (info->m_shapePart == -1)
        return {info->m_triangleIndex, -1};
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        if (compound->getChildShape(i)->getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE)
            return {i, info->m_triangleIndex};
    return {0, info->m_triangleIndex};
}

std::uint32_t SourceFace(const KitShape& shape, int triangle)
{
    const KitGeometry& geometry = shape.getGeometry();
    if (triangle < 0 || geometry.type != KitGeometryType::TriangleMesh || !geometry.triangleMesh)
        return 0xFFFFFFFF;
    return geometry.triangleMesh->sourceFace(triangle);
}

// The hit of a ray result along from..to when both filter stages admit it.
bool AdmittedRayHit(const btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace,
                    const btVector3& from, const btVector3& to, const btVector3& direction,
                    int queryFlags, const KitFilterData& queryData, KitQueryFilterCallback* filter,
                    KitRaycastHit& hit)
{
    const RayPart part = PartOf(result);
    KitShape* shape =
        AdmittedShape(result.m_collisionObject, part.child, queryFlags, queryData, filter);
    if (!shape)
        return false;
    const btVector3 point = from.lerp(to, result.m_hitFraction);
    const btVector3 normal =
        normalInWorldSpace
            ? result.m_hitNormalLocal
            : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    hit = MakeRayHit(*shape, from, direction, point, normal);
    hit.faceIndex = SourceFace(*shape, part.triangle);
    return !PostFilterRejects(hit, queryFlags, queryData, filter);
}

// Bullet's closest-hit callback with the kit's filter stages.
class ClosestRay final : public btCollisionWorld::ClosestRayResultCallback
{
public:
    ClosestRay(const btVector3& from, const btVector3& to, const btVector3& direction,
               const KitFilterData& queryData, KitQueryFilterCallback* filter, int queryFlags)
        : ClosestRayResultCallback(from, to), m_Direction(direction), m_QueryData(queryData),
          m_Filter(filter), m_QueryFlags(queryFlags)
    {
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override
    {
        KitRaycastHit hit;
        if (!AdmittedRayHit(result, normalInWorldSpace, m_rayFromWorld, m_rayToWorld, m_Direction,
                            m_QueryFlags, m_QueryData, m_Filter, hit))
            return m_closestHitFraction;
        m_Hit = hit;
        m_Found = true;
        // Any-hit queries end at the first admitted hit.
        if (m_QueryFlags & kKitQueryAnyHit)
        {
            m_closestHitFraction = 0;
            m_collisionObject = result.m_collisionObject;
            return 0;
        }
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    bool m_Found = false;
    KitRaycastHit m_Hit;

private:
    btVector3 m_Direction;
    const KitFilterData& m_QueryData;
    KitQueryFilterCallback* m_Filter;
    int m_QueryFlags;
};

// Every admitted hit, collected into the caller's touch buffer and handed over when full.
class AllRay final : public btCollisionWorld::RayResultCallback
{
public:
    AllRay(const btVector3& from, const btVector3& to, const btVector3& direction,
           KitRaycastCallback& callback, const KitFilterData& queryData,
           KitQueryFilterCallback* filter, int queryFlags)
        : m_From(from), m_To(to), m_Direction(direction), m_Callback(callback),
          m_QueryData(queryData), m_Filter(filter), m_QueryFlags(queryFlags)
    {
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override
    {
        if (m_Stopped)
            return 0;
        KitRaycastHit hit;
        if (!AdmittedRayHit(result, normalInWorldSpace, m_From, m_To, m_Direction, m_QueryFlags,
                            m_QueryData, m_Filter, hit))
            return 1;
        m_collisionObject = result.m_collisionObject;
        if (m_Callback.maxNbTouches == 0)
            return 1;
        m_Callback.touches[m_Callback.nbTouches++] = hit;
        if (m_Callback.nbTouches == m_Callback.maxNbTouches)
            Flush();
        return 1;
    }

    void Flush()
    {
        if (m_Callback.nbTouches == 0 || m_Stopped)
            return;
        m_Stopped = !m_Callback.processTouches(m_Callback.touches, m_Callback.nbTouches);
        m_Callback.nbTouches = 0;
    }

private:
    btVector3 m_From, m_To, m_Direction;
    KitRaycastCallback& m_Callback;
    const KitFilterData& m_QueryData;
    KitQueryFilterCallback* m_Filter;
    int m_QueryFlags;
    bool m_Stopped = false;
};

// The closest admitted hit of a convex sweep.
class ClosestSweep final : public btCollisionWorld::ConvexResultCallback
{
public:
    ClosestSweep(const btVector3& from, const btVector3& direction, float length,
                 const KitFilterData& queryData, KitQueryFilterCallback* filter, int queryFlags)
        : m_From(from), m_Direction(direction), m_Length(length), m_QueryData(queryData),
          m_Filter(filter), m_QueryFlags(queryFlags)
    {
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override
    {
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
        KitShape* shape = AdmittedShape(result.m_hitCollisionObject, child, m_QueryFlags,
                                        m_QueryData, m_Filter);
        if (!shape)
            return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace
                ? result.m_hitNormalLocal
                : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                      result.m_hitNormalLocal;
        KitSweepHit hit = MakeRayHit(*shape, m_From, m_Direction, result.m_hitPointLocal, normal);
        hit.distance = result.m_hitFraction * m_Length;
        if (PostFilterRejects(hit, m_QueryFlags, m_QueryData, m_Filter))
            return m_closestHitFraction;
        m_Hit = hit;
        m_Found = true;
        m_closestHitFraction = result.m_hitFraction;
        return result.m_hitFraction;
    }

    bool m_Found = false;
    KitSweepHit m_Hit;

private:
    btVector3 m_From, m_Direction;
    float m_Length;
    const KitFilterData& m_QueryData;
    KitQueryFilterCallback* m_Filter;
    int m_QueryFlags;
};

// Gathers the Bullet objects whose broad-phase bounds meet a box.
class BoundsGather final : public btBroadphaseAabbCallback
{
public:
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    btAlignedObjectArray<btCollisionObject*> objects;
};
} // namespace

bool KitScene::raycast(const KitVec3& origin, const KitVec3& unitDirection, float distance,
                       KitRaycastHit& hit, const KitFilterData& queryData,
                       KitQueryFilterCallback* filter, bool hitBackfaces) const
{
    if (!ValidRay(origin, unitDirection, distance, "Gu::raycast(): invalid ray"))
        return false;
    const btVector3 direction = ToBullet(unitDirection);
    const float length = std::min(distance, kLongestQuery);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = from + direction * length;
    ClosestRay callback(from, to, direction, queryData, filter, kKitQueryDefault);
    if (!hitBackfaces)
        callback.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    m_World->world.rayTest(from, to, callback);
    if (!callback.m_Found)
        return false;
    hit = callback.m_Hit;
    return true;
}

void KitScene::raycastAll(const KitVec3& origin, const KitVec3& unitDirection, float distance,
                          KitRaycastCallback& callback, const KitFilterData& queryData,
                          KitQueryFilterCallback* filter, bool hitBackfaces, int queryFlags) const
{
    if (!ValidRay(origin, unitDirection, distance, "Gu::raycast(): invalid ray"))
        return;
    const btVector3 direction = ToBullet(unitDirection);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = from + direction * std::min(distance, kLongestQuery);
    callback.nbTouches = 0;
    AllRay collector(from, to, direction, callback, queryData, filter, queryFlags);
    if (!hitBackfaces)
        collector.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    m_World->world.rayTest(from, to, collector);
    collector.Flush();
}

bool KitScene::raycastAny(const KitVec3& origin, const KitVec3& unitDirection, float distance,
                          const KitFilterData& queryData, KitQueryFilterCallback* filter,
                          int queryFlags) const
{
    if (!ValidRay(origin, unitDirection, distance, "Gu::raycast(): invalid ray"))
        return false;
    const btVector3 direction = ToBullet(unitDirection);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = from + direction * std::min(distance, kLongestQuery);
    ClosestRay callback(from, to, direction, queryData, filter, queryFlags);
    callback.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    m_World->world.rayTest(from, to, callback);
    return callback.m_Found;
}

bool KitScene::sweep(const KitGeometry& geometry, const KitTransform& pose,
                     const KitVec3& unitDirection, float distance, KitSweepHit& hit,
                     const KitFilterData& queryData, KitQueryFilterCallback* filter, int,
                     int queryFlags) const
{
    if (!geometry.isValid() || !KitIsValidPose(pose) || std::isnan(distance))
    {
        VELTA_KIT_INVALID_PARAMETER("PxScene::sweep(): invalid geometry or pose");
        return false;
    }
    if (!ValidRay(pose.p, unitDirection, distance, "PxScene::sweep(): invalid sweep"))
        return false;
    std::unique_ptr<btConvexShape> shape = MakeBulletConvex(geometry);
    if (!shape)
    {
        VELTA_KIT_INVALID_PARAMETER("PxScene::sweep(): the swept geometry is not convex");
        return false;
    }
    const float length = std::min(distance, kLongestQuery);
    const btTransform from = ToBullet(pose);
    btTransform to = from;
    to.setOrigin(from.getOrigin() + ToBullet(unitDirection) * length);
    ClosestSweep callback(from.getOrigin(), ToBullet(unitDirection), length, queryData, filter,
                          queryFlags);
    m_World->world.convexSweepTest(shape.get(), from, to, callback);
    if (!callback.m_Found)
        return false;
    hit = callback.m_Hit;
    return true;
}

unsigned KitScene::overlap(const KitGeometry& geometry, const KitTransform& pose,
                           KitOverlapHit* buffer, unsigned capacity,
                           const KitFilterData& queryData, KitQueryFilterCallback* filter,
                           int queryFlags) const
{
    if (!geometry.isValid() || !KitIsValidPose(pose))
    {
        VELTA_KIT_INVALID_PARAMETER("PxScene::overlap(): invalid geometry or pose");
        return 0;
    }
    std::unique_ptr<btConvexShape> query = MakeBulletConvex(geometry);
    if (!query)
    {
        VELTA_KIT_INVALID_PARAMETER("PxScene::overlap(): the query geometry is not convex");
        return 0;
    }
    const btTransform queryPose = ToBullet(pose);
    btVector3 low, high;
    query->getAabb(queryPose, low, high);
    BoundsGather gather;
    m_World->broadphase.aabbTest(low, high, gather);
    unsigned count = 0;
    for (int i = 0; i < gather.objects.size(); ++i)
    {
        auto* actor = static_cast<KitRigidActor*>(gather.objects[i]->getUserPointer());
        if (!actor)
            continue;
        for (unsigned s = 0; s < actor->getNbShapes(); ++s)
        {
            KitShape& shape = *actor->getShape(s);
            if (AdmittedShape(gather.objects[i], static_cast<int>(s), queryFlags, queryData,
                              filter) != &shape)
                continue;
            const KitTransform shapePose = KitShapeWorldPose(shape);
            const KitBounds3 bounds = KitGeometryQuery::getWorldBounds(shape, shapePose, 1);
            if (bounds.minimum.x > high.x() || bounds.maximum.x < low.x() ||
                bounds.minimum.y > high.y() || bounds.maximum.y < low.y() ||
                bounds.minimum.z > high.z() || bounds.maximum.z < low.z())
                continue;
            if (!KitGeometryQuery::overlap(*query, queryPose, shape, shapePose))
                continue;
            KitOverlapHit hit;
            hit.actor = actor;
            hit.shape = &shape;
            if (PostFilterRejects(hit, queryFlags, queryData, filter))
                continue;
            if (count < capacity)
                buffer[count] = hit;
            ++count;
        }
    }
    return std::min(count, capacity);
}
} // namespace Velta::Kit
