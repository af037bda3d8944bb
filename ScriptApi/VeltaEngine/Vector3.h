#pragma once

#include "Platform/Quenix/ClassMacro.h"
#include "Platform/Quenix/Ref.h"
#include "Platform/Quenix/String.h"

namespace Quenix
{
class Object;
}

namespace VeltaEngine
{
// The three-component float vector of script code: positions, directions, velocities. All
// arithmetic is single precision, grouped left to right as written; only Slerp is computed by
// the engine. Any float may stand in a component; the default is (0, 0, 0).
struct Vector3
{
    QUENIX_STRUCT(Vector3);

public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    constexpr Vector3(float inX, float inY) : x(inX), y(inY), z(0.0f) {}

    // Component 0, 1 or 2; another index raises IndexOutOfRangeException and changes nothing.
    float GetByIndex(int index) const;
    void SetByIndex(int index, float value);

    // t is clamped to [0, 1].
    static Vector3 Interpolate(const Vector3& a, const Vector3& b, float t);
    // Spherical interpolation, computed by the engine: the direction turns along the arc and the
    // length changes linearly; t is clamped to [0, 1] there.
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
    // Moves current by at most maxDelta towards target; reaching it gives target exactly.
    static Vector3 StepTowards(const Vector3& current, const Vector3& target, float maxDelta);

    static constexpr Vector3 ComponentProduct(const Vector3& a, const Vector3& b)
    {
        return Vector3(a.x * b.x, a.y * b.y, a.z * b.z);
    }
    void ScaleInPlace(const Vector3& s)
    {
        x = x * s.x;
        y = y * s.y;
        z = z * s.z;
    }
    static constexpr Vector3 CrossProduct(const Vector3& a, const Vector3& b)
    {
        return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    // d mirrored at the plane of normal n; n is taken as it is, not made unit length.
    static Vector3 ReflectOff(const Vector3& d, const Vector3& n);
    static constexpr float Dot(const Vector3& a, const Vector3& b)
    {
        return (a.x * b.x + a.y * b.y) + a.z * b.z;
    }

    static float Length(const Vector3& v);
    float GetLength() const { return Length(*this); }
    static constexpr float SquaredLengthOf(const Vector3& v)
    {
        return (v.x * v.x + v.y * v.y) + v.z * v.z;
    }
    constexpr float SquaredLength() const { return SquaredLengthOf(*this); }

    // v divided by its length when that is above 1e-5; otherwise (NaN too) the zero vector.
    static Vector3 ToUnitLength(const Vector3& v);
    void MakeUnitLength() { *this = ToUnitLength(*this); }
    Vector3 GetUnitLengthCopy() const { return ToUnitLength(*this); }

    // In degrees.
    static float AngleBetween(const Vector3& from, const Vector3& to);
    static float DistanceBetween(const Vector3& a, const Vector3& b);
    static Vector3 ComponentMin(const Vector3& a, const Vector3& b);
    static Vector3 ComponentMax(const Vector3& a, const Vector3& b);

    static constexpr Vector3 Add(const Vector3& a, const Vector3& b)
    {
        return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
    }
    static constexpr Vector3 Subtract(const Vector3& a, const Vector3& b)
    {
        return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
    }
    static constexpr Vector3 Negate(const Vector3& v) { return Vector3(-v.x, -v.y, -v.z); }
    static constexpr Vector3 MultiplyByScalar(const Vector3& v, float s)
    {
        return Vector3(v.x * s, v.y * s, v.z * s);
    }
    static constexpr Vector3 ScalarTimesVector(float s, const Vector3& v)
    {
        return Vector3(v.x * s, v.y * s, v.z * s);
    }
    static constexpr Vector3 DivideByScalar(const Vector3& v, float d)
    {
        return Vector3(v.x / d, v.y / d, v.z / d);
    }

    // The equality operator: the squared distance is below 9.99999944e-11 (never with a NaN).
    static constexpr bool AreClose(const Vector3& a, const Vector3& b)
    {
        return SquaredLengthOf(Subtract(a, b)) < 9.99999944e-11f;
    }
    static constexpr bool AreApart(const Vector3& a, const Vector3& b) { return !AreClose(a, b); }

    static constexpr Vector3 Zero() { return Vector3(0.0f, 0.0f, 0.0f); }
    static constexpr Vector3 One() { return Vector3(1.0f, 1.0f, 1.0f); }
    static constexpr Vector3 RightAxis() { return Vector3(1.0f, 0.0f, 0.0f); }
    static constexpr Vector3 LeftAxis() { return Vector3(-1.0f, 0.0f, 0.0f); }
    static constexpr Vector3 UpAxis() { return Vector3(0.0f, 1.0f, 0.0f); }
    static constexpr Vector3 DownAxis() { return Vector3(0.0f, -1.0f, 0.0f); }
    static constexpr Vector3 ForwardAxis() { return Vector3(0.0f, 0.0f, 1.0f); }
    static constexpr Vector3 BackAxis() { return Vector3(0.0f, 0.0f, -1.0f); }

    // False unless other is a boxed Vector3; then the components are compared in order with
    // the float equality of the class library, in which NaN equals NaN.
    bool EqualsObject(const Quenix::Ref<Quenix::Object>& other) const;
    // bits(x) ^ (bits(y) << 2) ^ (bits(z) >> 2), bits being the float's pattern as a signed
    // integer and >> arithmetic.
    int HashCode() const;
    // "(x, y, z)" with one decimal.
    Quenix::String ToText() const;
};

static_assert(sizeof(Vector3) == 12, "Vector3 crosses internal calls as three floats");

constexpr Vector3 operator+(const Vector3& a, const Vector3& b)
{
    return Vector3::Add(a, b);
}
constexpr Vector3 operator-(const Vector3& a, const Vector3& b)
{
    return Vector3::Subtract(a, b);
}
constexpr Vector3 operator-(const Vector3& v)
{
    return Vector3::Negate(v);
}
constexpr Vector3 operator*(const Vector3& v, float s)
{
    return Vector3::MultiplyByScalar(v, s);
}
constexpr Vector3 operator*(float s, const Vector3& v)
{
    return Vector3::ScalarTimesVector(s, v);
}
constexpr Vector3 operator/(const Vector3& v, float d)
{
    return Vector3::DivideByScalar(v, d);
}
constexpr bool operator==(const Vector3& a, const Vector3& b)
{
    return Vector3::AreClose(a, b);
}
constexpr bool operator!=(const Vector3& a, const Vector3& b)
{
    return Vector3::AreApart(a, b);
}
} // namespace VeltaEngine
