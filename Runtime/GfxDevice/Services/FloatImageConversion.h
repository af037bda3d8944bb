#pragma once

#include <cstdint>

// The packing of a colour into the shared-exponent format.

// RGB9_E5: 9-bit mantissas in bits 0-8, 9-17 and 18-26, the exponent biased by 15 in bits
// 27-31. Channels not above 0 (and NaN) pack as 0, channels above 65408 as 65408.
std::uint32_t EncodeRGB9E5(float r, float g, float b);
