#pragma once

#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Textures/Image/Mipmaps.h"

#include <cstdint>

// Regenerates the mip levels of one stored image from its level 0. The generator writes the
// whole chain down to 1 x 1, so an image that stores fewer levels is left as it is.
inline void RebuildStoredMipmaps(std::uint8_t* image, int width, int height, int depth,
                                 TextureFormat format, int mipCount)
{
    if (mipCount == TextureFormatMipLevels(width, height, depth))
        GenerateMipmaps(image, width, height, depth, format);
}
