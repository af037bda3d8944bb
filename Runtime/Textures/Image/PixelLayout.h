#pragma once

#include "Runtime/Textures/TextureFormat.h"

#include <cstdint>

// Formats the CPU image layer knows beyond the stored format numbers: 4-byte A, B, G, R and a
// grey byte, which exists only as a conversion target.
inline constexpr TextureFormat kTexFormatABGR32 = 1000;
inline constexpr TextureFormat kTexFormatLuminance8 = 1001;
inline constexpr TextureFormat kTexFormatRGB9e5Float = kTexFormatRGB9e5;

// One channel of a pixel: for integer formats bits, shift and mask over the pixel word; for
// float and half formats `bits` is 1 when present, `shift` the component index and `mask`
// 1 << index. An absent channel is all zero.
struct ChannelField
{
    std::int32_t bits = 0;
    std::int32_t shift = 0;
    std::uint32_t mask = 0;
};

struct PixelLayout
{
    std::uint8_t isInteger = 1;
    std::uint8_t isFloat32 = 0;
    std::uint8_t isHalf16 = 0;
    std::int32_t bytesPerPixel = 4;
    ChannelField luminance, alpha, red, green, blue;
};

// The layout of a format; formats without a record of their own get the RGBA32 record.
const PixelLayout& GetPixelLayout(TextureFormat format);

// Bytes of one pixel, including the two formats above.
int ImageBytesPerPixel(TextureFormat format);
// 1-8, 13-23, 62, 63 and 1000: formats whose images carry pixels.
bool IsPixelAccessibleFormat(TextureFormat format);
bool IsHalfOrFloatFormat(TextureFormat format);
bool TextureFormatHasAlpha(TextureFormat format);
bool TextureFormatIsHDR(TextureFormat format);
