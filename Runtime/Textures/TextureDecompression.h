#pragma once

#include "Runtime/Textures/TextureFormat.h"

// Software decompression of block-compressed images for devices that cannot sample them.

// A block-compressed format whose capability entry says the device cannot sample it.
bool TextureFormatNeedsDecompression(TextureFormat format);
// Decodes one image into 8-bit RGBA (whatever the target format), rows destinationWidth
// pixels long, clipped to the destination size. False, with the destination untouched, for a
// format without a decoder here.
bool DecompressTextureImage(TextureFormat source, TextureFormat target, int width, int height,
                            const void* blocks, int destinationWidth, int destinationHeight,
                            void* destination);
// The warning of the format's family, printed once per call.
void PrintDecompressionWarning(TextureFormat format);
