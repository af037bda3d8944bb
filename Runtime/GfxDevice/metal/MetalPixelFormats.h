#pragma once

#include "Platform/Metal/MTLTypes.h"

#include <cstdint>
#include <vector>

class MTLDevice;
class MTLTexture;

// The Metal pixel format of a render-texture format number (RGBA8 for those without one).
MTLPixelFormat RenderTextureFormatToMetal(int renderTextureFormat);

// How a texture format's pixels are stored on the device: the Metal format and, for formats
// the device has no form of, the conversion into it (RGB24 and BGR24 gain an opaque alpha,
// ARGB32 is reordered). Block-compressed formats (PVRTC, ETC2, ASTC) are handed over as
// blocks: rows of ceil(width / blockWidth) blocks of bytesPerBlock bytes. Invalid for formats
// the device does not store.
struct MetalTextureFormat
{
    MTLPixelFormat pixelFormat = MTLPixelFormatInvalid;
    int sourceBytesPerPixel = 0;
    int bytesPerPixel = 0;
    int blockWidth = 0;
    int bytesPerBlock = 0;
};
MetalTextureFormat TextureFormatToMetal(int textureFormat, bool sRGB);

// The texture format whose blocks `pixelFormat` stores (-1 for none), for decoding them.
int CompressedTextureFormatOfMetal(unsigned pixelFormat);

// Decodes the blocks of a compressed pixel format into RGBA bytes with the engine's decoders;
// the Metal layer calls it for formats the driver cannot sample.
bool DecodeMetalTextureBlocks(unsigned pixelFormat, const void* blocks, std::size_t bytesPerRow, unsigned width,
                              unsigned height, unsigned char* rgba);

// Converts `pixels` pixels of `textureFormat` into the device form of TextureFormatToMetal.
void ConvertPixelsForMetal(int textureFormat, const std::uint8_t* source, std::size_t pixels,
                           std::vector<std::uint8_t>& destination);

// A depth texture (with stencil) for rendering, sampled when single-sampled; null when the
// device has no memory for it.
MTLTexture* MakeDepthTexture(MTLDevice* device, int width, int height, int samples);
