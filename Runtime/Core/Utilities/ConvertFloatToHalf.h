#pragma once

#include <cstdint>

// Float to IEEE half with the mantissa truncated: sign | base[exponent] | (mantissa >>
// shift[exponent]), from two tables built at start-up. Overflow gives infinity, NaN stays NaN,
// magnitudes below the smallest half subnormal give zero.
std::uint16_t ConvertFloatToHalf(float value);
