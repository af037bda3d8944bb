#pragma once

#include "Runtime/Textures/TextureFormat.h"

// Software decompression of block-compressed images for devices that cannot sample them.

// The smallest image side a format is stored at: 16 for 30-31, 8 for 32-33 and 60-61, 4 for
// the other 4 x 4 block formats, 1 otherwise.
int TextureFormatMinDimension(TextureFormat format);
// A block-compressed format whose capability entry says the device cannot sample it.
bool TextureFormatNeedsDecompression(TextureFormat format);
// Decodes one image into 8-bit RGBA (target 4) or RGBA halves (target 17), clipped to the
// destination size. False, with the destination zeroed, for a format without a decoder here.
bool DecompressTextureImage(TextureFormat source, TextureFormat target, int width, int height,
                            const void* blocks, int destinationWidth, int destinationHeight,
                            void* destination);
// The warning of the format's family, printed once per call.
void WarnDecompressingTexture(TextureFormat format);
