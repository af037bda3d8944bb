#pragma once

#include "ScriptApi/VeltaEngine/Vector3.h"

namespace VeltaEngine
{
// The rotation of script code, (x, y, z, w) with w the scalar part; the identity is
// (0, 0, 0, 1) and the default value is all zeros. The product, the rotation of a vector, the
// comparison and the wrapping of Euler angles are computed here in single precision, each
// product rounded before it is added; the conversions and interpolations that need
// trigonometry are computed by the engine.
struct Quaternion
{
    QUENIX_STRUCT(Quaternion);

public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float inX, float inY, float inZ, float inW)
        : x(inX), y(inY), z(inZ), w(inW)
    {
    }

    static constexpr Quaternion Identity() { return Quaternion(0.0f, 0.0f, 0.0f, 1.0f); }

    // The Hamilton product: a * b rotates by b first, then by a.
    static constexpr Quaternion Multiply(const Quaternion& a, const Quaternion& b)
    {
        return Quaternion(((a.w * b.x + a.x * b.w) + a.y * b.z) - a.z * b.y,
                          ((a.w * b.y + a.y * b.w) + a.z * b.x) - a.x * b.z,
                          ((a.w * b.z + a.z * b.w) + a.x * b.y) - a.y * b.x,
                          ((a.w * b.w - a.x * b.x) - a.y * b.y) - a.z * b.z);
    }

    // v rotated by q, through the rotation matrix of q (which is not made unit length).
    static constexpr Vector3 RotateVector(const Quaternion& q, const Vector3& v)
    {
        const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
        const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
        const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
        const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
        return Vector3((1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                       (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
                       (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z);
    }

    static constexpr float Dot(const Quaternion& a, const Quaternion& b)
    {
        return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w;
    }

    // The equality operator: the same rotation within Dot > 0.999999, so q and -q differ.
    static constexpr bool IsEqual(const Quaternion& a, const Quaternion& b)
    {
        return Dot(a, b) > 0.999999f;
    }
    // Also true when a component is NaN.
    static constexpr bool IsNotEqual(const Quaternion& a, const Quaternion& b)
    {
        return !(Dot(a, b) > 0.999999f);
    }

    // Euler angles in degrees, each in [0, 360): rotations about z, then x, then y.
    Vector3 GetEulerDegrees() const;
    void SetEulerDegrees(Vector3 degrees);
    static Quaternion FromEulerDegrees(Vector3 degrees);
    static Quaternion FromEulerDegrees(float x, float y, float z);

    // Computed by the engine. The interpolations clamp t to [0, 1]; Lerp blends with the nearer
    // sign of b and divides by the length. Inverse is the conjugate, the inverse of a unit
    // quaternion only. LookRotation falls back to turning +z onto forward when no frame of
    // forward and up exists, and gives the identity (with a log line) for a zero forward.
    static Vector3 Internal_ToEulerRad(Quaternion q);
    static Quaternion Internal_FromEulerRad(Vector3 radians);
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion LookRotation(Vector3 forward, Vector3 up);
    static Quaternion LookRotation(Vector3 forward);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion Inverse(Quaternion q);

    // Each Euler angle below -0.005729578 degrees gets 360 added, each above 359.99426 gets 360
    // taken off, so that angles read back from a rotation lie in [0, 360).
    static Vector3 Internal_MakePositive(Vector3 degrees);

    // False unless other is a boxed Quaternion; then the components are compared with the float
    // equality of the class library, in which NaN equals NaN.
    bool Equals(const Quenix::Ref<Quenix::Object>& other) const;
    // h(x) ^ (h(y) << 2) ^ (h(z) >> 2) ^ (h(w) >> 1), h being the float's pattern as a signed
    // integer and >> arithmetic.
    int GetHashCode() const;
    // "(x, y, z, w)" with one decimal.
    Quenix::String ToString() const;
};

static_assert(sizeof(Quaternion) == 16, "Quaternion crosses internal calls as four floats");

constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b)
{
    return Quaternion::Multiply(a, b);
}
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v)
{
    return Quaternion::RotateVector(q, v);
}
constexpr bool operator==(const Quaternion& a, const Quaternion& b)
{
    return Quaternion::IsEqual(a, b);
}
constexpr bool operator!=(const Quaternion& a, const Quaternion& b)
{
    return Quaternion::IsNotEqual(a, b);
}
} // namespace VeltaEngine
