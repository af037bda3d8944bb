#pragma once

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cmath>
#include <cstdint>

// The small per-node formulas of the transform chain, inline so that a world read is one walk
// of straight-line arithmetic.
namespace TransformMath
{
inline constexpr std::uint32_t kTypeUniform = 1;
inline constexpr std::uint32_t kTypeNonUniform = 2;
inline constexpr std::uint32_t kTypeOddNegative = 4;

inline float SignOf(float value)
{
    return std::signbit(value) ? -1.0f : 1.0f;
}

inline std::uint32_t ScaleType(const Vector3f& s)
{
    const float e = 1e-4f;
    std::uint32_t type = 0;
    if (std::fabs(s.x - s.y) > e || std::fabs(s.y - s.z) > e || std::fabs(s.z - s.x) > e)
        type = kTypeNonUniform;
    if (SignOf(s.x) * SignOf(s.y) * SignOf(s.z) < 0.0f)
        type |= kTypeNonUniform | kTypeOddNegative;
    if (type == 0 && std::fabs(s.x - 1.0f) > e && std::fabs(s.y - 1.0f) > e &&
        std::fabs(s.z - 1.0f) > e)
        type = kTypeUniform;
    return type;
}

inline std::uint32_t CombineTypes(std::uint32_t t, std::uint32_t ancestor)
{
    return ((t | ancestor) & ~kTypeOddNegative) | ((t ^ ancestor) & kTypeOddNegative);
}

// The rotation mirrored by the signs of a scale.
inline Quaternionf Flip(const Quaternionf& q, const Vector3f& s)
{
    const float sx = SignOf(s.x), sy = SignOf(s.y), sz = SignOf(s.z);
    return Quaternionf(q.x * sy * sz, q.y * sx * sz, q.z * sx * sy, q.w);
}

inline float InverseComponent(float value)
{
    return std::fabs(value) < 1e-9f ? 1.0f : 1.0f / value;
}

inline Vector3f InverseScale(const Vector3f& s)
{
    return Vector3f(InverseComponent(s.x), InverseComponent(s.y), InverseComponent(s.z));
}

inline Quaternionf NormalizeRotation(const Quaternionf& q)
{
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (n > 1e-30f)
        return q / std::sqrt(n);
    return Quaternionf::identity;
}

// q v q*, expanded.
inline Vector3f Rotate(const Quaternionf& q, const Vector3f& v)
{
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

// position + rotation (scale ⊙ v) through the rotation's matrix with the scale folded into
// its columns. The columns do not depend on v, so along a parent chain they are computed ahead
// and only one multiply and two additions per step stay on the chain's critical path.
inline Vector3f TransformPointScaled(const Vector3f& position, const Quaternionf& q,
                                     const Vector3f& s, const Vector3f& v)
{
    const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    const Vector3f c0 = Vector3f(1.0f - (yy + zz), xy + wz, xz - wy) * s.x;
    const Vector3f c1 = Vector3f(xy - wz, 1.0f - (xx + zz), yz + wx) * s.y;
    const Vector3f c2 = Vector3f(xz + wy, yz - wx, 1.0f - (xx + yy)) * s.z;
    return (position + c0 * v.x) + (c1 * v.y + c2 * v.z);
}

// Negates the components whose scale component is strictly negative.
inline Vector3f MirrorByNegativeScale(const Vector3f& d, const Vector3f& s)
{
    return Vector3f(s.x < 0.0f ? -d.x : d.x, s.y < 0.0f ? -d.y : d.y, s.z < 0.0f ? -d.z : d.z);
}

inline Matrix3x3f RotationScaleMatrix(const Quaternionf& q, const Vector3f& s)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    for (int row = 0; row < 3; ++row)
    {
        m(row, 0) *= s.x;
        m(row, 1) *= s.y;
        m(row, 2) *= s.z;
    }
    return m;
}

// S⁻¹ Rᵀ with the inverse-scale rule.
inline Matrix3x3f InverseRotationScaleMatrix(const Quaternionf& q, const Vector3f& s)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    m.Transpose();
    const Vector3f inverse = InverseScale(s);
    for (int column = 0; column < 3; ++column)
    {
        m(0, column) *= inverse.x;
        m(1, column) *= inverse.y;
        m(2, column) *= inverse.z;
    }
    return m;
}
} // namespace TransformMath
