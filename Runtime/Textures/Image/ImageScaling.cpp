#include "Runtime/Textures/Image/ImageScaling.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Textures/Image/OwnedImage.h"
#include "Runtime/Textures/Image/PixelConverter.h"
#include "Runtime/Textures/Image/PixelLayout.h"

#include <algorithm>
#include <cstring>

namespace
{
// ---- Sampling positions ----------------------------------------------------------------

struct Axis
{
    std::uint32_t start = 0;
    std::int32_t step = 0;
};

Axis PointAxis(int source, int destination)
{
    Axis axis;
    axis.step = std::int32_t((std::int64_t(source) << 16) / destination);
    axis.start = std::uint32_t(axis.step) >> 1;
    return axis;
}

Axis BilinearAxis(int source, int destination)
{
    Axis axis;
    if (destination < source)
    {
        axis.step = std::int32_t((std::int64_t(source) << 16) / destination);
        axis.start = (std::uint32_t(axis.step) >> 1) - 32768u;
    }
    else
        axis.step = std::int32_t(((std::int64_t(source) << 16) - 65536) / std::max(destination - 1, 1));
    return axis;
}

// ---- Point scalers ---------------------------------------------------------------------

template <int Bytes>
void PointRow(const RowBlitArgs& args)
{
    std::uint32_t x = args.x;
    std::uint8_t* out = args.destination;
    for (std::int64_t i = 0; i < args.count; ++i, out += Bytes, x += std::uint32_t(args.step))
        std::memcpy(out, args.source + std::size_t(x >> 16) * Bytes, Bytes);
}

// ---- Integer bilinear scalers ----------------------------------------------------------
// The right neighbour of the last column is the last column itself.

struct Taps
{
    const std::uint8_t *a, *b, *c, *d;
};

template <int Bytes>
inline Taps TapsAt(const RowBlitArgs& args, std::uint32_t x, std::int64_t lastColumn)
{
    const std::int64_t left = x >> 16;
    const std::int64_t right = std::min(left + 1, lastColumn);
    return {args.source + left * Bytes, args.source + right * Bytes, args.sourceBelow + left * Bytes,
            args.sourceBelow + right * Bytes};
}

// A scaler's row record and the index of the source's last column.
struct ScaleRowArgs
{
    RowBlitArgs row;
    std::int64_t lastColumn = 0;
};

using ScaleRowFunction = void (*)(const ScaleRowArgs& args);

inline std::uint32_t Lerp8(std::uint32_t p, std::uint32_t q, std::uint32_t w)
{
    return (p * (256 - w) + q * w) >> 8;
}

// Two 8-bit channels per multiply, in the lanes 0x00FF00FF.
inline std::uint32_t LerpLanes(std::uint32_t p, std::uint32_t q, std::uint32_t w)
{
    const std::uint32_t lo = (((p & 0x00FF00FFu) * (256 - w) + (q & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const std::uint32_t hi =
        ((((p >> 8) & 0x00FF00FFu) * (256 - w) + ((q >> 8) & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    return lo | (hi << 8);
}

void Bilinear4Bytes(const ScaleRowArgs& s)
{
    const RowBlitArgs& args = s.row;
    const std::uint32_t wy = args.verticalWeight >> 8;
    std::uint32_t x = args.x;
    std::uint8_t* out = args.destination;
    for (std::int64_t i = 0; i < args.count; ++i, out += 4, x += std::uint32_t(args.step))
    {
        const Taps t = TapsAt<4>(args, x, s.lastColumn);
        std::uint32_t a, b, c, d;
        std::memcpy(&a, t.a, 4), std::memcpy(&b, t.b, 4), std::memcpy(&c, t.c, 4), std::memcpy(&d, t.d, 4);
        const std::uint32_t wx = (x >> 8) & 255;
        const std::uint32_t top = LerpLanes(a, b, wx);
        const std::uint32_t bottom = LerpLanes(c, d, wx);
        const std::uint32_t result = LerpLanes(top, bottom, wy);
        std::memcpy(out, &result, 4);
    }
}

template <int Bytes>
void BilinearBytes(const ScaleRowArgs& s)
{
    const RowBlitArgs& args = s.row;
    const std::uint32_t wy = args.verticalWeight >> 8;
    std::uint32_t x = args.x;
    std::uint8_t* out = args.destination;
    for (std::int64_t i = 0; i < args.count; ++i, out += Bytes, x += std::uint32_t(args.step))
    {
        const Taps t = TapsAt<Bytes>(args, x, s.lastColumn);
        const std::uint32_t wx = (x >> 8) & 255;
        for (int k = 0; k < Bytes; ++k)
            out[k] = std::uint8_t(Lerp8(Lerp8(t.a[k], t.b[k], wx), Lerp8(t.c[k], t.d[k], wx), wy));
    }
}

// 16-bit packed formats: channels of the given widths, weights of Shift bits.
template <int Shift, std::uint32_t M0, std::uint32_t M1, std::uint32_t M2, std::uint32_t M3>
void BilinearPacked16(const ScaleRowArgs& s)
{
    const RowBlitArgs& args = s.row;
    constexpr std::uint32_t one = 1u << Shift;
    const std::uint32_t wy = args.verticalWeight >> (16 - Shift);
    std::uint32_t x = args.x;
    std::uint8_t* out = args.destination;
    auto lerp = [](std::uint32_t p, std::uint32_t q, std::uint32_t w, std::uint32_t mask) {
        const int shift = __builtin_ctz(mask);
        const std::uint32_t vp = (p & mask) >> shift, vq = (q & mask) >> shift;
        return (vp * (one - w) + vq * w) >> Shift;
    };
    auto channel = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                       std::uint32_t wx, std::uint32_t mask) -> std::uint32_t {
        if (mask == 0)
            return 0;
        const std::uint32_t top = lerp(a, b, wx, mask);
        const std::uint32_t bottom = lerp(c, d, wx, mask);
        return ((top * (one - wy) + bottom * wy) >> Shift) << __builtin_ctz(mask);
    };
    for (std::int64_t i = 0; i < args.count; ++i, out += 2, x += std::uint32_t(args.step))
    {
        const Taps t = TapsAt<2>(args, x, s.lastColumn);
        std::uint16_t a, b, c, d;
        std::memcpy(&a, t.a, 2), std::memcpy(&b, t.b, 2), std::memcpy(&c, t.c, 2), std::memcpy(&d, t.d, 2);
        const std::uint32_t wx = (x >> (16 - Shift)) & (one - 1);
        const std::uint32_t result = channel(a, b, c, d, wx, M0) | channel(a, b, c, d, wx, M1) |
                                     channel(a, b, c, d, wx, M2) | channel(a, b, c, d, wx, M3);
        const std::uint16_t packed = std::uint16_t(result);
        std::memcpy(out, &packed, 2);
    }
}

ScaleRowFunction BilinearScalerFor(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatARGB32:
    case kTexFormatABGR32:
    case kTexFormatBGRA32:
    case kTexFormatRGBA32: return &Bilinear4Bytes;
    case kTexFormatRGB24:
    case kTexFormatBGR24: return &BilinearBytes<3>;
    case kTexFormatRGB565: return &BilinearPacked16<5, 0xF800u, 0x07E0u, 0x001Fu, 0u>;
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444: return &BilinearPacked16<4, 0xF000u, 0x0F00u, 0x00F0u, 0x000Fu>;
    case kTexFormatAlpha8:
    case kTexFormatLuminance8: return &BilinearBytes<1>;
    default: return nullptr;
    }
}

TextureFormat BilinearWorkingFormat(TextureFormat from, TextureFormat to)
{
    static constexpr TextureFormat kOrder[] = {
        kTexFormatARGB32, kTexFormatABGR32, kTexFormatBGRA32,   kTexFormatRGBA32,
        kTexFormatRGB24,  kTexFormatBGR24,  kTexFormatRGB565,   kTexFormatARGB4444,
        kTexFormatRGBA4444, kTexFormatAlpha8, kTexFormatLuminance8};
    for (TextureFormat f : kOrder)
        if (f == from || f == to)
            return f;
    return kTexFormatARGB32;
}

// A cache of the two converted source rows that the current destination row reads.
class SourceRows
{
public:
    SourceRows(const ImageView& source, TextureFormat working, int rowCount)
        : m_Source(source), m_Bytes(ImageBytesPerPixel(working)),
          m_Converter(MakePixelConverter(source.format, working))
    {
        m_Convert = source.format != working;
        m_Stride = std::size_t(source.width + 1) * std::size_t(m_Bytes);
        if (m_Convert)
            for (int i = 0; i < rowCount; ++i)
                m_Rows[i] = static_cast<std::uint8_t*>(VELTA_MALLOC(kMemTempAlloc, m_Stride));
    }
    ~SourceRows()
    {
        for (std::uint8_t* row : m_Rows)
            VELTA_FREE(kMemTempAlloc, row);
    }
    SourceRows(const SourceRows&) = delete;
    SourceRows& operator=(const SourceRows&) = delete;

    bool IsValid() const { return !m_Convert || m_Converter.IsValid(); }

    // Slot 0 holds the upper row, slot 1 the lower one.
    const std::uint8_t* Get(int slot, int y)
    {
        if (!m_Convert)
            return m_Source.Row(y);
        if (m_Index[slot] == y)
            return m_Rows[slot];
        if (m_Index[1 - slot] == y)
        {
            std::swap(m_Rows[0], m_Rows[1]);
            std::swap(m_Index[0], m_Index[1]);
            if (m_Index[slot] == y)
                return m_Rows[slot];
        }
        m_Converter.ConvertRow(m_Rows[slot], m_Source.Row(y), m_Source.width);
        m_Index[slot] = y;
        return m_Rows[slot];
    }

private:
    const ImageView& m_Source;
    int m_Bytes;
    PixelConverter m_Converter;
    bool m_Convert = false;
    std::size_t m_Stride = 0;
    std::uint8_t* m_Rows[2] = {nullptr, nullptr};
    int m_Index[2] = {-1, -1};
};

// ---- Float bilinear --------------------------------------------------------------------

struct FloatShape
{
    int components;
    bool half;
};

FloatShape FloatShapeOf(TextureFormat format)
{
    const PixelLayout& layout = GetPixelLayout(format);
    const int unit = layout.isHalf16 ? 2 : 4;
    return {layout.bytesPerPixel / unit, layout.isHalf16 != 0};
}

template <bool Half>
inline float LoadValue(const std::uint8_t* p)
{
    if constexpr (Half)
    {
        std::uint16_t h;
        std::memcpy(&h, p, 2);
        return HalfToFloatExact(h);
    }
    else
    {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

template <bool Half>
inline void StoreValue(std::uint8_t* p, float v)
{
    if constexpr (Half)
    {
        const std::uint16_t h = FloatToHalfTruncated(v);
        std::memcpy(p, &h, 2);
    }
    else
        std::memcpy(p, &v, 4);
}

template <bool Half, int Components>
void BilinearFloatRows(const ImageView& source, const ImageView& destination)
{
    constexpr int unit = Half ? 2 : 4;
    constexpr int bytes = unit * Components;
    const Axis ax = BilinearAxis(source.width, destination.width);
    const Axis ay = BilinearAxis(source.height, destination.height);
    const std::int64_t lastColumn = source.width - 1;
    std::uint32_t y = ay.start;
    for (int row = 0; row < destination.height; ++row, y += std::uint32_t(ay.step))
    {
        const int upper = std::min(int(y >> 16), source.height - 1);
        const int lower = std::min(upper + 1, source.height - 1);
        const std::uint8_t* top = source.Row(upper);
        const std::uint8_t* bottom = source.Row(lower);
        const float fy = float(y & 0xFFFF) / 65536.0f;
        std::uint8_t* out = destination.Row(row);
        std::uint32_t x = ax.start;
        for (int i = 0; i < destination.width; ++i, out += bytes, x += std::uint32_t(ax.step))
        {
            const std::int64_t left = std::min<std::int64_t>(x >> 16, lastColumn);
            const std::int64_t right = std::min(left + 1, lastColumn);
            const float fx = float(x & 0xFFFF) / 65536.0f;
            for (int k = 0; k < Components; ++k)
            {
                const float a = LoadValue<Half>(top + left * bytes + k * unit);
                const float b = LoadValue<Half>(top + right * bytes + k * unit);
                const float c = LoadValue<Half>(bottom + left * bytes + k * unit);
                const float d = LoadValue<Half>(bottom + right * bytes + k * unit);
                StoreValue<Half>(out + k * unit, (1.0f - fy) * ((1.0f - fx) * a + fx * b) +
                                                     fy * ((1.0f - fx) * c + fx * d));
            }
        }
    }
}

void BilinearFloat(const ImageView& source, const ImageView& destination)
{
    if (source.format != destination.format)
    {
        ErrorString("Bilinear floating-point blitter is not supported for different pixel formats");
        return;
    }
    const FloatShape shape = FloatShapeOf(source.format);
    switch (shape.components + (shape.half ? 10 : 0))
    {
    case 1: BilinearFloatRows<false, 1>(source, destination); break;
    case 2: BilinearFloatRows<false, 2>(source, destination); break;
    case 3: BilinearFloatRows<false, 3>(source, destination); break;
    case 4: BilinearFloatRows<false, 4>(source, destination); break;
    case 11: BilinearFloatRows<true, 1>(source, destination); break;
    case 12: BilinearFloatRows<true, 2>(source, destination); break;
    case 14: BilinearFloatRows<true, 4>(source, destination); break;
    default: break;
    }
}
} // namespace

void ScaleIntegerImage(const ImageView& source, const ImageView& destination, int mode)
{
    const bool bilinear = mode == kImageBlitBilinear;
    TextureFormat working;
    if (source.format == destination.format)
        working = source.format;
    else if (bilinear)
        working = BilinearWorkingFormat(source.format, destination.format);
    else
        working = destination.width < source.width ? source.format : destination.format;

    const int workingBytes = ImageBytesPerPixel(working);
    ScaleRowFunction bilinearRow = bilinear ? BilinearScalerFor(working) : nullptr;
    if ((bilinear && bilinearRow == nullptr) || (!bilinear && (workingBytes < 1 || workingBytes > 4)))
    {
        working = kTexFormatARGB32;
        bilinearRow = bilinear ? &Bilinear4Bytes : nullptr;
    }
    const int bytes = ImageBytesPerPixel(working);
    RowFunction pointRow = nullptr;
    switch (bytes)
    {
    case 1: pointRow = &PointRow<1>; break;
    case 2: pointRow = &PointRow<2>; break;
    case 3: pointRow = &PointRow<3>; break;
    default: pointRow = &PointRow<4>; break;
    }

    SourceRows rows(source, working, bilinear ? 2 : 1);
    const bool convertOut = working != destination.format;
    PixelConverter out =
        convertOut ? MakePixelConverter(working, destination.format) : PixelConverter();
    if (!rows.IsValid() || (convertOut && !out.IsValid()))
        return;
    std::uint8_t* scratch = nullptr;
    if (convertOut)
        scratch = static_cast<std::uint8_t*>(
            VELTA_MALLOC(kMemTempAlloc, std::size_t(destination.width + 1) * std::size_t(bytes)));

    const Axis ax = bilinear ? BilinearAxis(source.width, destination.width)
                             : PointAxis(source.width, destination.width);
    const Axis ay = bilinear ? BilinearAxis(source.height, destination.height)
                             : PointAxis(source.height, destination.height);
    ScaleRowArgs args;
    args.lastColumn = source.width - 1;
    args.row.count = destination.width;
    args.row.x = ax.start;
    args.row.step = ax.step;
    std::uint32_t y = ay.start;
    for (int row = 0; row < destination.height; ++row, y += std::uint32_t(ay.step))
    {
        const int upper = std::min(int(y >> 16), source.height - 1);
        args.row.destination = convertOut ? scratch : destination.Row(row);
        args.row.source = rows.Get(0, upper);
        if (bilinear)
        {
            args.row.sourceBelow = rows.Get(1, std::min(upper + 1, source.height - 1));
            args.row.verticalWeight = y & 0xFFFF;
            bilinearRow(args);
        }
        else
            pointRow(args.row);
        if (convertOut)
            out.ConvertRow(destination.Row(row), scratch, destination.width);
    }
    VELTA_FREE(kMemTempAlloc, scratch);
}

void ScaleFloatImage(const ImageView& source, const ImageView& destination)
{
    const bool fromFloat = IsHalfOrFloatFormat(source.format);
    const bool toFloat = IsHalfOrFloatFormat(destination.format);
    if (fromFloat && toFloat)
    {
        BilinearFloat(source, destination);
        return;
    }
    if (fromFloat)
    {
        OwnedImage scaled(destination.width, destination.height, source.format);
        BilinearFloat(source, scaled);
        destination.BlitFrom(scaled, false, kImageBlitCrop);
        return;
    }
    OwnedImage converted(source.width, source.height, destination.format);
    converted.BlitFrom(source, false, kImageBlitCrop);
    BilinearFloat(converted, destination);
}
