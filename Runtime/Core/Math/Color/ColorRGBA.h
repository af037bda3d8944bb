#pragma once

// A colour with float channels; usually in [0, 1] but not clamped.
struct ColorRGBA
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr ColorRGBA() = default;
    constexpr ColorRGBA(float inR, float inG, float inB, float inA = 1.0f)
        : r(inR), g(inG), b(inB), a(inA)
    {
    }
};

inline constexpr bool operator==(const ColorRGBA& lhs, const ColorRGBA& rhs)
{
    return lhs.r == rhs.r && lhs.g == rhs.g && lhs.b == rhs.b && lhs.a == rhs.a;
}
inline constexpr bool operator!=(const ColorRGBA& lhs, const ColorRGBA& rhs)
{
    return !(lhs == rhs);
}
