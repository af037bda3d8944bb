#pragma once

#include <cstdint>

class Texture;

// The CPU texels of one element (image, slice) of a texture and their format: a 2D texture's
// image (made private to it first), a 2D array's slice, a 3D texture's whole volume. Data null
// without CPU texels; format -1 for a null texture.
void GetTextureRawData(Texture* texture, int imageIndex, std::uint8_t*& data, int& format);
// The whole CPU buffer of a texture and its byte size, for the same classes.
void GetTextureRawBuffer(Texture* texture, std::uint8_t*& data, std::uint64_t& size);
