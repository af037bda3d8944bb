#pragma once

#include "Runtime/Textures/TextureFormat.h"

#include <cstdint>

// Fills levels 1 and up of a mip chain (levels one after another, slices of a level one after
// another, rows packed) from level 0.
void GenerateMipmaps(std::uint8_t* data, int width, int height, int depth, TextureFormat format);
