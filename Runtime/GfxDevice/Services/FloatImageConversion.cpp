#include "Runtime/GfxDevice/Services/FloatImageConversion.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Textures/ImageView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
struct Float4
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

std::uint16_t FloatToHalf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const std::uint32_t sign = (bits >> 16) & 0x8000u;
    const std::int32_t exponent = std::int32_t((bits >> 23) & 0xFF) - 127 + 15;
    std::uint32_t mantissa = bits & 0x7FFFFFu;
    if (((bits >> 23) & 0xFF) == 0xFF)
        return std::uint16_t(sign | 0x7C00u | (mantissa != 0 ? 0x200u : 0u));
    if (exponent >= 31)
        return std::uint16_t(sign | 0x7C00u);
    if (exponent <= 0)
    {
        if (exponent < -10)
            return std::uint16_t(sign);
        mantissa |= 0x800000u;
        const int shift = 14 - exponent;
        std::uint32_t half = mantissa >> shift;
        if ((mantissa >> (shift - 1)) & 1u)
            ++half;
        return std::uint16_t(sign | half);
    }
    std::uint32_t half = sign | (std::uint32_t(exponent) << 10) | (mantissa >> 13);
    if (mantissa & 0x1000u)
        ++half; // carries into the exponent where it must
    return std::uint16_t(half);
}

float HalfToFloat(std::uint16_t half)
{
    const std::uint32_t sign = std::uint32_t(half & 0x8000u) << 16;
    const std::uint32_t exponent = (half >> 10) & 0x1F;
    const std::uint32_t mantissa = half & 0x3FFu;
    float magnitude;
    if (exponent == 0)
        magnitude = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        magnitude = mantissa != 0 ? NAN : INFINITY;
    else
        magnitude = std::ldexp(float(mantissa | 0x400u), int(exponent) - 25);
    std::uint32_t bits;
    std::memcpy(&bits, &magnitude, 4);
    bits |= sign;
    float result;
    std::memcpy(&result, &bits, 4);
    return result;
}

// The float-like formats in the order of the converter tables.
constexpr int kFloatFormats[8] = {18, 19, 23, 20, 6, 15, 16, 17};

int FloatPosition(int format)
{
    for (int i = 0; i < 8; ++i)
        if (kFloatFormats[i] == format)
            return i;
    return -1;
}

bool IsFloatLike(int format)
{
    return FloatPosition(format) >= 0;
}

float LoadFloat(const std::uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

void StoreFloat(std::uint8_t* p, float v)
{
    std::memcpy(p, &v, 4);
}

float LoadHalf(const std::uint8_t* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return HalfToFloat(v);
}

void StoreHalf(std::uint8_t* p, float v)
{
    const std::uint16_t h = FloatToHalf(v);
    std::memcpy(p, &h, 2);
}

template <int Format>
Float4 ReadFloatPixel(const std::uint8_t* p)
{
    Float4 c;
    if constexpr (Format == 18)
        c.r = LoadFloat(p);
    else if constexpr (Format == 19)
        c.r = LoadFloat(p), c.g = LoadFloat(p + 4);
    else if constexpr (Format == 23)
        c.r = LoadFloat(p), c.g = LoadFloat(p + 4), c.b = LoadFloat(p + 8);
    else if constexpr (Format == 20)
        c = {LoadFloat(p), LoadFloat(p + 4), LoadFloat(p + 8), LoadFloat(p + 12)};
    else if constexpr (Format == 6) // alpha first
        c = {LoadFloat(p + 4), LoadFloat(p + 8), LoadFloat(p + 12), LoadFloat(p)};
    else if constexpr (Format == 15)
        c.r = LoadHalf(p);
    else if constexpr (Format == 16)
        c.r = LoadHalf(p), c.g = LoadHalf(p + 2);
    else
        c = {LoadHalf(p), LoadHalf(p + 2), LoadHalf(p + 4), LoadHalf(p + 6)};
    return c;
}

template <int Format>
void WriteFloatPixel(std::uint8_t* p, const Float4& c)
{
    if constexpr (Format == 18)
        StoreFloat(p, c.r);
    else if constexpr (Format == 19)
        StoreFloat(p, c.r), StoreFloat(p + 4, c.g);
    else if constexpr (Format == 23)
        StoreFloat(p, c.r), StoreFloat(p + 4, c.g), StoreFloat(p + 8, c.b);
    else if constexpr (Format == 20)
        StoreFloat(p, c.r), StoreFloat(p + 4, c.g), StoreFloat(p + 8, c.b), StoreFloat(p + 12, c.a);
    else if constexpr (Format == 6)
        StoreFloat(p, c.a), StoreFloat(p + 4, c.r), StoreFloat(p + 8, c.g), StoreFloat(p + 12, c.b);
    else if constexpr (Format == 15)
        StoreHalf(p, c.r);
    else if constexpr (Format == 16)
        StoreHalf(p, c.r), StoreHalf(p + 2, c.g);
    else
        StoreHalf(p, c.r), StoreHalf(p + 2, c.g), StoreHalf(p + 4, c.b), StoreHalf(p + 6, c.a);
}

// Reads and writes one pixel of a float-like format through a table chosen once per copy.
using FloatReader = Float4 (*)(const std::uint8_t*);
using FloatWriter = void (*)(std::uint8_t*, const Float4&);
constexpr FloatReader kFloatReaders[8] = {&ReadFloatPixel<18>, &ReadFloatPixel<19>,
                                          &ReadFloatPixel<23>, &ReadFloatPixel<20>,
                                          &ReadFloatPixel<6>,  &ReadFloatPixel<15>,
                                          &ReadFloatPixel<16>, &ReadFloatPixel<17>};
constexpr FloatWriter kFloatWriters[8] = {&WriteFloatPixel<18>, &WriteFloatPixel<19>,
                                          &WriteFloatPixel<23>, &WriteFloatPixel<20>,
                                          &WriteFloatPixel<6>,  &WriteFloatPixel<15>,
                                          &WriteFloatPixel<16>, &WriteFloatPixel<17>};

// A row converter: count pixels from source to destination.
using RowConverter = void (*)(const std::uint8_t* source, std::uint8_t* destination, int count);

template <int From, int To>
void ConvertFloatRow(const std::uint8_t* source, std::uint8_t* destination, int count)
{
    constexpr int fromBytes = TextureFormatBytesPerPixel(From);
    constexpr int toBytes = TextureFormatBytesPerPixel(To);
    for (int i = 0; i < count; ++i)
        WriteFloatPixel<To>(destination + i * toBytes, ReadFloatPixel<From>(source + i * fromBytes));
}

template <int To>
void ConvertARGB32RowToFloat(const std::uint8_t* source, std::uint8_t* destination, int count)
{
    constexpr int toBytes = TextureFormatBytesPerPixel(To);
    for (int i = 0; i < count; ++i)
    {
        const std::uint8_t* p = source + i * 4;
        const Float4 c = {p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f, p[0] / 255.0f};
        WriteFloatPixel<To>(destination + i * toBytes, c);
    }
}

template <int From, size_t... To>
constexpr std::array<RowConverter, 8> FloatRowFrom(std::index_sequence<To...>)
{
    return {(kFloatFormats[To] == From ? nullptr : &ConvertFloatRow<From, kFloatFormats[To]>)...};
}

template <size_t... From>
constexpr std::array<std::array<RowConverter, 8>, 8> MakeFloatTable(std::index_sequence<From...>)
{
    return {FloatRowFrom<kFloatFormats[From]>(std::make_index_sequence<8>())...};
}

// Between float-like formats, by table position; none on the diagonal.
constexpr auto kFloatToFloat = MakeFloatTable(std::make_index_sequence<8>());
// From format 5 to each float-like format.
constexpr RowConverter kARGB32ToFloat[8] = {
    &ConvertARGB32RowToFloat<18>, &ConvertARGB32RowToFloat<19>, &ConvertARGB32RowToFloat<23>,
    &ConvertARGB32RowToFloat<20>, &ConvertARGB32RowToFloat<6>,  &ConvertARGB32RowToFloat<15>,
    &ConvertARGB32RowToFloat<16>, &ConvertARGB32RowToFloat<17>};

// The 8-bit-channel formats that convert to and from format 5 (bytes A, R, G, B).
void ByteToARGB32(int format, const std::uint8_t* p, std::uint8_t* out)
{
    switch (format)
    {
    case kTexFormatAlpha8: out[0] = p[0], out[1] = out[2] = out[3] = 255; break;
    case kTexFormatR8: out[0] = 255, out[1] = p[0], out[2] = out[3] = 0; break;
    case kTexFormatRGB24: out[0] = 255, out[1] = p[0], out[2] = p[1], out[3] = p[2]; break;
    case kTexFormatRGBA32: out[0] = p[3], out[1] = p[0], out[2] = p[1], out[3] = p[2]; break;
    case kTexFormatBGRA32: out[0] = p[3], out[1] = p[2], out[2] = p[1], out[3] = p[0]; break;
    default: std::memcpy(out, p, 4); break;
    }
}

void ARGB32ToByte(int format, const std::uint8_t* argb, std::uint8_t* p)
{
    switch (format)
    {
    case kTexFormatAlpha8: p[0] = argb[0]; break;
    case kTexFormatR8: p[0] = argb[1]; break;
    case kTexFormatRGB24: p[0] = argb[1], p[1] = argb[2], p[2] = argb[3]; break;
    case kTexFormatRGBA32: p[0] = argb[1], p[1] = argb[2], p[2] = argb[3], p[3] = argb[0]; break;
    case kTexFormatBGRA32: p[0] = argb[3], p[1] = argb[2], p[2] = argb[1], p[3] = argb[0]; break;
    default: std::memcpy(p, argb, 4); break;
    }
}

bool IsByteFormat(int format)
{
    return format == kTexFormatAlpha8 || format == kTexFormatR8 || format == kTexFormatRGB24 ||
           format == kTexFormatRGBA32 || format == kTexFormatARGB32 || format == kTexFormatBGRA32;
}

std::uint8_t ToByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    return std::uint8_t(v * 255.0f + 0.5f);
}

const std::uint8_t* Row(const ImageView& image, int y)
{
    return image.pixels + std::int64_t(y) * image.rowBytes;
}

bool SameSize(const ImageView& a, const ImageView& b)
{
    return a.width == b.width && a.height == b.height;
}

bool Usable(const ImageView& image)
{
    return image.pixels != nullptr && image.width > 0 && image.height > 0;
}

// Runs one converter, or two through an intermediate row of the given pixel size, over every
// row; the intermediate row is allocated once.
template <class First, class Second>
void ConvertImageRows(const ImageView& destination, const ImageView& source, First first,
                      Second second, int intermediatePixelBytes)
{
    std::vector<std::uint8_t> scratch(size_t(source.width) * size_t(intermediatePixelBytes));
    for (int y = 0; y < source.height; ++y)
    {
        std::uint8_t* out = const_cast<std::uint8_t*>(Row(destination, y));
        first(Row(source, y), scratch.data(), source.width);
        second(scratch.data(), out, source.width);
    }
}

void ConvertImageRows(const ImageView& destination, const ImageView& source, RowConverter only)
{
    for (int y = 0; y < source.height; ++y)
        only(Row(source, y), const_cast<std::uint8_t*>(Row(destination, y)), source.width);
}

Float4 SampleBilinear(const ImageView& image, FloatReader read, float u, float v)
{
    const int bytes = TextureFormatBytesPerPixel(image.format);
    const float x = std::clamp(u, 0.0f, float(image.width - 1));
    const float y = std::clamp(v, 0.0f, float(image.height - 1));
    const int x0 = int(x), y0 = int(y);
    const int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
    const float fx = x - float(x0), fy = y - float(y0);
    const Float4 c00 = read(Row(image, y0) + x0 * bytes), c10 = read(Row(image, y0) + x1 * bytes);
    const Float4 c01 = read(Row(image, y1) + x0 * bytes), c11 = read(Row(image, y1) + x1 * bytes);
    auto mix = [&](float a, float b, float c, float d) {
        const float top = a + (b - a) * fx;
        const float bottom = c + (d - c) * fx;
        return top + (bottom - top) * fy;
    };
    return {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g),
            mix(c00.b, c10.b, c01.b, c11.b), mix(c00.a, c10.a, c01.a, c11.a)};
}

// An image that owns its pixels, for the scaling paths' intermediate step.
struct OwnedImage
{
    std::vector<std::uint8_t> storage;
    ImageView view;
    OwnedImage(int width, int height, int format)
        : storage(size_t(width) * size_t(height) * size_t(TextureFormatBytesPerPixel(format)))
    {
        view.Init(width, height, width * TextureFormatBytesPerPixel(format), format,
                  storage.data());
    }
};
} // namespace

std::uint32_t EncodeRGB9E5(float r, float g, float b)
{
    static constexpr float kLargest = 65408.0f;
    auto clampChannel = [](float v) { return !(v > 0.0f) ? 0.0f : std::min(v, kLargest); };
    r = clampChannel(r);
    g = clampChannel(g);
    b = clampChannel(b);
    const float largest = std::max(r, std::max(g, b));
    std::uint32_t bits;
    std::memcpy(&bits, &largest, 4);
    int exponent = std::max(int((bits >> 23) & 0xFF) - 127, -16);
    float denominator = float(std::pow(2.0, double(exponent - 8)));
    if (std::floor(double(largest / denominator) + 0.5) == 512.0)
    {
        denominator *= 2.0f;
        ++exponent;
    }
    auto mantissa = [denominator](float v) {
        return std::uint32_t(std::floor(v / denominator + 0.5f));
    };
    return mantissa(r) | (mantissa(g) << 9) | (mantissa(b) << 18) |
           (std::uint32_t(exponent + 16) << 27);
}

bool BlitFloatBilinear(const ImageView& source, const ImageView& destination)
{
    if (source.format != destination.format)
    {
        ErrorString("Bilinear floating-point blitter is not supported for different pixel formats");
        return false;
    }
    const int position = FloatPosition(source.format);
    if (position < 0 || !Usable(source) || !Usable(destination))
        return false;
    const FloatReader read = kFloatReaders[position];
    const FloatWriter write = kFloatWriters[position];
    const int bytes = TextureFormatBytesPerPixel(destination.format);
    const float scaleX = float(source.width) / float(destination.width);
    const float scaleY = float(source.height) / float(destination.height);
    for (int y = 0; y < destination.height; ++y)
    {
        std::uint8_t* out = const_cast<std::uint8_t*>(Row(destination, y));
        for (int x = 0; x < destination.width; ++x)
            write(out + x * bytes, SampleBilinear(source, read, (float(x) + 0.5f) * scaleX - 0.5f,
                                                  (float(y) + 0.5f) * scaleY - 0.5f));
    }
    return true;
}

bool ConvertFloatImageToBytes(const ImageView& source, const ImageView& destination)
{
    const int position = FloatPosition(source.format);
    if (position < 0 || !IsByteFormat(destination.format) || !SameSize(source, destination) ||
        !Usable(source))
        return false;
    const FloatReader read = kFloatReaders[position];
    const int fromBytes = TextureFormatBytesPerPixel(source.format);
    const int toBytes = TextureFormatBytesPerPixel(destination.format);
    for (int y = 0; y < source.height; ++y)
    {
        const std::uint8_t* in = Row(source, y);
        std::uint8_t* out = const_cast<std::uint8_t*>(Row(destination, y));
        for (int x = 0; x < source.width; ++x)
        {
            const Float4 c = read(in + x * fromBytes);
            const std::uint8_t argb[4] = {ToByte(c.a), ToByte(c.r), ToByte(c.g), ToByte(c.b)};
            ARGB32ToByte(destination.format, argb, out + x * toBytes);
        }
    }
    return true;
}

int ImageToFloatConversionSteps(int sourceFormat, int destinationFormat)
{
    if (!IsFloatLike(destinationFormat) || !IsByteFormat(sourceFormat))
        return 0;
    return sourceFormat == kTexFormatARGB32 ? 1 : 2;
}

bool ConvertImageToFloat(const ImageView& source, const ImageView& destination)
{
    const int steps = ImageToFloatConversionSteps(source.format, destination.format);
    if (steps == 0 || !SameSize(source, destination) || !Usable(source))
        return false;
    const RowConverter toFloat = kARGB32ToFloat[FloatPosition(destination.format)];
    if (steps == 1)
        ConvertImageRows(destination, source, toFloat);
    else
    {
        const int format = source.format;
        const int bytes = TextureFormatBytesPerPixel(format);
        auto toARGB32 = [format, bytes](const std::uint8_t* in, std::uint8_t* out, int count) {
            for (int i = 0; i < count; ++i)
                ByteToARGB32(format, in + i * bytes, out + i * 4);
        };
        ConvertImageRows(destination, source, toARGB32, toFloat, 4);
    }
    return true;
}

bool BlitFloatImage(const ImageView& source, const ImageView& destination, int filter)
{
    if (!Usable(source) || !Usable(destination))
        return false;
    const bool scale = !SameSize(source, destination) && (filter == 1 || filter == 2);
    if (!scale && !SameSize(source, destination))
        return false;
    const int from = FloatPosition(source.format);
    const int to = FloatPosition(destination.format);
    if (from >= 0 && to >= 0)
    {
        if (scale)
            return BlitFloatBilinear(source, destination);
        const RowConverter direct = kFloatToFloat[size_t(from)][size_t(to)];
        if (direct != nullptr)
            ConvertImageRows(destination, source, direct);
        else if (from == to)
            for (int y = 0; y < source.height; ++y)
                std::memcpy(const_cast<std::uint8_t*>(Row(destination, y)), Row(source, y),
                            size_t(source.width) * size_t(TextureFormatBytesPerPixel(source.format)));
        return true;
    }
    if (from >= 0)
    {
        if (!scale)
            return ConvertFloatImageToBytes(source, destination);
        OwnedImage temporary(destination.width, destination.height, source.format);
        return BlitFloatBilinear(source, temporary.view) &&
               ConvertFloatImageToBytes(temporary.view, destination);
    }
    if (to >= 0)
    {
        if (!scale)
            return ConvertImageToFloat(source, destination);
        OwnedImage temporary(source.width, source.height, destination.format);
        return ConvertImageToFloat(source, temporary.view) &&
               BlitFloatBilinear(temporary.view, destination);
    }
    return false;
}
