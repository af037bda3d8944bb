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

// ---- Format classes and device size rules ----------------------------------------------

// 1-27, 30-36 and 41-63.
constexpr bool TextureFormatIsValid(TextureFormat format)
{
    return (format >= 1 && format <= 27) || (format >= 30 && format <= 36) ||
           (format >= 41 && format <= 63);
}

constexpr bool TextureFormatIsHalf(TextureFormat format)
{
    return IsHalfTextureFormat(format);
}

constexpr bool TextureFormatIsFloat(TextureFormat format)
{
    return IsFloatTextureFormat(format);
}

// The compressed set, crunched formats (28, 29) included.
constexpr bool TextureFormatIsCompressed(TextureFormat format)
{
    return (format >= 10 && format <= 12) || (format >= 24 && format <= 36) ||
           (format >= 41 && format <= 59);
}

// 0 for compressed formats: the one spare pixel that CPU images allocate.
constexpr int TextureFormatBytesPerPixelOrZero(TextureFormat format)
{
    return TextureFormatIsCompressed(format) ? 0 : TextureFormatBytesPerPixel(format);
}

// 4 for the 4 x 4 block formats, 1 otherwise.
constexpr int TextureFormatBlockWidth(TextureFormat format)
{
    return ((format >= 10 && format <= 12) || (format >= 24 && format <= 29) ||
            (format >= 34 && format <= 36) || (format >= 41 && format <= 47))
               ? 4
               : 1;
}

// The smallest side the software decompressor produces for a level of this format.
constexpr int TextureFormatDecompressGranularity(TextureFormat format)
{
    if (format == 30 || format == 31)
        return 16;
    if (format == 32 || format == 33 || format == 60 || format == 61)
        return 8;
    if ((format >= 10 && format <= 12) || (format >= 24 && format <= 27) ||
        (format >= 34 && format <= 36) || (format >= 41 && format <= 47))
        return 4;
    return 1;
}

// Formats a device can read back into: 3, 4, 5, 6, 17 and 20, and Alpha8 on renderers 8, 11
// and 16.
constexpr bool TextureFormatReadPixelsSupported(TextureFormat format, int rendererId)
{
    switch (format)
    {
    case 3: case 4: case 5: case 6: case 17: case 20: return true;
    case 1: return rendererId == 8 || rendererId == 11 || rendererId == 16;
    default: return false;
    }
}

// Whether the device samples non-power-of-two textures: with mips only at full support.
bool NpotSupportFor(bool mips);
// A texture side as the device stores it: block-aligned, and a power of two where the
// device's NPOT support requires it.
std::int32_t TextureSizeForDevice(std::int32_t size, bool mips, TextureFormat format);
// The number of halvings between the power-of-two-rounded source and target sizes.
std::int32_t MipLevelDistance(std::int32_t sourceWidth, std::int32_t sourceHeight,
                              std::int32_t targetWidth, std::int32_t targetHeight);
// DecompressTextureImage with the same arguments.
bool DecompressTextureImageForward(TextureFormat source, TextureFormat destination, int width,
                                   int height, const void* blocks, int destinationWidth,
                                   int destinationHeight, void* pixels);
