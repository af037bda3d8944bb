#pragma once

#include "Platform/PhysicsKit/KitMath.h"

#include <cmath>

// Small vector helpers of the cloth solver.
namespace Velta::Kit::ClothMath
{
inline KitVec3 Add(const KitVec3& a, const KitVec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline KitVec3 Sub(const KitVec3& a, const KitVec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline KitVec3 Mul(const KitVec3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline float Dot(const KitVec3& a, const KitVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline KitVec3 Cross(const KitVec3& a, const KitVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const KitVec3& a)
{
    return std::sqrt(Dot(a, a));
}
inline KitVec3 Rotate(const KitQuat& q, const KitVec3& v)
{
    const KitVec3 u{q.x, q.y, q.z};
    const KitVec3 t = Mul(Cross(u, v), 2);
    return Add(Add(v, Mul(t, q.w)), Cross(u, t));
}
inline KitQuat Conjugate(const KitQuat& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}
inline KitQuat Multiply(const KitQuat& a, const KitQuat& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline KitVec3 Transform(const KitTransform& t, const KitVec3& v)
{
    return Add(Rotate(t.q, v), t.p);
}
inline KitVec3 InverseTransform(const KitTransform& t, const KitVec3& v)
{
    return Rotate(Conjugate(t.q), Sub(v, t.p));
}
} // namespace Velta::Kit::ClothMath
