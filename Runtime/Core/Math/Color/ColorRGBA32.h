#pragma once

#include <cstdint>

// A colour with 8-bit channels, stored in the byte order r, g, b, a.
struct ColorRGBA32
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA)
        : r(inR), g(inG), b(inB), a(inA)
    {
    }
};

inline constexpr bool operator==(const ColorRGBA32& lhs, const ColorRGBA32& rhs)
{
    return lhs.r == rhs.r && lhs.g == rhs.g && lhs.b == rhs.b && lhs.a == rhs.a;
}
inline constexpr bool operator!=(const ColorRGBA32& lhs, const ColorRGBA32& rhs)
{
    return !(lhs == rhs);
}

// A channel in [0, 1] as a byte: clamped (NaN counts as 0), times 255, plus 0.5, truncated.
inline uint8_t UnitFloatToByte(float value)
{
    const float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}
