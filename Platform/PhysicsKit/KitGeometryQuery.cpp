#include "Platform/PhysicsKit/KitGeometryQuery.h"

#include "Platform/PhysicsKit/KitBullet.h"
#include "Platform/PhysicsKit/KitErrors.h"
#include "Platform/PhysicsKit/KitGeometry.h"
#include "Platform/PhysicsKit/KitMesh.h"
#include "Platform/PhysicsKit/KitRigidActor.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Platform/PhysicsKit/KitSphereSweep.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace Velta::Kit
{
namespace
{
struct ClosestPoints
{
    bool found = false;
    float distance = 0;
    btVector3 normalOnB{0, 1, 0};
    btVector3 pointOnB{0, 0, 0};
};

ClosestPoints Closest(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                      const btTransform& poseB)
{
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector detector(&a, &b, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = poseA;
    input.m_transformB = poseB;
    btPointCollector output;
    detector.getClosestPoints(input, output, nullptr);
    ClosestPoints result;
    result.found = output.m_hasResult;
    result.distance = output.m_distance;
    result.normalOnB = output.m_normalOnBInWorld;
    result.pointOnB = output.m_pointInWorld;
    return result;
}

bool SweepConvex(const btConvexShape& cast, const btTransform& from, const btVector3& direction,
                 float distance, const KitShape& target, const btTransform& targetPose,
                 KitSweepHit& hit, int hitFlags)
{
    const btCollisionShape* targetShape = target.bulletShape();
    if (targetShape->isConvex())
    {
        const ClosestPoints start =
            Closest(cast, from, *static_cast<const btConvexShape*>(targetShape), targetPose);
        if (start.found && start.distance <= 0)
        {
            hit.distance = (hitFlags & kKitHitMtd) ? start.distance : 0;
            hit.normal = FromBullet(start.normalOnB);
            hit.position = FromBullet(start.pointOnB);
            return true;
        }
    }
    if (!(distance > 0))
        return false;
    btTransform to = from;
    to.setOrigin(from.getOrigin() + direction * distance);
    btCollisionObject object;
    object.setCollisionShape(const_cast<btCollisionShape*>(targetShape));
    object.setWorldTransform(targetPose);
    btCollisionWorld::ClosestConvexResultCallback callback(from.getOrigin(), to.getOrigin());
    btCollisionWorld::objectQuerySingle(&cast, from, to, &object, targetShape, targetPose,
                                        callback, 0);
    if (!callback.hasHit())
        return false;
    hit.distance = callback.m_closestHitFraction * distance;
    hit.position = FromBullet(callback.m_hitPointWorld);
    const btVector3 normal = callback.m_hitNormalWorld;
    hit.normal = FromBullet(normal.length2() > 0 ? normal.normalized() : -direction);
    return true;
}
} // namespace

KitTransform KitShapeWorldPose(const KitShape& shape)
{
    const KitRigidActor* actor = shape.getActor();
    if (!actor)
        return shape.getLocalPose();
    return FromBullet(ToBullet(actor->getGlobalPose()) * ToBullet(shape.getLocalPose()));
}

std::unique_ptr<btConvexShape> MakeBulletConvex(const KitGeometry& geometry)
{
    switch (geometry.type)
    {
    case KitGeometryType::Sphere:
        return std::make_unique<btSphereShape>(geometry.radius);
    case KitGeometryType::Capsule:
        return std::make_unique<btCapsuleShapeX>(geometry.radius, 2 * geometry.halfHeight);
    case KitGeometryType::ConvexMesh:
    {
        auto hull = std::make_unique<btConvexHullShape>();
        if (geometry.convexMesh == nullptr)
            return nullptr;
        const KitVec3& scale = geometry.meshScale;
        for (const KitVec3& v : geometry.convexMesh->getVertices())
            hull->addPoint(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
        hull->recalcLocalAabb();
        return hull;
    }
    case KitGeometryType::TriangleMesh:
    case KitGeometryType::HeightField:
        // Only convex shapes can be swept or overlapped.
        return nullptr;
    case KitGeometryType::Box:
        break;
    }
    const KitVec3& h = geometry.halfExtents;
    auto box = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
    box->setMargin(std::min(0.04f, std::min(h.x, std::min(h.y, h.z)) * 0.1f));
    return box;
}

namespace KitGeometryQuery
{
KitBounds3 getWorldBounds(const KitShape& shape, const KitTransform& pose, float inflation)
{
    btVector3 low, high;
    shape.bulletShape()->getAabb(ToBullet(pose), low, high);
    const btVector3 centre = (low + high) * 0.5f;
    const btVector3 half = (high - low) * 0.5f * inflation;
    return {FromBullet(centre - half), FromBullet(centre + half)};
}

bool sweep(const KitVec3& unitDirection, float distance, const KitGeometry& geometry0,
           const KitTransform& pose0, const KitShape& shape1, const KitTransform& pose1,
           KitSweepHit& hit, int hitFlags)
{
    if (!geometry0.isValid() || !KitIsValidPose(pose0) || !KitIsValidPose(pose1) ||
        !KitIsFinite(unitDirection) || !(distance >= 0) || !KitIsFinite(distance))
    {
        VELTA_KIT_INVALID_PARAMETER("PxGeometryQuery::sweep(): invalid parameters");
        return false;
    }
    hit.actor = shape1.getActor();
    hit.shape = const_cast<KitShape*>(&shape1);
    hit.faceIndex = 0xFFFFFFFF;
    const btVector3 direction = ToBullet(unitDirection);
    // Spheres, the batch queries' lanes, are answered exactly against the primitive shapes.
    if (geometry0.type == KitGeometryType::Sphere)
    {
        bool found = false;
        if (KitSweepSphereAnalytic(pose0.p, geometry0.radius, unitDirection, distance,
                                   shape1.getGeometry(), pose1, hitFlags, hit, found))
            return found;
        const btSphereShape sphere(geometry0.radius);
        return SweepConvex(sphere, ToBullet(pose0), direction, distance, shape1, ToBullet(pose1),
                           hit, hitFlags);
    }
    const std::unique_ptr<btConvexShape> cast = MakeBulletConvex(geometry0);
    if (!cast)
    {
        VELTA_KIT_INVALID_PARAMETER("PxGeometryQuery::sweep(): the swept geometry is not convex");
        return false;
    }
    return SweepConvex(*cast, ToBullet(pose0), direction, distance, shape1, ToBullet(pose1), hit,
                       hitFlags);
}

bool overlap(const btConvexShape& shape0, const btTransform& pose0, const KitShape& shape1,
             const KitTransform& pose1)
{
    const btCollisionShape* target = shape1.bulletShape();
    // Shapes that are not convex count by their bounds.
    if (!target->isConvex())
        return true;
    const ClosestPoints points =
        Closest(shape0, pose0, *static_cast<const btConvexShape*>(target), ToBullet(pose1));
    return points.found && points.distance <= 0;
}
} // namespace KitGeometryQuery
} // namespace Velta::Kit
