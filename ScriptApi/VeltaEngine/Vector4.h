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
struct Vector2;
struct Vector3;

// The four-component float vector of script code: shader parameters, sprite borders, matrix
// columns. All arithmetic is single precision, grouped left to right as written. Any float may
// stand in a component; the default is (0, 0, 0, 0).
struct Vector4
{
    QUENIX_STRUCT(Vector4);

public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW)
    {
    }

    // Component 0 to 3; another index raises IndexOutOfRangeException and changes nothing.
    float GetByIndex(int index) const;
    void SetByIndex(int index, float value);

    static constexpr float Dot(const Vector4& a, const Vector4& b)
    {
        return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w;
    }
    static constexpr float SquaredLengthOf(const Vector4& v) { return Dot(v, v); }
    constexpr float SquaredLength() const { return Dot(*this, *this); }
    float GetLength() const;

    static constexpr Vector4 Add(const Vector4& a, const Vector4& b)
    {
        return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
    }
    static constexpr Vector4 Subtract(const Vector4& a, const Vector4& b)
    {
        return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
    }
    static constexpr Vector4 MultiplyByScalar(const Vector4& v, float s)
    {
        return Vector4(v.x * s, v.y * s, v.z * s, v.w * s);
    }
    static constexpr Vector4 ScalarTimesVector(float s, const Vector4& v)
    {
        return Vector4(v.x * s, v.y * s, v.z * s, v.w * s);
    }
    static constexpr Vector4 DivideByScalar(const Vector4& v, float d)
    {
        return Vector4(v.x / d, v.y / d, v.z / d, v.w / d);
    }

    // The equality operator: the squared distance is below 9.99999944e-11 (never with a NaN).
    static constexpr bool AreClose(const Vector4& a, const Vector4& b)
    {
        return SquaredLengthOf(Subtract(a, b)) < 9.99999944e-11f;
    }
    static constexpr bool AreApart(const Vector4& a, const Vector4& b) { return !AreClose(a, b); }

    static Vector4 FromVector3(const Vector3& v);
    static Vector4 FromVector2(const Vector2& v);

    static constexpr Vector4 Zero() { return Vector4(0.0f, 0.0f, 0.0f, 0.0f); }
    static constexpr Vector4 One() { return Vector4(1.0f, 1.0f, 1.0f, 1.0f); }

    // False unless other is a boxed Vector4; then the components are compared in order with
    // the float equality of the class library, in which NaN equals NaN.
    bool EqualsObject(const Quenix::Ref<Quenix::Object>& other) const;
    // bits(x) ^ (bits(y) << 2) ^ (bits(z) >> 2) ^ (bits(w) >> 1), bits being the float's
    // pattern as a signed integer and >> arithmetic.
    int HashCode() const;
    // "(x, y, z, w)" with one decimal.
    Quenix::String ToText() const;
};

static_assert(sizeof(Vector4) == 16, "Vector4 crosses internal calls as four floats");

constexpr Vector4 operator+(const Vector4& a, const Vector4& b)
{
    return Vector4::Add(a, b);
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b)
{
    return Vector4::Subtract(a, b);
}
constexpr Vector4 operator*(const Vector4& v, float s)
{
    return Vector4::MultiplyByScalar(v, s);
}
constexpr Vector4 operator*(float s, const Vector4& v)
{
    return Vector4::ScalarTimesVector(s, v);
}
constexpr Vector4 operator/(const Vector4& v, float d)
{
    return Vector4::DivideByScalar(v, d);
}
constexpr bool operator==(const Vector4& a, const Vector4& b)
{
    return Vector4::AreClose(a, b);
}
constexpr bool operator!=(const Vector4& a, const Vector4& b)
{
    return Vector4::AreApart(a, b);
}
} // namespace VeltaEngine
