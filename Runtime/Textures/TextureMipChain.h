#pragma once

#include <cstdint>

// Rebuilds levels 1 to mipCount - 1 of one image from level 0 by averaging 2 x 2 (2 x 2 x 2 for
// depth above 1) texels of the level above. Formats of 8-bit channels only; others are left as
// they are and false is returned.
bool BuildMipChain(std::uint8_t* image, int width, int height, int depth, std::int32_t format,
                   int mipCount);
