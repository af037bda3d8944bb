#include "Runtime/Textures/Image/ImageScaling.h"
#include "Runtime/Textures/Image/OwnedImage.h"
#include "Runtime/Textures/Image/PixelConverter.h"
#include "Runtime/Textures/Image/PixelLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Separable resampling with cubic kernels. Shrinking an axis uses the Mitchell-Netravali
// cubic (B = C = 1/3) for 8-bit images and, for HDR images, that cubic lifted so that it
// never goes negative (fewer ringing artefacts around very bright texels); enlarging uses the
// cubic B-spline. Samples outside the image repeat the edge. Alpha is taken as premultiplied,
// so every channel is filtered alike; in sRGB mode colour channels are filtered in linear
// light.
namespace
{
enum class Kernel
{
    Mitchell,
    LiftedMitchell,
    BSpline,
};

float Mitchell(float x)
{
    x = std::fabs(x);
    if (x < 1.0f)
        return (7.0f * x * x * x - 12.0f * x * x + 16.0f / 3.0f) / 6.0f;
    if (x < 2.0f)
        return (-7.0f / 3.0f * x * x * x + 12.0f * x * x - 20.0f * x + 32.0f / 3.0f) / 6.0f;
    return 0.0f;
}

float Evaluate(Kernel kernel, float x)
{
    const float ax = std::fabs(x);
    switch (kernel)
    {
    case Kernel::Mitchell: return Mitchell(x);
    case Kernel::LiftedMitchell: return ax < 2.0f ? (Mitchell(x) + 2.0f / 27.0f) * (27.0f / 35.0f) : 0.0f;
    case Kernel::BSpline:
        if (ax < 1.0f)
            return (4.0f - 6.0f * ax * ax + 3.0f * ax * ax * ax) / 6.0f;
        if (ax < 2.0f)
            return (2.0f - ax) * (2.0f - ax) * (2.0f - ax) / 6.0f;
        return 0.0f;
    }
    return 0.0f;
}

// For each output sample, the first input index and its normalised weights.
struct Contributions
{
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights; // `width` per output sample
    int width = 0;
};

Contributions MakeContributions(int source, int destination, Kernel kernel)
{
    const float scale = float(destination) / float(source);
    const float support = 2.0f;
    const float radius = scale < 1.0f ? support / scale : support;
    const float kernelScale = scale < 1.0f ? scale : 1.0f;
    Contributions c;
    c.width = int(std::ceil(radius * 2.0f)) + 2;
    c.first.resize(std::size_t(destination));
    c.count.resize(std::size_t(destination));
    c.weights.assign(std::size_t(destination) * std::size_t(c.width), 0.0f);
    std::vector<float> raw(std::size_t(c.width));
    for (int i = 0; i < destination; ++i)
    {
        const float center = (float(i) + 0.5f) / scale - 0.5f;
        const int lo = int(std::ceil(center - radius));
        const int hi = std::min(int(std::floor(center + radius)), lo + c.width - 1);
        // Taps beyond an edge fold onto the edge sample, so the weights per index are summed.
        const int first = std::clamp(lo, 0, source - 1);
        const int last = std::clamp(hi, 0, source - 1);
        float* w = &c.weights[std::size_t(i) * std::size_t(c.width)];
        float total = 0.0f;
        for (int j = lo; j <= hi; ++j)
        {
            const float v = Evaluate(kernel, (float(j) - center) * kernelScale);
            w[std::clamp(j, 0, source - 1) - first] += v;
            total += v;
        }
        if (total != 0.0f)
            for (int k = 0; k <= last - first; ++k)
                w[k] /= total;
        c.first[std::size_t(i)] = first;
        c.count[std::size_t(i)] = last - first + 1;
    }
    return c;
}

struct Shape
{
    int channels;
    int alphaIndex; // -1 without alpha
    bool isFloat;
};

Shape ShapeOf(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: return {1, 0, false};
    case kTexFormatRGB24:
    case kTexFormatBGR24: return {3, -1, false};
    case kTexFormatRGBA32:
    case kTexFormatBGRA32: return {4, 3, false};
    case kTexFormatARGB32: return {4, 0, false};
    case kTexFormatRGBFloat: return {3, -1, true};
    case kTexFormatARGBFloat: return {4, 0, true};
    default: return {4, 3, true}; // RGBAFloat
    }
}

struct ByteDecodeTables
{
    float linear[256];
    float srgb[256];
};

const ByteDecodeTables& GetDecodeTables()
{
    static const ByteDecodeTables tables = [] {
        ByteDecodeTables t{};
        for (int i = 0; i < 256; ++i)
        {
            const float v = float(i) / 255.0f;
            t.linear[i] = v;
            t.srgb[i] = v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
        }
        return t;
    }();
    return tables;
}

std::uint8_t EncodeLinear(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    return std::uint8_t(v * 255.0f + 0.5f);
}

std::uint8_t EncodeSRGB(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    const float s = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return EncodeLinear(s);
}

// One input row, decoded to floats, filtered across into `out` (C channels per sample).
template <int C>
void FilterAcross(const Contributions& h, const float* __restrict in, float* __restrict out, int outWidth)
{
    for (int x = 0; x < outWidth; ++x)
    {
        const float* w = &h.weights[std::size_t(x) * std::size_t(h.width)];
        const float* p = in + std::size_t(h.first[std::size_t(x)]) * C;
        const int n = h.count[std::size_t(x)];
        float sum[C] = {};
        for (int k = 0; k < n; ++k, p += C)
            for (int ch = 0; ch < C; ++ch)
                sum[ch] += w[k] * p[ch];
        for (int ch = 0; ch < C; ++ch)
            out[x * C + ch] = sum[ch];
    }
}

void FilterAcrossAny(int c, const Contributions& h, const float* in, float* out, int outWidth)
{
    switch (c)
    {
    case 1: FilterAcross<1>(h, in, out, outWidth); break;
    case 3: FilterAcross<3>(h, in, out, outWidth); break;
    default: FilterAcross<4>(h, in, out, outWidth); break;
    }
}

// Resamples one image into another of the same working format.
void Resample(const ImageView& source, const ImageView& destination, bool sRGB, bool hdr)
{
    const Shape shape = ShapeOf(source.format);
    const int c = shape.channels;
    const bool srgbBytes = sRGB && !shape.isFloat;
    const Kernel shrink = hdr ? Kernel::LiftedMitchell : Kernel::Mitchell;
    const Contributions horizontal = MakeContributions(
        source.width, destination.width, destination.width < source.width ? shrink : Kernel::BSpline);
    const Contributions vertical = MakeContributions(
        source.height, destination.height, destination.height < source.height ? shrink : Kernel::BSpline);

    // Per channel position, the table that turns a byte into a float.
    const ByteDecodeTables& tables = GetDecodeTables();
    const float* decodeTable[4];
    for (int ch = 0; ch < c; ++ch)
        decodeTable[ch] = (srgbBytes && ch != shape.alphaIndex) ? tables.srgb : tables.linear;
    const std::size_t dstRow = std::size_t(destination.width) * std::size_t(c);
    std::vector<float> decoded(std::size_t(source.width) * std::size_t(c));
    std::vector<float> across(dstRow * std::size_t(source.height));
    for (int y = 0; y < source.height; ++y)
    {
        const std::uint8_t* in = source.Row(y);
        const float* row;
        if (shape.isFloat)
            row = reinterpret_cast<const float*>(in);
        else
        {
            for (int x = 0; x < source.width; ++x)
                for (int ch = 0; ch < c; ++ch)
                    decoded[std::size_t(x * c + ch)] = decodeTable[ch][in[x * c + ch]];
            row = decoded.data();
        }
        FilterAcrossAny(c, horizontal, row, &across[std::size_t(y) * dstRow], destination.width);
    }

    std::vector<float> column(dstRow);
    for (int y = 0; y < destination.height; ++y)
    {
        std::fill(column.begin(), column.end(), 0.0f);
        const float* w = &vertical.weights[std::size_t(y) * std::size_t(vertical.width)];
        const int first = vertical.first[std::size_t(y)];
        float* __restrict sum = column.data();
        for (int k = 0; k < vertical.count[std::size_t(y)]; ++k)
        {
            const float weight = w[k];
            const float* __restrict row = &across[std::size_t(first + k) * dstRow];
            for (std::size_t i = 0; i < dstRow; ++i)
                sum[i] += weight * row[i];
        }
        std::uint8_t* out = destination.Row(y);
        if (shape.isFloat)
            std::memcpy(out, column.data(), dstRow * sizeof(float));
        else if (!srgbBytes)
            for (std::size_t i = 0; i < dstRow; ++i)
                out[i] = EncodeLinear(column[i]);
        else
            for (std::size_t i = 0; i < dstRow; ++i)
            {
                const bool colour = int(i % std::size_t(c)) != shape.alphaIndex;
                out[i] = colour ? EncodeSRGB(column[i]) : EncodeLinear(column[i]);
            }
    }
}

TextureFormat FilteredWorkingFormat(TextureFormat from, TextureFormat to)
{
    static constexpr TextureFormat kOrder[] = {
        kTexFormatAlpha8, kTexFormatRGB24,    kTexFormatBGR24,     kTexFormatRGBA32, kTexFormatBGRA32,
        kTexFormatARGB32, kTexFormatRGBFloat, kTexFormatARGBFloat, kTexFormatRGBAFloat};
    const bool destinationQualifies = !TextureFormatHasAlpha(from) || TextureFormatHasAlpha(to);
    for (TextureFormat f : kOrder)
        if (f == from || (destinationQualifies && f == to))
            return f;
    if (from == kTexFormatARGB4444 || to == kTexFormatARGB4444)
        return kTexFormatARGB32;
    if (from == kTexFormatRGBA4444 || to == kTexFormatRGBA4444)
        return kTexFormatRGBA32;
    if (from == kTexFormatRGB565 || to == kTexFormatRGB565)
        return kTexFormatRGB24;
    return kTexFormatNone;
}
} // namespace

void BlitFilteredImage(const ImageView& source, const ImageView& destination, bool sRGB)
{
    if (source.width == destination.width && source.height == destination.height)
    {
        destination.BlitFrom(source, false, kImageBlitCrop);
        return;
    }
    const TextureFormat working = FilteredWorkingFormat(source.format, destination.format);
    if (working == kTexFormatNone)
        return;
    OwnedImage convertedSource;
    const ImageView* from = &source;
    if (source.format != working)
    {
        convertedSource.Allocate(source.width, source.height, working);
        convertedSource.BlitFrom(source, false, kImageBlitCrop);
        from = &convertedSource;
    }
    const bool hdr = TextureFormatIsHDR(working);
    if (destination.format == working)
    {
        Resample(*from, destination, sRGB, hdr);
        return;
    }
    OwnedImage resized(destination.width, destination.height, working);
    Resample(*from, resized, sRGB, hdr);
    destination.BlitFrom(resized, false, kImageBlitCrop);
}
