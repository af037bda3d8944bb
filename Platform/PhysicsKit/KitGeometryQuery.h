#pragma once

#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/KitScene.h"

#include <memory>

class btConvexShape;
class btTransform;

namespace Velta::Kit
{
struct KitGeometry;
class KitShape;

struct KitBounds3
{
    KitVec3 minimum;
    KitVec3 maximum;
};

// Tests of one geometry against one shape, outside any scene.
namespace KitGeometryQuery
{
// The shape's bounds at the pose, its extents scaled about their centre by the inflation.
KitBounds3 getWorldBounds(const KitShape& shape, const KitTransform& pose, float inflation = 1.01f);
// Sweeps the geometry from pose0 along the unit direction against the shape at pose1. A geometry
// that already overlaps the shape hits at distance 0, or at minus its depth with kKitHitMtd.
bool sweep(const KitVec3& unitDirection, float distance, const KitGeometry& geometry0,
           const KitTransform& pose0, const KitShape& shape1, const KitTransform& pose1,
           KitSweepHit& hit, int hitFlags);
// Whether the convex shape at its pose meets the shape at its pose.
bool overlap(const btConvexShape& shape0, const btTransform& pose0, const KitShape& shape1,
             const KitTransform& pose1);
} // namespace KitGeometryQuery

// The shape's pose in the world: its actor's pose times its local pose.
KitTransform KitShapeWorldPose(const KitShape& shape);
// A Bullet shape of a geometry, for queries.
std::unique_ptr<btConvexShape> MakeBulletConvex(const KitGeometry& geometry);
} // namespace Velta::Kit
