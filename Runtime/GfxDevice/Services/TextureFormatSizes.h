#pragma once

#include "Runtime/Textures/TextureFormat.h"

#include <cstdint>

class ImageView;

// Byte sizes of images in every texture format, compressed formats stored in blocks, and the
// small block and edge routines of texture upload.

// Levels down to 1 x 1 x 1: floor(log2(max(w, h, d))) + 1 (1 for sizes of 1 or less).
int TextureFormatMipLevels(int width, int height, int depth);
// Bytes of one image; 0 when either side is 0 or negative.
std::int64_t TextureFormatCompressedSize(int width, int height, TextureFormat format);
// Bytes of the first mipCount levels, each side halved per level but not below 1.
std::int64_t TextureFormatImageSizeMips(int width, int height, TextureFormat format, int mipCount);
std::int64_t TextureFormatImageSizeMipsB(int width, int height, TextureFormat format, int mipCount);
std::int64_t TextureFormatImageSizeAllMips(int width, int height, TextureFormat format);
std::int64_t TextureFormatMipLevelSize(int width, int height, TextureFormat format, int level);

// Side in pixels of a format's square blocks, and the bytes of one block.
int TextureFormatBlockSide(TextureFormat format);
int TextureFormatBlockBytes(TextureFormat format);

// Copies the blocks of a source image into a larger block-aligned destination whose rows are
// ceil(destinationWidth / side) blocks apart; with clear set, zero-fills the rest of each row
// and the block rows below the copied ones.
void CopyBlockRowsPadded(TextureFormat format, const void* source, int sourceWidth,
                         int sourceHeight, void* destination, int destinationWidth,
                         int destinationHeight, bool clear);
// Turns 8-byte blocks into 16-byte blocks: eight 0xFF bytes (an opaque alpha half) followed by
// the source block.
void WidenBlocksWithOpaqueAlpha(const void* source, int width, int height, void* destination,
                                int destinationWidth);
// Repeats the last used pixel of every used row to the right edge, then the last used row down
// to the bottom edge.
void PadImageEdges(const ImageView& image, int usedWidth, int usedHeight);
