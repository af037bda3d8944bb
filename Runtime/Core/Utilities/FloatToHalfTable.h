#pragma once

#include <cstdint>

// Branch-free float-to-half conversion by the float's exponent byte: the mantissa is
// truncated and the sign copied. The tables are filled once by a start-up init function and
// may be read from any thread afterwards.
extern uint16_t HalfBaseTable[256];
extern uint8_t HalfShiftTable[256];

// The start-up init function; filling again gives the same tables.
void FillFloatToHalfTables(void* context = nullptr);

inline uint16_t FloatBitsToHalfByTable(uint32_t f)
{
    const uint32_t e = (f >> 23) & 0xff;
    return static_cast<uint16_t>(HalfBaseTable[e] | ((f >> 16) & 0x8000) |
                                 ((f & 0x7fffff) >> HalfShiftTable[e]));
}
