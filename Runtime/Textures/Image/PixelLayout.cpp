#include "Runtime/Textures/Image/PixelLayout.h"

namespace
{
constexpr ChannelField Bits(int bits, int shift)
{
    return {bits, shift, ((1u << bits) - 1u) << shift};
}

constexpr ChannelField Component(int index)
{
    return {1, index, 1u << index};
}

constexpr PixelLayout Integer(int bytes, ChannelField a, ChannelField r, ChannelField g,
                              ChannelField b)
{
    PixelLayout layout;
    layout.bytesPerPixel = bytes;
    layout.alpha = a, layout.red = r, layout.green = g, layout.blue = b;
    return layout;
}

constexpr PixelLayout Floating(bool half, int bytes, int a, int r, int g, int b)
{
    PixelLayout layout;
    layout.isInteger = 0;
    layout.isFloat32 = half ? 0 : 1;
    layout.isHalf16 = half ? 1 : 0;
    layout.bytesPerPixel = bytes;
    layout.alpha = a < 0 ? ChannelField{} : Component(a);
    layout.red = r < 0 ? ChannelField{} : Component(r);
    layout.green = g < 0 ? ChannelField{} : Component(g);
    layout.blue = b < 0 ? ChannelField{} : Component(b);
    return layout;
}

constexpr ChannelField kNone{};
constexpr PixelLayout kRGBA32 = Integer(4, Bits(8, 24), Bits(8, 0), Bits(8, 8), Bits(8, 16));
constexpr PixelLayout kAlpha8 = Integer(1, Bits(8, 0), kNone, kNone, kNone);
constexpr PixelLayout kR8 = Integer(1, kNone, Bits(8, 0), kNone, kNone);
constexpr PixelLayout kRG16 = Integer(2, kNone, Bits(8, 0), Bits(8, 8), kNone);
constexpr PixelLayout kRGB565 = Integer(2, kNone, Bits(5, 11), Bits(6, 5), Bits(5, 0));
constexpr PixelLayout kRGBA4444 = Integer(2, Bits(4, 0), Bits(4, 12), Bits(4, 8), Bits(4, 4));
constexpr PixelLayout kARGB4444 = Integer(2, Bits(4, 12), Bits(4, 8), Bits(4, 4), Bits(4, 0));
constexpr PixelLayout kRGB24 = Integer(3, kNone, Bits(8, 0), Bits(8, 8), Bits(8, 16));
constexpr PixelLayout kBGR24 = Integer(3, kNone, Bits(8, 16), Bits(8, 8), Bits(8, 0));
constexpr PixelLayout kABGR32 = Integer(4, Bits(8, 0), Bits(8, 24), Bits(8, 16), Bits(8, 8));
constexpr PixelLayout kARGB32 = Integer(4, Bits(8, 0), Bits(8, 8), Bits(8, 16), Bits(8, 24));
constexpr PixelLayout kBGRA32 = Integer(4, Bits(8, 24), Bits(8, 16), Bits(8, 8), Bits(8, 0));
constexpr PixelLayout kRHalf = Floating(true, 2, -1, 0, -1, -1);
constexpr PixelLayout kRGHalf = Floating(true, 4, -1, 0, 1, -1);
constexpr PixelLayout kRGBAHalf = Floating(true, 8, 3, 0, 1, 2);
constexpr PixelLayout kRFloat = Floating(false, 4, -1, 0, -1, -1);
constexpr PixelLayout kRGFloat = Floating(false, 8, -1, 0, 1, -1);
constexpr PixelLayout kRGBFloat = Floating(false, 12, -1, 0, 1, 2);
constexpr PixelLayout kRGBAFloat = Floating(false, 16, 3, 0, 1, 2);
constexpr PixelLayout kARGBFloat = Floating(false, 16, 0, 1, 2, 3);
} // namespace

const PixelLayout& GetPixelLayout(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: return kAlpha8;
    case kTexFormatR8: return kR8;
    case kTexFormatRG16: return kRG16;
    case kTexFormatRGB565: return kRGB565;
    case kTexFormatRGBA4444: return kRGBA4444;
    case kTexFormatARGB4444: return kARGB4444;
    case kTexFormatRGB24: return kRGB24;
    case kTexFormatBGR24: return kBGR24;
    case kTexFormatABGR32: return kABGR32;
    case kTexFormatARGB32: return kARGB32;
    case kTexFormatBGRA32: return kBGRA32;
    case kTexFormatRHalf: return kRHalf;
    case kTexFormatRGHalf: return kRGHalf;
    case kTexFormatRGBAHalf: return kRGBAHalf;
    case kTexFormatRFloat: return kRFloat;
    case kTexFormatRGFloat: return kRGFloat;
    case kTexFormatRGBFloat: return kRGBFloat;
    case kTexFormatRGBAFloat: return kRGBAFloat;
    case kTexFormatARGBFloat: return kARGBFloat;
    default: return kRGBA32;
    }
}

int ImageBytesPerPixel(TextureFormat format)
{
    if (format == kTexFormatABGR32)
        return 4;
    if (format == kTexFormatLuminance8)
        return 1;
    if (format < 0 || format >= kTextureFormatCount)
        return 0;
    return TextureFormatBytesPerPixel(format);
}

bool IsPixelAccessibleFormat(TextureFormat format)
{
    return (format >= 1 && format <= 8) || (format >= 13 && format <= 23) || format == 62 ||
           format == 63 || format == kTexFormatABGR32;
}

bool IsHalfOrFloatFormat(TextureFormat format)
{
    return IsHalfTextureFormat(format) || IsFloatTextureFormat(format);
}

bool TextureFormatHasAlpha(TextureFormat format)
{
    switch (format)
    {
    case 1: case 2: case 4: case 5: case 6: case 9: case 11: case 12: case 13: case 14:
    case 17: case 20: case 25: case 31: case 33: case 36: case 46: case 47: case 61:
        return true;
    default:
        return format >= 54 && format <= 59;
    }
}

bool TextureFormatIsHDR(TextureFormat format)
{
    return format == 6 || (format >= 15 && format <= 20) || (format >= 22 && format <= 24);
}
