#pragma once

// Conversions between the kit's value types and Bullet's, for the layer's sources only.
#include "Platform/PhysicsKit/KitMath.h"

#include <LinearMath/btTransform.h>

namespace Velta::Kit
{
inline btVector3 ToBullet(const KitVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBullet(const KitQuat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform ToBullet(const KitTransform& t)
{
    return btTransform(ToBullet(t.q), ToBullet(t.p));
}
inline KitVec3 FromBullet(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
inline KitQuat FromBullet(const btQuaternion& q)
{
    return {q.x(), q.y(), q.z(), q.w()};
}
inline KitTransform FromBullet(const btTransform& t)
{
    return {FromBullet(t.getRotation()), FromBullet(t.getOrigin())};
}
} // namespace Velta::Kit
