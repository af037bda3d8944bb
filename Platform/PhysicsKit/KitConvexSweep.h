#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace Velta::Kit
{
// A convex sweep through a Bullet world with Bullet's convexSweepTest contract (the callback's
// filter, its closest fraction, world normals), except that triangle meshes, also scaled and
// inside compounds, are cast triangle by triangle with a GJK ray cast. Bullet's own mesh path
// advances conservatively per triangle and needs up to 64 distance queries for each triangle
// that the shape passes close by, as a capsule does at every step rim it walks over. Results of
// compound children carry the child's index as their triangle index, with part -1.
void KitConvexSweepTest(const btCollisionWorld& world, const btConvexShape& shape,
                        const btTransform& from, const btTransform& to,
                        btCollisionWorld::ConvexResultCallback& callback);
} // namespace Velta::Kit
