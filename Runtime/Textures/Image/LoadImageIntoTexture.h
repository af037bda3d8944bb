#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Textures/TextureFormat.h"

#include <cstddef>
#include <cstdint>

class ImageView;
class Texture2D;

// PNG or JPEG bytes into a texture's CPU image, then uploaded. Data that decodes to no image
// leaves the 8 x 8 placeholder in the texture and still succeeds; false only when even that
// storage cannot be made or the texture ends in a DXT format.
bool LoadImageIntoTexture(Texture2D& texture, const void* data, std::size_t size, bool compress,
                          bool makeNonReadable);
// The same without the upload.
bool DecodeImageIntoTexture(Texture2D& texture, const void* data, std::size_t size, bool compress,
                            bool makeNonReadable);

bool DecodePngIntoTexture(Texture2D& texture, const void* data, std::size_t size, bool compress,
                          TextureFormat format, dynamic_array<std::uint8_t>& scratch);
bool DecodeJpegIntoTexture(Texture2D& texture, const void* data, std::size_t size, bool compress,
                           TextureFormat format, dynamic_array<std::uint8_t>& scratch);
// Gives the texture storage for a decoded image of this size and format (reusing storage of
// the same size) and points `view` at the pixels to decode into: the texture's level 0, or,
// when compressing, an RGBA32 scratch image.
bool PrepareTextureForDecodedImage(Texture2D& texture, TextureFormat format, int width, int height,
                                   bool compress, ImageView& view,
                                   dynamic_array<std::uint8_t>& scratch);
