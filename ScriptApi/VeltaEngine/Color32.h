#pragma once

#include "Platform/Quenix/ClassMacro.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

namespace VeltaEngine
{
struct Color;

// A colour of four bytes r, g, b, a; as one little-endian 32-bit word r is the low byte.
struct Color32
{
    QUENIX_STRUCT(Color32);

public:
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t inR, std::uint8_t inG, std::uint8_t inB, std::uint8_t inA)
        : r(inR), g(inG), b(inB), a(inA)
    {
    }

    // Each channel clamped to [0, 1] and scaled by 255, then truncated: 0.999 gives 254.
    static Color32 FromColor(const Color& c);
    // Each byte divided by 255.
    static Color ToColor(const Color32& c);
    // t is clamped to [0, 1]; each channel p + (q - p) * t in float, truncated to a byte.
    static Color32 Interpolate(const Color32& p, const Color32& q, float t);

    // "Color32(r, g, b, a)".
    Quenix::String ToString() const;
};

static_assert(sizeof(Color32) == 4, "Color32 crosses internal calls as four bytes");
} // namespace VeltaEngine
