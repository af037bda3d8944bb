#pragma once

#include <cstdint>

// Table-driven conversions between 32-bit floats and 16-bit halves, for whole vertex streams.
// A static initializer fills both tables before any engine code runs; they never change after.
// Rounding is to nearest with ties away from zero.
class HalfConverter
{
public:
    static const HalfConverter& Instance();

    HalfConverter();

    float HalfToFloat(uint16_t half) const;
    // One lookup by sign and exponent and a rounding add; exponents outside the normal half
    // range fall back to FloatToHalf.
    uint16_t FloatToHalfFast(float value) const;
    bool IsInitialized() const { return m_Initialized; }

private:
    static constexpr int kHalfCount = 65536;
    static constexpr int kExponentEntries = 512;

    void FillHalfToFloatTable();
    void FillExponentTable();

    uint32_t m_HalfToFloat[kHalfCount];
    uint16_t m_Exponent[kExponentEntries];
    bool m_Initialized;
};

// The exact conversion of a float's bits to a half's bits. An overflow to infinity raises the
// platform's floating-point overflow flag; magnitudes below 2^-25 give +0.
uint16_t FloatToHalf(uint32_t floatBits);
