#pragma once

#include <cstdint>

// The engine's texture format numbers as texture assets store them (0 to 63), its render
// texture format numbers (0 to 25), and the per-pixel facts that the graphics layer needs of
// them. Each graphics back end maps a number to formats of its own; only the numbers the engine
// names in code so far have a name here. The texture layer proper builds on these.
using TextureFormat = std::int32_t;
using RenderTextureFormat = std::int32_t;

enum : TextureFormat
{
    kTexFormatNone = 0,
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatR16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormatYUY2 = 21,
    kTexFormatRGB9e5 = 22,
    kTexFormatRGBFloat = 23,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatETC2RGB = 45,
    kTexFormatETC2RGBA1 = 46,
    kTexFormatETC2RGBA8 = 47,
    kTexFormatRG16 = 62,
    kTexFormatR8 = 63,
};
inline constexpr int kTextureFormatCount = 64;

inline constexpr RenderTextureFormat kRTFormatARGB32 = 0;
inline constexpr RenderTextureFormat kRTFormatDepth = 1;
inline constexpr RenderTextureFormat kRTFormatARGBHalf = 2;
inline constexpr RenderTextureFormat kRTFormatRGB565 = 4;
inline constexpr int kRenderTextureFormatCount = 26;

// Bytes of one pixel; 0 for block-compressed and unknown formats.
constexpr int TextureFormatBytesPerPixel(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatR8:
        return 1;
    case kTexFormatARGB4444:
    case kTexFormatRGB565:
    case kTexFormatR16:
    case kTexFormatRGBA4444:
    case kTexFormatRHalf:
    case kTexFormatYUY2:
    case kTexFormatRG16:
        return 2;
    case kTexFormatRGB24:
    case kTexFormatBGR24:
        return 3;
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGRA32:
    case kTexFormatRGHalf:
    case kTexFormatRFloat:
    case kTexFormatRGB9e5:
        return 4;
    case kTexFormatRGBAHalf:
    case kTexFormatRGFloat:
        return 8;
    case kTexFormatRGBFloat:
        return 12;
    case kTexFormatARGBFloat:
    case kTexFormatRGBAFloat:
        return 16;
    default:
        return 0;
    }
}

constexpr std::int64_t TextureFormatRowBytes(int width, TextureFormat format)
{
    return std::int64_t(width) * TextureFormatBytesPerPixel(format);
}

constexpr bool IsFloatTextureFormat(TextureFormat format)
{
    return format == 6 || format == 18 || format == 19 || format == 20 || format == 23;
}

constexpr bool IsHalfTextureFormat(TextureFormat format)
{
    return format == 15 || format == 16 || format == 17;
}

// Formats stored in blocks: 10 to 12, 24 to 36 and 41 to 59.
constexpr bool IsBlockCompressedTextureFormat(TextureFormat format)
{
    return (format >= 10 && format <= 12) || (format >= 24 && format <= 36) ||
           (format >= 41 && format <= 59);
}
