#include "Runtime/Textures/Image/PixelAccess.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/Services/FloatImageConversion.h"
#include "Runtime/GfxDevice/Services/TextureFormatSizes.h"
#include "Runtime/Textures/Image/PixelConverter.h"
#include "Runtime/Textures/Image/PixelLayout.h"
#include "Runtime/Textures/ImageView.h"
#include "Runtime/Textures/TextureDecompression.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const char kUnsupportedRead[] = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, "
                                "RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported compressed "
                                "formats.";
const char kUnsupportedWrite[] =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const char kNotPartiallyDecodable[] = "Cannot access pixel data of compressed texture formats "
                                      "which cannot be partially decompressed (such as Crunch).";

const ColorRGBA kWhite(1.0f, 1.0f, 1.0f, 1.0f);

bool IsPartiallyDecodable(TextureFormat format)
{
    return format == 34 || (format >= 45 && format <= 59);
}

bool IsWholeOnlyDecodable(TextureFormat format)
{
    return format >= 30 && format <= 33;
}

std::uint32_t RoundTo(float v, std::uint32_t n)
{
    if (!(v >= 0.0f))
        return 0;
    if (v > 1.0f)
        return n;
    return std::uint32_t(v * float(n) + 0.5f);
}

void StoreFloats(std::uint8_t* p, const float* values, int count)
{
    std::memcpy(p, values, std::size_t(count) * 4);
}

void StoreHalves(std::uint8_t* p, const float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const std::uint16_t h = FloatToHalfTruncated(values[i]);
        std::memcpy(p + i * 2, &h, 2);
    }
}

float LoadFloat(const std::uint8_t* p, int index)
{
    float v;
    std::memcpy(&v, p + index * 4, 4);
    return v;
}

float LoadHalf(const std::uint8_t* p, int index)
{
    std::uint16_t h;
    std::memcpy(&h, p + index * 2, 2);
    return HalfToFloatExact(h);
}

std::uint16_t LoadWord16(const std::uint8_t* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void DecodeRGB9e5(std::uint32_t word, ColorRGBA& c)
{
    const float scale = std::ldexp(1.0f, int(word >> 27) - 24);
    c = ColorRGBA(float(word & 0x1FF) * scale, float((word >> 9) & 0x1FF) * scale,
                  float((word >> 18) & 0x1FF) * scale, 1.0f);
}

int FixCoordinate(int v, int size, int clamp)
{
    if (v >= 0 && v <= size - 1)
        return v;
    if (clamp != 0)
        return size < 1 ? 0 : std::clamp(v, 0, size - 1);
    if (size == 0)
        return 0;
    if (v < 0)
        v += (1 - v / size) * size;
    return v % size;
}

const std::uint8_t* PixelAt(const std::uint8_t* data, int width, TextureFormat format, int x, int y)
{
    return data + std::int64_t(y) * TextureFormatRowBytes(width, format) +
           std::int64_t(x) * TextureFormatBytesPerPixel(format);
}

bool IsRectangleReadable(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: case kTexFormatRGB24: case kTexFormatRGBA32: case kTexFormatARGB32:
    case kTexFormatRGB565: case kTexFormatBGRA32: case kTexFormatRGBAHalf: case kTexFormatRGBAFloat:
    case kTexFormatRGB9e5:
        return true;
    default:
        return false;
    }
}

bool IsRectangleWritable(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: case kTexFormatRGB24: case kTexFormatRGBA32: case kTexFormatARGB32:
    case kTexFormatRGB565: case kTexFormatRHalf: case kTexFormatRGHalf: case kTexFormatRGBAHalf:
    case kTexFormatRFloat: case kTexFormatRGFloat: case kTexFormatRGBAFloat: case kTexFormatRGB9e5:
        return true;
    default:
        return false;
    }
}

// Checks the rectangle against the image; the last failed test gives the message.
bool CheckReadRectangle(int width, int height, int x, int y, int blockWidth, int blockHeight)
{
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    char message[255] = {};
    bool failed = false;
    if (x < 0)
        failed = true, FormatToBuffer(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        failed = true, FormatToBuffer(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
    if (std::int64_t(x) + blockWidth > width)
        failed = true, FormatToBuffer(message, sizeof(message),
                                      "Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth, width);
    if (std::int64_t(y) + blockHeight > height)
        failed = true, FormatToBuffer(message, sizeof(message),
                                      "Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight, height);
    if (failed)
        ErrorString(static_cast<const char*>(message));
    return !failed;
}

// Reads a rectangle through a per-pixel reader chosen once, as floats or as bytes.
template <class Out, class Convert>
bool ReadRectangle(const std::uint8_t* data, int width, int height, TextureFormat format, int x,
                   int y, int blockWidth, int blockHeight, Out* out, Convert convert)
{
    if (!CheckReadRectangle(width, height, x, y, blockWidth, blockHeight))
        return false;
    if (!TextureFormatIsCompressed(format))
    {
        if (!IsRectangleReadable(format))
        {
            ErrorString(kUnsupportedRead);
            return false;
        }
        for (int j = 0; j < blockHeight; ++j)
        {
            const std::uint8_t* p = PixelAt(data, width, format, x, y + j);
            const int bytes = TextureFormatBytesPerPixel(format);
            for (int i = 0; i < blockWidth; ++i, p += bytes)
                out[std::size_t(j) * std::size_t(blockWidth) + std::size_t(i)] = convert(p, format);
        }
        return true;
    }
    const bool whole = IsWholeOnlyDecodable(format) && x == 0 && y == 0 && blockWidth == width &&
                       blockHeight == height;
    if (!IsPartiallyDecodable(format) && !whole)
    {
        ErrorString(kNotPartiallyDecodable);
        return false;
    }
    DecodedRegion region = DecompressImageRegion(data, width, height, format, x, y, blockWidth, blockHeight);
    if (!region.ok)
    {
        ErrorString(kNotPartiallyDecodable);
        return false;
    }
    const int pixelBytes = region.isFloat ? 16 : 4;
    const TextureFormat regionFormat = region.isFloat ? kTexFormatRGBAFloat : kTexFormatRGBA32;
    const int offsetX = x % region.blockSize, offsetY = y % region.blockSize;
    for (int j = 0; j < blockHeight; ++j)
        for (int i = 0; i < blockWidth; ++i)
        {
            const std::uint8_t* p =
                region.pixels + (std::size_t(offsetY + j) * std::size_t(region.rowWidth) +
                                 std::size_t(offsetX + i)) * std::size_t(pixelBytes);
            out[std::size_t(j) * std::size_t(blockWidth) + std::size_t(i)] = convert(p, regionFormat);
        }
    return true;
}

ColorRGBA ReadRectangleFloat(const std::uint8_t* p, TextureFormat format)
{
    ColorRGBA c = kWhite;
    ReadPixel(p, format, c);
    return c;
}

ColorRGBA32 ReadRectangleBytes(const std::uint8_t* p, TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: return ColorRGBA32(255, 255, 255, p[0]);
    case kTexFormatRGB24: return ColorRGBA32(p[0], p[1], p[2], 255);
    case kTexFormatRGBA32: return ColorRGBA32(p[0], p[1], p[2], p[3]);
    case kTexFormatARGB32: return ColorRGBA32(p[1], p[2], p[3], p[0]);
    case kTexFormatBGRA32: return ColorRGBA32(p[2], p[1], p[0], p[3]);
    case kTexFormatRGB565:
    {
        const std::uint32_t w = LoadWord16(p);
        const std::uint32_t r = (w >> 11) & 31, g = (w >> 5) & 63, b = w & 31;
        return ColorRGBA32(std::uint8_t((r << 3) | (r >> 2)), std::uint8_t((g << 2) | (g >> 4)),
                           std::uint8_t((b << 3) | (b >> 2)), 255);
    }
    default:
    {
        const ColorRGBA c = ReadRectangleFloat(p, format);
        return ColorRGBA32(std::uint8_t(RoundTo(c.r, 255)), std::uint8_t(RoundTo(c.g, 255)),
                           std::uint8_t(RoundTo(c.b, 255)), std::uint8_t(RoundTo(c.a, 255)));
    }
    }
}
} // namespace

void WritePixel(std::uint8_t* p, const ColorRGBA& c, TextureFormat format)
{
    const float rgba[4] = {c.r, c.g, c.b, c.a};
    auto byte = [](float v) { return std::uint8_t(RoundTo(v, 255)); };
    auto store16 = [p](std::uint32_t v) {
        const std::uint16_t w = std::uint16_t(v);
        std::memcpy(p, &w, 2);
    };
    switch (format)
    {
    case kTexFormatAlpha8: p[0] = byte(c.a); break;
    case kTexFormatARGB4444:
        store16(RoundTo(c.a, 15) << 12 | RoundTo(c.r, 15) << 8 | RoundTo(c.g, 15) << 4 | RoundTo(c.b, 15));
        break;
    case kTexFormatRGBA4444:
        store16(RoundTo(c.r, 15) << 12 | RoundTo(c.g, 15) << 8 | RoundTo(c.b, 15) << 4 | RoundTo(c.a, 15));
        break;
    case kTexFormatRGB24: p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b); break;
    case kTexFormatBGR24: p[0] = byte(c.b), p[1] = byte(c.g), p[2] = byte(c.r); break;
    case kTexFormatRGBA32: p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = byte(c.a); break;
    case kTexFormatARGB32: p[0] = byte(c.a), p[1] = byte(c.r), p[2] = byte(c.g), p[3] = byte(c.b); break;
    case kTexFormatBGRA32: p[0] = byte(c.b), p[1] = byte(c.g), p[2] = byte(c.r), p[3] = byte(c.a); break;
    case kTexFormatABGR32: p[0] = byte(c.a), p[1] = byte(c.b), p[2] = byte(c.g), p[3] = byte(c.r); break;
    case kTexFormatRGB565: store16(RoundTo(c.r, 31) << 11 | RoundTo(c.g, 63) << 5 | RoundTo(c.b, 31)); break;
    case kTexFormatARGBFloat:
    {
        const float argb[4] = {c.a, c.r, c.g, c.b};
        StoreFloats(p, argb, 4);
        break;
    }
    case kTexFormatRFloat: StoreFloats(p, rgba, 1); break;
    case kTexFormatRGFloat: StoreFloats(p, rgba, 2); break;
    case kTexFormatRGBFloat: StoreFloats(p, rgba, 3); break;
    case kTexFormatRGBAFloat: StoreFloats(p, rgba, 4); break;
    case kTexFormatRHalf: StoreHalves(p, rgba, 1); break;
    case kTexFormatRGHalf: StoreHalves(p, rgba, 2); break;
    case kTexFormatRGBAHalf: StoreHalves(p, rgba, 4); break;
    case kTexFormatRGB9e5:
    {
        const std::uint32_t w = EncodeRGB9E5(c.r, c.g, c.b);
        std::memcpy(p, &w, 4);
        break;
    }
    default: ErrorString(kUnsupportedWrite); break;
    }
}

void ReadPixel(const std::uint8_t* p, TextureFormat format, ColorRGBA& c)
{
    auto unit = [](std::uint8_t v) { return float(v) / 255.0f; };
    switch (format)
    {
    case kTexFormatAlpha8: c = ColorRGBA(1.0f, 1.0f, 1.0f, unit(p[0])); break;
    case kTexFormatRGB24: c = ColorRGBA(unit(p[0]), unit(p[1]), unit(p[2]), 1.0f); break;
    case kTexFormatBGR24: c = ColorRGBA(unit(p[2]), unit(p[1]), unit(p[0]), 1.0f); break;
    case kTexFormatRGBA32: c = ColorRGBA(unit(p[0]), unit(p[1]), unit(p[2]), unit(p[3])); break;
    case kTexFormatARGB32: c = ColorRGBA(unit(p[1]), unit(p[2]), unit(p[3]), unit(p[0])); break;
    case kTexFormatBGRA32: c = ColorRGBA(unit(p[2]), unit(p[1]), unit(p[0]), unit(p[3])); break;
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
    {
        const std::uint32_t w = LoadWord16(p);
        auto nibble = [w](int shift) { return float((w >> shift) & 15) * 0.06666667f; };
        c = format == kTexFormatARGB4444 ? ColorRGBA(nibble(8), nibble(4), nibble(0), nibble(12))
                                         : ColorRGBA(nibble(12), nibble(8), nibble(4), nibble(0));
        break;
    }
    case kTexFormatRGB565:
    {
        const std::uint32_t w = LoadWord16(p);
        c = ColorRGBA(float((w >> 11) & 31) * 0.032258064f, float((w >> 5) & 63) * 0.015873017f,
                      float(w & 31) * 0.032258064f, 1.0f);
        break;
    }
    case kTexFormatARGBFloat: c = ColorRGBA(LoadFloat(p, 1), LoadFloat(p, 2), LoadFloat(p, 3), LoadFloat(p, 0)); break;
    case kTexFormatRGBAFloat: c = ColorRGBA(LoadFloat(p, 0), LoadFloat(p, 1), LoadFloat(p, 2), LoadFloat(p, 3)); break;
    case kTexFormatRFloat: c = ColorRGBA(LoadFloat(p, 0), 1.0f, 1.0f, 1.0f); break;
    case kTexFormatRGFloat: c = ColorRGBA(LoadFloat(p, 0), LoadFloat(p, 1), 1.0f, 1.0f); break;
    case kTexFormatRGBFloat: c = ColorRGBA(LoadFloat(p, 0), LoadFloat(p, 1), LoadFloat(p, 2), 1.0f); break;
    case kTexFormatRHalf: c = ColorRGBA(LoadHalf(p, 0), 1.0f, 1.0f, 1.0f); break;
    case kTexFormatRGHalf: c = ColorRGBA(LoadHalf(p, 0), LoadHalf(p, 1), 1.0f, 1.0f); break;
    case kTexFormatRGBAHalf: c = ColorRGBA(LoadHalf(p, 0), LoadHalf(p, 1), LoadHalf(p, 2), LoadHalf(p, 3)); break;
    case kTexFormatRGB9e5:
    {
        std::uint32_t w;
        std::memcpy(&w, p, 4);
        DecodeRGB9e5(w, c);
        break;
    }
    default: ErrorString(kUnsupportedRead); break;
    }
}

void ImageView::SetPixel(std::int32_t x, std::int32_t y, int clamp, const ColorRGBA& colour) const
{
    if (data == nullptr)
        return;
    x = FixCoordinate(x, width, clamp);
    y = FixCoordinate(y, height, clamp);
    WritePixel(data + std::int64_t(y) * rowBytes + std::int64_t(x) * ImageBytesPerPixel(format), colour, format);
}

ColorRGBA ImageView::GetPixel(std::int32_t x, std::int32_t y) const
{
    ColorRGBA c = kWhite;
    if (data != nullptr)
        ReadPixel(data + std::int64_t(y) * rowBytes + std::int64_t(x) * ImageBytesPerPixel(format), format, c);
    return c;
}

ColorRGBA GetPixelFromImageData(const std::uint8_t* data, int width, int height,
                                TextureFormat format, int clamp, int x, int y)
{
    x = FixCoordinate(x, width, clamp);
    y = FixCoordinate(y, height, clamp);
    ColorRGBA c = kWhite;
    if (data == nullptr || width <= 0 || height <= 0)
        return c;
    if (IsPartiallyDecodable(format))
    {
        GetPixelsFromImageData(data, width, height, format, x, y, 1, 1, &c);
        return c;
    }
    if (!TextureFormatIsCompressed(format))
    {
        ReadPixel(PixelAt(data, width, format, x, y), format, c);
        return c;
    }
    ErrorString(kUnsupportedRead);
    return c;
}

ColorRGBA GetPixelBilinearFromImageData(const std::uint8_t* data, int width, int height,
                                        TextureFormat format, int clamp, float u, float v)
{
    const float px = u * float(width), py = v * float(height);
    const int x0 = int(px < 0.0f ? px - 0.99999994f : px);
    const int y0 = int(py < 0.0f ? py - 0.99999994f : py);
    ColorRGBA t[4] = {kWhite, kWhite, kWhite, kWhite};
    const bool compressed = TextureFormatIsCompressed(format);
    if (data == nullptr || width <= 0 || height <= 0)
        return kWhite;
    if (compressed && !IsPartiallyDecodable(format))
    {
        ErrorString(kUnsupportedRead);
        return kWhite;
    }
    if (compressed && x0 >= 0 && y0 >= 0 && x0 + 1 < width && y0 + 1 < height)
        GetPixelsFromImageData(data, width, height, format, x0, y0, 2, 2, t);
    else
    {
        const int xs[2] = {x0, x0 + 1}, ys[2] = {y0, y0 + 1};
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
            {
                if (compressed)
                    t[j * 2 + i] = GetPixelFromImageData(data, width, height, format, clamp, xs[i], ys[j]);
                else
                    ReadPixel(PixelAt(data, width, format, FixCoordinate(xs[i], width, clamp),
                                      FixCoordinate(ys[j], height, clamp)),
                              format, t[j * 2 + i]);
            }
    }
    const float fx = px - float(x0), fy = py - float(y0);
    auto mix = [&](float a, float b, float c, float d) {
        return (a * (1.0f - fx) + b * fx) * (1.0f - fy) + (c * (1.0f - fx) + d * fx) * fy;
    };
    return ColorRGBA(mix(t[0].r, t[1].r, t[2].r, t[3].r), mix(t[0].g, t[1].g, t[2].g, t[3].g),
                     mix(t[0].b, t[1].b, t[2].b, t[3].b), mix(t[0].a, t[1].a, t[2].a, t[3].a));
}

bool GetPixelsFromImageData(const std::uint8_t* data, int width, int height, TextureFormat format,
                            int x, int y, int blockWidth, int blockHeight, ColorRGBA* colours)
{
    return ReadRectangle(data, width, height, format, x, y, blockWidth, blockHeight, colours,
                         &ReadRectangleFloat);
}

bool GetPixels32FromImageData(const std::uint8_t* data, int width, int height,
                              TextureFormat format, int x, int y, int blockWidth, int blockHeight,
                              ColorRGBA32* colours)
{
    return ReadRectangle(data, width, height, format, x, y, blockWidth, blockHeight, colours,
                         &ReadRectangleBytes);
}

bool SetPixelsToImageData(std::uint8_t* data, int width, int height, TextureFormat format, int x,
                          int y, int blockWidth, int blockHeight, int arrayLength,
                          const ColorRGBA* colours)
{
    if (TextureFormatIsCompressed(format))
    {
        ErrorString(kUnsupportedWrite);
        return false;
    }
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    if (std::int64_t(arrayLength) < std::int64_t(blockWidth) * blockHeight)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || std::int64_t(x) + blockWidth > width || std::int64_t(y) + blockHeight > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    if (!IsRectangleWritable(format))
    {
        ErrorString(kUnsupportedWrite);
        return false;
    }
    const int bytes = TextureFormatBytesPerPixel(format);
    for (int j = 0; j < blockHeight; ++j)
    {
        std::uint8_t* p = const_cast<std::uint8_t*>(PixelAt(data, width, format, x, y + j));
        for (int i = 0; i < blockWidth; ++i, p += bytes)
            WritePixel(p, colours[std::size_t(j) * std::size_t(blockWidth) + std::size_t(i)], format);
    }
    return true;
}

DecodedRegion::DecodedRegion(DecodedRegion&& other) noexcept
    : pixels(other.pixels), blockSize(other.blockSize), rowWidth(other.rowWidth),
      isFloat(other.isFloat), ok(other.ok)
{
    other.pixels = nullptr;
}

DecodedRegion::~DecodedRegion()
{
    VELTA_FREE(kMemTempAlloc, pixels);
}

DecodedRegion DecompressImageRegion(const std::uint8_t* data, int width, int height,
                                    TextureFormat format, int x, int y, int blockWidth,
                                    int blockHeight)
{
    DecodedRegion region;
    region.isFloat = format == 24;
    const TextureFormat output = region.isFloat ? kTexFormatRGBAFloat : kTexFormatRGBA32;
    const std::size_t pixelBytes = region.isFloat ? 16 : 4;
    if (IsWholeOnlyDecodable(format))
    {
        region.blockSize = region.rowWidth = width;
        region.pixels = static_cast<std::uint8_t*>(
            VELTA_MALLOC(kMemTempAlloc, std::size_t(width) * std::size_t(height) * pixelBytes));
        region.ok = DecompressTextureImage(format, output, width, height, data, width, height, region.pixels);
        return region;
    }
    // Strips of whole blocks; ASTC blocks are as large as the format says, the others 4 x 4.
    const bool astc = format >= 48 && format <= 59;
    const int blockSide = astc ? TextureFormatBlockSide(format) : TextureFormatBlockWidth(format);
    const int blockBytes = TextureFormatBlockBytes(format);
    region.blockSize = blockSide;
    const int x0 = x - x % blockSide, y0 = y - y % blockSide;
    auto roundUp = [blockSide](int v) { return (v + blockSide - 1) / blockSide * blockSide; };
    const int regionWidth = roundUp(x + blockWidth - x0);
    const int regionHeight = roundUp(y + blockHeight - y0);
    region.rowWidth = regionWidth;
    region.pixels = static_cast<std::uint8_t*>(
        VELTA_MALLOC(kMemTempAlloc, std::size_t(regionWidth) * std::size_t(regionHeight) * pixelBytes));
    const std::int64_t blocksAcross = (std::int64_t(width) + blockSide - 1) / blockSide;
    region.ok = true;
    for (int s = 0; s < regionHeight; s += blockSide)
    {
        const std::int64_t offset =
            ((std::int64_t(y0) + s) / blockSide * blocksAcross + x0 / blockSide) * blockBytes;
        region.ok &= DecompressTextureImage(format, output, regionWidth, blockSide, data + offset,
                                            regionWidth, blockSide,
                                            region.pixels + std::size_t(s) * std::size_t(regionWidth) * pixelBytes);
    }
    return region;
}
