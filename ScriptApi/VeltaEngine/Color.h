#pragma once

#include "ScriptApi/VeltaEngine/Vector4.h"

namespace VeltaEngine
{
// A colour of script code: four float channels r, g, b, a, not limited to [0, 1]. The default
// value is all zeros.
struct Color
{
    QUENIX_STRUCT(Color);

public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float inR, float inG, float inB, float inA) : r(inR), g(inG), b(inB), a(inA) {}
    constexpr Color(float inR, float inG, float inB) : r(inR), g(inG), b(inB), a(1.0f) {}

    static constexpr Color Add(const Color& p, const Color& q)
    {
        return Color(p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a);
    }
    static constexpr Color Subtract(const Color& p, const Color& q)
    {
        return Color(p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a);
    }
    static constexpr Color Multiply(const Color& p, const Color& q)
    {
        return Color(p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a);
    }
    static constexpr Color MultiplyByScalar(const Color& c, float s)
    {
        return Color(c.r * s, c.g * s, c.b * s, c.a * s);
    }
    static constexpr Color ScalarTimesColor(float s, const Color& c)
    {
        return Color(c.r * s, c.g * s, c.b * s, c.a * s);
    }

    // The equality operator: the closeness of the two colours as Vector4 values.
    static constexpr bool AreSame(const Color& p, const Color& q)
    {
        return Vector4::AreClose(ToVector4(p), ToVector4(q));
    }
    static constexpr bool AreDifferent(const Color& p, const Color& q) { return !AreSame(p, q); }

    // t is clamped to [0, 1].
    static Color Interpolate(const Color& from, const Color& to, float t);

    static constexpr Vector4 ToVector4(const Color& c) { return Vector4(c.r, c.g, c.b, c.a); }

    static constexpr Color Red() { return Color(1.0f, 0.0f, 0.0f, 1.0f); }
    static constexpr Color Green() { return Color(0.0f, 1.0f, 0.0f, 1.0f); }
    static constexpr Color Blue() { return Color(0.0f, 0.0f, 1.0f, 1.0f); }
    static constexpr Color White() { return Color(1.0f, 1.0f, 1.0f, 1.0f); }
    static constexpr Color Black() { return Color(0.0f, 0.0f, 0.0f, 1.0f); }
    static constexpr Color Yellow() { return Color(1.0f, 0.92156863f, 0.015686275f, 1.0f); }
    static constexpr Color Cyan() { return Color(0.0f, 1.0f, 1.0f, 1.0f); }
    static constexpr Color Grey() { return Color(0.5f, 0.5f, 0.5f, 1.0f); }
    static constexpr Color Clear() { return Color(0.0f, 0.0f, 0.0f, 0.0f); }

    // False unless other is a boxed Color; then the channels are compared with the float
    // equality of the class library, in which NaN equals NaN.
    bool EqualsObject(const Quenix::Ref<Quenix::Object>& other) const;
    // The hash of the Vector4 (r, g, b, a).
    int GetHashCode() const;
    // "Color(r, g, b, a)" with three decimals.
    Quenix::String ToString() const;
};

static_assert(sizeof(Color) == 16, "Color crosses internal calls as four floats");

constexpr Color operator+(const Color& p, const Color& q)
{
    return Color::Add(p, q);
}
constexpr Color operator-(const Color& p, const Color& q)
{
    return Color::Subtract(p, q);
}
constexpr Color operator*(const Color& p, const Color& q)
{
    return Color::Multiply(p, q);
}
constexpr Color operator*(const Color& c, float s)
{
    return Color::MultiplyByScalar(c, s);
}
constexpr Color operator*(float s, const Color& c)
{
    return Color::ScalarTimesColor(s, c);
}
constexpr bool operator==(const Color& p, const Color& q)
{
    return Color::AreSame(p, q);
}
constexpr bool operator!=(const Color& p, const Color& q)
{
    return Color::AreDifferent(p, q);
}
} // namespace VeltaEngine
