#pragma once

#include <cstdint>

// The small format rules the texture classes apply when they size device textures.

// Formats a texture may be stored in: 1-27, 30-36 and 41-63.
bool IsStoredTextureFormatValid(std::int32_t format);
// Formats stored compressed: 10-12 and 24-59.
bool IsStoredTextureFormatCompressed(std::int32_t format);
// 4 for the formats stored in 4 x 4 blocks, 1 for all others.
int StoredTextureBlockWidth(std::int32_t format);
// One side of a texture as the device gets it: rounded up to the format's block, then to a
// power of two when the device's non-power-of-two support does not cover it.
int DeviceTextureSide(int size, bool mips, std::int32_t format);
// Whether the device takes non-power-of-two sizes: with mips only under full support.
bool DeviceSupportsNpot(bool mips);
