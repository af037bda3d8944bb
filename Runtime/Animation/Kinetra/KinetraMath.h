#pragma once

#include <cmath>

// The small operations below sit on the innermost loops of pose evaluation; they are always
// inlined, so that their values stay in registers rather than going through memory.
#define KINETRA_INLINE inline __attribute__((always_inline))

namespace kinetra
{
// Four floats, 16 bytes, 16-byte aligned. Three-component values (translations, scales)
// occupy one too; their fourth lane is never stored.
struct alignas(16) float4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// A three-component value in a float4; only x, y and z are stored.
struct alignas(16) float3 : float4
{
    float3() = default;
    float3(float inX, float inY, float inZ, float inW = 0.0f) : float4{inX, inY, inZ, inW} {}
    float3(const float4& value) : float4(value) {}
};

KINETRA_INLINE float4 operator+(const float4& a, const float4& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
KINETRA_INLINE float4 operator-(const float4& a, const float4& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
KINETRA_INLINE float4 operator*(const float4& a, const float4& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}
KINETRA_INLINE float4 operator*(float s, const float4& a)
{
    return {s * a.x, s * a.y, s * a.z, s * a.w};
}
KINETRA_INLINE float Dot4(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

inline constexpr float4 kQuaternionIdentity{0.0f, 0.0f, 0.0f, 1.0f};

// Quaternions are (x, y, z, w) with w the scalar part, multiplied by the Hamilton product.
KINETRA_INLINE float4 QuatMul(const float4& a, const float4& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
KINETRA_INLINE float4 QuatConj(const float4& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}
// Divides by the length with no special case for zero.
KINETRA_INLINE float4 QuatNormalize(const float4& q)
{
    return (1.0f / std::sqrt(Dot4(q, q))) * q;
}
// -1 when the dot product of q and r is negative, else +1.
KINETRA_INLINE float HemisphereSign(const float4& q, const float4& r)
{
    return Dot4(q, r) < 0.0f ? -1.0f : 1.0f;
}
// The rotation q scaled towards identity by w.
KINETRA_INLINE float4 QuatWeighted(const float4& q, float w)
{
    return QuatNormalize({w * q.x, w * q.y, w * q.z, q.w});
}
// Rotation of the vector v (x, y, z) by the unit quaternion q; w of the result is 0.
KINETRA_INLINE float4 QuatRotate(const float4& q, const float4& v)
{
    const float ux = q.x, uy = q.y, uz = q.z;
    // t = 2 (u x v); result = v + w t + u x t
    const float tx = 2.0f * (uy * v.z - uz * v.y);
    const float ty = 2.0f * (uz * v.x - ux * v.z);
    const float tz = 2.0f * (ux * v.y - uy * v.x);
    return {v.x + q.w * tx + (uy * tz - uz * ty), v.y + q.w * ty + (uz * tx - ux * tz),
            v.z + q.w * tz + (ux * ty - uy * tx), 0.0f};
}

// Translation, rotation and scale. 48 bytes, 16-byte aligned.
struct alignas(16) xform
{
    float3 t{0.0f, 0.0f, 0.0f, 0.0f};
    float4 q{0.0f, 0.0f, 0.0f, 1.0f};
    float3 s{1.0f, 1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(xform) == 48);

// Parent times child (the child expressed in the parent's space).
KINETRA_INLINE xform XformMul(const xform& parent, const xform& child)
{
    xform result;
    result.t = parent.t + QuatRotate(parent.q, parent.s * child.t);
    result.t.w = 0.0f;
    result.q = QuatMul(parent.q, child.q);
    result.s = parent.s * child.s;
    return result;
}

// A scale component below 1e-9 in magnitude counts as 1 when divided by.
KINETRA_INLINE float SafeReciprocal(float s)
{
    return std::fabs(s) < 1e-9f ? 1.0f : 1.0f / s;
}

// The global xform g expressed in the space of the global parent p.
KINETRA_INLINE xform XformRelative(const xform& parent, const xform& global)
{
    const float4 r{SafeReciprocal(parent.s.x), SafeReciprocal(parent.s.y),
                   SafeReciprocal(parent.s.z), 1.0f};
    const float4 conj = QuatConj(parent.q);
    xform result;
    result.t = QuatRotate(conj, global.t - parent.t) * r;
    result.t.w = 0.0f;
    result.q = QuatMul(conj, global.q);
    result.s = global.s * r;
    return result;
}
} // namespace kinetra
