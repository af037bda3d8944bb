#pragma once

#include <cmath>

namespace Velta::Kit
{
// The kit's value types: plain single-precision records, converted to Bullet's at the layer's
// edge only.
struct KitVec3
{
    float x = 0, y = 0, z = 0;
};

struct KitQuat
{
    float x = 0, y = 0, z = 0, w = 1;
};

struct KitTransform
{
    KitQuat q;
    KitVec3 p;
};

inline bool KitIsFinite(float v)
{
    return std::isfinite(v);
}
inline bool KitIsFinite(const KitVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool KitIsFinite(const KitQuat& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// A pose is valid when finite and its rotation is of unit length within 1e-3.
inline bool KitIsValidPose(const KitTransform& t)
{
    if (!KitIsFinite(t.p) || !KitIsFinite(t.q))
        return false;
    const float lengthSquared = t.q.x * t.q.x + t.q.y * t.q.y + t.q.z * t.q.z + t.q.w * t.q.w;
    return std::fabs(lengthSquared - 1.0f) < 2e-3f;
}
} // namespace Velta::Kit
