#include "Runtime/Core/Utilities/HalfConverter.h"

#include <bit>
#include <cmath>

namespace
{
constexpr uint32_t kHalfInfinity = 0x7c00;

// Filled while the static initializers run.
const HalfConverter g_HalfConverter;

uint32_t FloatBits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// Squares 1e10 until it overflows, through a variable the compiler must keep, so that the
// platform's overflow flag is raised as a real conversion overflow would.
void RaiseFloatOverflow()
{
    volatile float value = 1e10f;
    for (int i = 0; i < 10; ++i)
        value = value * value;
}

uint32_t HalfBitsToFloatBits(uint32_t half)
{
    const uint32_t sign = (half >> 15) << 31;
    const uint32_t exponent = (half >> 10) & 0x1f;
    const uint32_t mantissa = half & 0x3ff;
    if (exponent == 31)
        return sign | 0x7f800000 | mantissa << 13;
    if (exponent != 0)
        return sign | (exponent + 112) << 23 | mantissa << 13;
    if (mantissa == 0)
        return sign;
    return sign | FloatBits(std::ldexp(static_cast<float>(mantissa), -24));
}
} // namespace

const HalfConverter& HalfConverter::Instance()
{
    return g_HalfConverter;
}

HalfConverter::HalfConverter()
{
    FillHalfToFloatTable();
    FillExponentTable();
    m_Initialized = true;
}

float HalfConverter::HalfToFloat(uint16_t half) const
{
    return std::bit_cast<float>(m_HalfToFloat[half]);
}

uint16_t HalfConverter::FloatToHalfFast(float value) const
{
    if (value == 0.0f)
        return 0;
    const uint32_t bits = FloatBits(value);
    const uint16_t entry = m_Exponent[bits >> 23];
    if (entry == 0)
        return FloatToHalf(bits);
    return static_cast<uint16_t>(entry + (((bits & 0x7fffff) + 0x1000) >> 13));
}

void HalfConverter::FillHalfToFloatTable()
{
    for (uint32_t half = 0; half < kHalfCount; ++half)
        m_HalfToFloat[half] = HalfBitsToFloatBits(half);
}

void HalfConverter::FillExponentTable()
{
    for (int index = 0; index < kExponentEntries; ++index)
    {
        const int exponent = index & 0xff;
        const uint16_t sign = index >= 256 ? 0x8000 : 0;
        const bool normalHalf = exponent >= 113 && exponent <= 141;
        m_Exponent[index] =
            normalHalf ? static_cast<uint16_t>(sign | (exponent - 112) << 10) : uint16_t(0);
    }
}

uint16_t FloatToHalf(uint32_t floatBits)
{
    const uint32_t sign = (floatBits >> 16) & 0x8000;
    const int floatExponent = static_cast<int>((floatBits >> 23) & 0xff);
    uint32_t mantissa = floatBits & 0x7fffff;

    if (floatExponent == 255)
        return static_cast<uint16_t>(sign | kHalfInfinity | (mantissa >> 13));
    if (floatExponent >= 113)
    {
        int halfExponent = floatExponent - 112;
        if (mantissa & 0x1000)
        {
            mantissa += 0x2000;
            if (mantissa & 0x800000)
            {
                mantissa = 0;
                ++halfExponent;
            }
        }
        if (halfExponent >= 31)
        {
            RaiseFloatOverflow();
            return static_cast<uint16_t>(sign | kHalfInfinity);
        }
        return static_cast<uint16_t>(sign | halfExponent << 10 | mantissa >> 13);
    }
    if (floatExponent >= 102)
    {
        uint32_t shifted = (mantissa | 0x800000) >> (113 - floatExponent);
        if (shifted & 0x1000)
            shifted += 0x2000;
        return static_cast<uint16_t>(sign | shifted >> 13);
    }
    return 0;
}
