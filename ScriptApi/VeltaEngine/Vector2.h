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
struct Vector3;

// A two-component float vector of script code: points, sizes and directions on screen. All
// arithmetic is single precision, grouped left to right as written. Any float may stand in a
// component; the default is (0, 0).
struct Vector2
{
    QUENIX_STRUCT(Vector2);

public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float inX, float inY) : x(inX), y(inY) {}

    // Component 0 or 1; another index raises IndexOutOfRangeException and changes nothing.
    float GetByIndex(int index) const;
    void SetByIndex(int index, float value);

    // t is clamped to [0, 1].
    static Vector2 Interpolate(const Vector2& a, const Vector2& b, float t);
    static constexpr Vector2 ComponentProduct(const Vector2& a, const Vector2& b)
    {
        return Vector2(a.x * b.x, a.y * b.y);
    }

    // Divides by the length when it is above 1e-5; otherwise (NaN too) the vector becomes zero.
    void MakeUnitLength();
    Vector2 GetUnitLengthCopy() const;
    float GetLength() const;
    constexpr float SquaredLength() const { return x * x + y * y; }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    // In degrees.
    static float AngleBetween(const Vector2& from, const Vector2& to);
    static float DistanceBetween(const Vector2& a, const Vector2& b);

    static constexpr Vector2 Add(const Vector2& a, const Vector2& b)
    {
        return Vector2(a.x + b.x, a.y + b.y);
    }
    static constexpr Vector2 Subtract(const Vector2& a, const Vector2& b)
    {
        return Vector2(a.x - b.x, a.y - b.y);
    }
    static constexpr Vector2 Negate(const Vector2& v) { return Vector2(-v.x, -v.y); }
    static constexpr Vector2 MultiplyByScalar(const Vector2& v, float s)
    {
        return Vector2(v.x * s, v.y * s);
    }
    static constexpr Vector2 ScalarTimesVector(float s, const Vector2& v)
    {
        return Vector2(v.x * s, v.y * s);
    }
    static constexpr Vector2 DivideByScalar(const Vector2& v, float d)
    {
        return Vector2(v.x / d, v.y / d);
    }

    // The equality operator: the squared distance is below 9.99999944e-11 (never with a NaN).
    static constexpr bool AreClose(const Vector2& a, const Vector2& b)
    {
        return SquaredDistance(a, b) < 9.99999944e-11f;
    }
    static constexpr bool AreApart(const Vector2& a, const Vector2& b) { return !AreClose(a, b); }

    static Vector2 FromVector3(const Vector3& v);
    static Vector3 ToVector3(const Vector2& v);

    static constexpr Vector2 Zero() { return Vector2(0.0f, 0.0f); }
    static constexpr Vector2 One() { return Vector2(1.0f, 1.0f); }
    static constexpr Vector2 UpAxis() { return Vector2(0.0f, 1.0f); }
    static constexpr Vector2 RightAxis() { return Vector2(1.0f, 0.0f); }

    // False unless other is a boxed Vector2; then x and y are compared with the float
    // equality of the class library, in which NaN equals NaN.
    bool EqualsObject(const Quenix::Ref<Quenix::Object>& other) const;
    // bits(x) ^ (bits(y) << 2), bits being the float's pattern as a signed integer.
    int HashCode() const;
    // "(x, y)" with one decimal.
    Quenix::String ToText() const;

private:
    static constexpr float SquaredDistance(const Vector2& a, const Vector2& b)
    {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        return dx * dx + dy * dy;
    }
};

static_assert(sizeof(Vector2) == 8, "Vector2 crosses internal calls as two floats");

constexpr Vector2 operator+(const Vector2& a, const Vector2& b)
{
    return Vector2::Add(a, b);
}
constexpr Vector2 operator-(const Vector2& a, const Vector2& b)
{
    return Vector2::Subtract(a, b);
}
constexpr Vector2 operator-(const Vector2& v)
{
    return Vector2::Negate(v);
}
constexpr Vector2 operator*(const Vector2& v, float s)
{
    return Vector2::MultiplyByScalar(v, s);
}
constexpr Vector2 operator*(float s, const Vector2& v)
{
    return Vector2::ScalarTimesVector(s, v);
}
constexpr Vector2 operator/(const Vector2& v, float d)
{
    return Vector2::DivideByScalar(v, d);
}
constexpr bool operator==(const Vector2& a, const Vector2& b)
{
    return Vector2::AreClose(a, b);
}
constexpr bool operator!=(const Vector2& a, const Vector2& b)
{
    return Vector2::AreApart(a, b);
}
} // namespace VeltaEngine
