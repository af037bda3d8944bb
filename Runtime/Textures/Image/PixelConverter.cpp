#include "Runtime/Textures/Image/PixelConverter.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/HalfConverter.h"
#include "Runtime/Textures/Image/PixelLayout.h"

#include <array>
#include <cstring>
#include <utility>

namespace
{
// ---- Integer formats -------------------------------------------------------------------

struct Field
{
    int bits = 0;
    int shift = 0;
};

struct IntegerFormat
{
    int bytes = 4;
    Field a, r, g, b;
    bool luminance = false;
};

constexpr IntegerFormat IntegerFormatOf(int format)
{
    switch (format)
    {
    case kTexFormatLuminance8: return {1, {}, {8, 0}, {8, 0}, {8, 0}, true};
    case kTexFormatAlpha8: return {1, {8, 0}, {}, {}, {}};
    case kTexFormatR8: return {1, {}, {8, 0}, {}, {}};
    case kTexFormatRG16: return {2, {}, {8, 0}, {8, 8}, {}};
    case kTexFormatRGB565: return {2, {}, {5, 11}, {6, 5}, {5, 0}};
    case kTexFormatARGB4444: return {2, {4, 12}, {4, 8}, {4, 4}, {4, 0}};
    case kTexFormatRGBA4444: return {2, {4, 0}, {4, 12}, {4, 8}, {4, 4}};
    case kTexFormatRGB24: return {3, {}, {8, 0}, {8, 8}, {8, 16}};
    case kTexFormatBGR24: return {3, {}, {8, 16}, {8, 8}, {8, 0}};
    case kTexFormatARGB32: return {4, {8, 0}, {8, 8}, {8, 16}, {8, 24}};
    case kTexFormatABGR32: return {4, {8, 0}, {8, 24}, {8, 16}, {8, 8}};
    case kTexFormatBGRA32: return {4, {8, 24}, {8, 16}, {8, 8}, {8, 0}};
    default: return {4, {8, 24}, {8, 0}, {8, 8}, {8, 16}}; // RGBA32
    }
}

// The converter table's formats; R8 and RG16 are carried along so that every pair of 8-bit
// channel formats converts.
constexpr int kIntegerFormats[] = {kTexFormatLuminance8, kTexFormatAlpha8,   kTexFormatRGB565,
                                   kTexFormatRGB24,      kTexFormatARGB4444, kTexFormatARGB32,
                                   kTexFormatBGR24,      kTexFormatABGR32,   kTexFormatRGBA4444,
                                   kTexFormatBGRA32,     kTexFormatRGBA32,   kTexFormatR8,
                                   kTexFormatRG16};
constexpr int kIntegerFormatCount = int(sizeof(kIntegerFormats) / sizeof(int));

int IntegerPosition(int format)
{
    for (int i = 0; i < kIntegerFormatCount; ++i)
        if (kIntegerFormats[i] == format)
            return i;
    return -1;
}

template <int Bytes>
inline std::uint32_t LoadWord(const std::uint8_t* p)
{
    if constexpr (Bytes == 1)
        return p[0];
    else if constexpr (Bytes == 2)
    {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    else if constexpr (Bytes == 3)
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
    else
    {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

template <int Bytes>
inline void StoreWord(std::uint8_t* p, std::uint32_t v)
{
    if constexpr (Bytes == 1)
        p[0] = std::uint8_t(v);
    else if constexpr (Bytes == 2)
    {
        const std::uint16_t h = std::uint16_t(v);
        std::memcpy(p, &h, 2);
    }
    else if constexpr (Bytes == 3)
    {
        p[0] = std::uint8_t(v);
        p[1] = std::uint8_t(v >> 8);
        p[2] = std::uint8_t(v >> 16);
    }
    else
        std::memcpy(p, &v, 4);
}

template <int Bits>
inline std::uint32_t Widen(std::uint32_t v)
{
    if constexpr (Bits == 4)
        return v * 17;
    else if constexpr (Bits == 5)
        return (v << 3) | (v >> 2);
    else if constexpr (Bits == 6)
        return (v << 2) | (v >> 4);
    else
        return v;
}

template <Field F, std::uint32_t Absent>
inline std::uint32_t Unpack(std::uint32_t word)
{
    if constexpr (F.bits == 0)
        return Absent;
    else
        return Widen<F.bits>((word >> F.shift) & ((1u << F.bits) - 1u));
}

template <Field F>
inline std::uint32_t Pack(std::uint32_t value)
{
    if constexpr (F.bits == 0)
        return 0;
    else
        return (value >> (8 - F.bits)) << F.shift;
}

struct LuminanceWeights
{
    std::uint8_t entries[256][4];
};

const LuminanceWeights& GetLuminanceWeights()
{
    static const LuminanceWeights weights = [] {
        LuminanceWeights w{};
        for (int i = 0; i < 256; ++i)
        {
            w.entries[i][0] = std::uint8_t(float(i) * 0.299f);
            w.entries[i][1] = std::uint8_t(float(i) * 0.587f);
            w.entries[i][2] = std::uint8_t(float(i) * 0.114f);
        }
        return w;
    }();
    return weights;
}

// Colour as bytes A, R, G, B in one word (ARGB32's memory order).
struct Argb
{
    std::uint32_t a, r, g, b;
};

template <int Format>
inline Argb ReadInteger(const std::uint8_t* p)
{
    constexpr IntegerFormat f = IntegerFormatOf(Format);
    const std::uint32_t word = LoadWord<f.bytes>(p);
    return {Unpack<f.a, 255>(word), Unpack<f.r, 0>(word), Unpack<f.g, 0>(word),
            Unpack<f.b, 0>(word)};
}

template <int Format>
inline void WriteInteger(std::uint8_t* p, const Argb& c)
{
    constexpr IntegerFormat f = IntegerFormatOf(Format);
    if constexpr (f.luminance)
    {
        const LuminanceWeights& lum = GetLuminanceWeights();
        p[0] = std::uint8_t(lum.entries[c.r][0] + lum.entries[c.g][1] + lum.entries[c.b][2]);
    }
    else
        StoreWord<f.bytes>(p, Pack<f.a>(c.a) | Pack<f.r>(c.r) | Pack<f.g>(c.g) | Pack<f.b>(c.b));
}

template <int From, int To>
void ConvertIntegerRow(const RowBlitArgs& args)
{
    constexpr int fromBytes = IntegerFormatOf(From).bytes;
    constexpr int toBytes = IntegerFormatOf(To).bytes;
    // Locals: the byte stores below could otherwise alias the record's fields.
    const std::uint8_t* __restrict in = args.source;
    std::uint8_t* __restrict out = args.destination;
    const std::int64_t count = args.count;
    for (std::int64_t i = 0; i < count; ++i)
        WriteInteger<To>(out + i * toBytes, ReadInteger<From>(in + i * fromBytes));
}

template <int From, std::size_t... To>
constexpr std::array<RowFunction, kIntegerFormatCount> IntegerRowsFrom(std::index_sequence<To...>)
{
    return {(kIntegerFormats[To] == From ? nullptr
                                         : &ConvertIntegerRow<From, kIntegerFormats[To]>)...};
}

template <std::size_t... From>
constexpr auto MakeIntegerTable(std::index_sequence<From...>)
{
    return std::array<std::array<RowFunction, kIntegerFormatCount>, kIntegerFormatCount>{
        IntegerRowsFrom<kIntegerFormats[From]>(std::make_index_sequence<kIntegerFormatCount>())...};
}

constexpr auto kIntegerTable = MakeIntegerTable(std::make_index_sequence<kIntegerFormatCount>());

// ---- Half conversions ------------------------------------------------------------------

// Base and shift tables of the truncating float-to-half conversion, by sign and exponent.
struct TruncatingHalfTables
{
    std::uint16_t base[512];
    std::uint8_t shift[512];
};

const TruncatingHalfTables& GetTruncatingHalfTables()
{
    static const TruncatingHalfTables tables = [] {
        TruncatingHalfTables t{};
        for (int i = 0; i < 256; ++i)
        {
            const int e = i - 127;
            std::uint16_t base;
            std::uint8_t shift;
            if (e < -24)
                base = 0x0000, shift = 24;
            else if (e < -14)
                base = std::uint16_t(0x0400 >> (-e - 14)), shift = std::uint8_t(-e - 1);
            else if (e <= 15)
                base = std::uint16_t((e + 15) << 10), shift = 13;
            else if (e < 128)
                base = 0x7C00, shift = 24;
            else
                base = 0x7C00, shift = 13;
            t.base[i] = base, t.shift[i] = shift;
            t.base[i | 0x100] = std::uint16_t(base | 0x8000), t.shift[i | 0x100] = shift;
        }
        return t;
    }();
    return tables;
}

// ---- Float and half formats ------------------------------------------------------------

struct Float4
{
    float r, g, b, a;
};

// Component index of r, g, b, a (-1 absent), component count and whether halves.
struct FloatFormat
{
    int r, g, b, a;
    int components;
    bool half;
};

constexpr FloatFormat FloatFormatOf(int format)
{
    switch (format)
    {
    case kTexFormatRFloat: return {0, -1, -1, -1, 1, false};
    case kTexFormatRGFloat: return {0, 1, -1, -1, 2, false};
    case kTexFormatRGBFloat: return {0, 1, 2, -1, 3, false};
    case kTexFormatARGBFloat: return {1, 2, 3, 0, 4, false};
    case kTexFormatRHalf: return {0, -1, -1, -1, 1, true};
    case kTexFormatRGHalf: return {0, 1, -1, -1, 2, true};
    case kTexFormatRGBAHalf: return {0, 1, 2, 3, 4, true};
    default: return {0, 1, 2, 3, 4, false}; // RGBAFloat
    }
}

constexpr int kFloatFormats[8] = {kTexFormatRFloat,   kTexFormatRGFloat, kTexFormatRGBFloat,
                                  kTexFormatRGBAFloat, kTexFormatARGBFloat, kTexFormatRHalf,
                                  kTexFormatRGHalf,   kTexFormatRGBAHalf};

int FloatPosition(int format)
{
    for (int i = 0; i < 8; ++i)
        if (kFloatFormats[i] == format)
            return i;
    return -1;
}

template <bool Half>
inline float LoadComponent(const std::uint8_t* p, int index)
{
    if constexpr (Half)
    {
        std::uint16_t h;
        std::memcpy(&h, p + index * 2, 2);
        return HalfConverter::Instance().HalfToFloat(h);
    }
    else
    {
        float v;
        std::memcpy(&v, p + index * 4, 4);
        return v;
    }
}

template <bool Half>
inline void StoreComponent(std::uint8_t* p, int index, float v)
{
    if constexpr (Half)
    {
        const std::uint16_t h = FloatToHalfRounded(v);
        std::memcpy(p + index * 2, &h, 2);
    }
    else
        std::memcpy(p + index * 4, &v, 4);
}

template <int Format>
inline Float4 ReadFloat(const std::uint8_t* p)
{
    constexpr FloatFormat f = FloatFormatOf(Format);
    Float4 c{1.0f, 1.0f, 1.0f, 1.0f};
    if constexpr (f.r >= 0)
        c.r = LoadComponent<f.half>(p, f.r);
    if constexpr (f.g >= 0)
        c.g = LoadComponent<f.half>(p, f.g);
    if constexpr (f.b >= 0)
        c.b = LoadComponent<f.half>(p, f.b);
    if constexpr (f.a >= 0)
        c.a = LoadComponent<f.half>(p, f.a);
    return c;
}

template <int Format>
inline void WriteFloat(std::uint8_t* p, const Float4& c)
{
    constexpr FloatFormat f = FloatFormatOf(Format);
    if constexpr (f.r >= 0)
        StoreComponent<f.half>(p, f.r, c.r);
    if constexpr (f.g >= 0)
        StoreComponent<f.half>(p, f.g, c.g);
    if constexpr (f.b >= 0)
        StoreComponent<f.half>(p, f.b, c.b);
    if constexpr (f.a >= 0)
        StoreComponent<f.half>(p, f.a, c.a);
}

template <int Format>
constexpr int FloatBytes()
{
    constexpr FloatFormat f = FloatFormatOf(Format);
    return f.components * (f.half ? 2 : 4);
}

template <int From, int To>
void ConvertFloatRow(const RowBlitArgs& args)
{
    const std::uint8_t* __restrict in = args.source;
    std::uint8_t* __restrict out = args.destination;
    const std::int64_t count = args.count;
    for (std::int64_t i = 0; i < count; ++i)
        WriteFloat<To>(out + i * FloatBytes<To>(), ReadFloat<From>(in + i * FloatBytes<From>()));
}

template <int From>
void ConvertFloatRowToARGB32(const RowBlitArgs& args)
{
    const std::uint8_t* __restrict in = args.source;
    std::uint8_t* __restrict out = args.destination;
    const std::int64_t count = args.count;
    for (std::int64_t i = 0; i < count; ++i, in += FloatBytes<From>(), out += 4)
    {
        const Float4 c = ReadFloat<From>(in);
        out[0] = FloatToByteChannel(c.a);
        out[1] = FloatToByteChannel(c.r);
        out[2] = FloatToByteChannel(c.g);
        out[3] = FloatToByteChannel(c.b);
    }
}

// 8-bit channel values as floats, and as halves rounded from those floats.
struct ByteToFloatTables
{
    float value[256];
    std::uint16_t half[256];
};

const ByteToFloatTables& GetByteToFloatTables()
{
    static const ByteToFloatTables tables = [] {
        ByteToFloatTables t{};
        for (int i = 0; i < 256; ++i)
        {
            t.value[i] = float(i) * 0.003921569f;
            t.half[i] = FloatToHalfRounded(t.value[i]);
        }
        return t;
    }();
    return tables;
}

// From bytes A, R, G, B to a float format: only the target's channels are written.
template <int Source, int To>
void ConvertIntegerRowToFloat(const RowBlitArgs& args)
{
    constexpr FloatFormat f = FloatFormatOf(To);
    constexpr int fromBytes = IntegerFormatOf(Source).bytes;
    const ByteToFloatTables& tables = GetByteToFloatTables();
    const std::uint8_t* __restrict in = args.source;
    std::uint8_t* __restrict out = args.destination;
    const std::int64_t count = args.count;
    auto store = [&](int index, std::uint32_t byte) {
        if constexpr (f.half)
            std::memcpy(out + index * 2, &tables.half[byte], 2);
        else
        {
            // The table's value, computed: a multiply vectorises where a lookup does not.
            const float value = float(byte) * 0.003921569f;
            std::memcpy(out + index * 4, &value, 4);
        }
    };
    for (std::int64_t i = 0; i < count; ++i, in += fromBytes, out += FloatBytes<To>())
    {
        const Argb c = ReadInteger<Source>(in);
        if constexpr (f.r >= 0)
            store(f.r, c.r);
        if constexpr (f.g >= 0)
            store(f.g, c.g);
        if constexpr (f.b >= 0)
            store(f.b, c.b);
        if constexpr (f.a >= 0)
            store(f.a, c.a);
    }
}

// RGBA32 to RGBAFloat keeps the channel order: one multiply per byte.
void ConvertRGBA32RowToRGBAFloat(const RowBlitArgs& args)
{
    const std::uint8_t* __restrict in = args.source;
    float* __restrict out = reinterpret_cast<float*>(args.destination);
    const std::int64_t values = args.count * 4;
    for (std::int64_t i = 0; i < values; ++i)
        out[i] = float(in[i]) * 0.003921569f;
}

template <int From, std::size_t... To>
constexpr std::array<RowFunction, 8> FloatRowsFrom(std::index_sequence<To...>)
{
    return {(kFloatFormats[To] == From ? nullptr : &ConvertFloatRow<From, kFloatFormats[To]>)...};
}

template <std::size_t... From>
constexpr auto MakeFloatTable(std::index_sequence<From...>)
{
    return std::array<std::array<RowFunction, 8>, 8>{
        FloatRowsFrom<kFloatFormats[From]>(std::make_index_sequence<8>())...};
}

constexpr auto kFloatTable = MakeFloatTable(std::make_index_sequence<8>());

template <std::size_t... I>
constexpr std::array<RowFunction, 8> MakeFloatToARGB32(std::index_sequence<I...>)
{
    return {&ConvertFloatRowToARGB32<kFloatFormats[I]>...};
}

template <int Source, std::size_t... I>
constexpr std::array<RowFunction, 8> MakeIntegerToFloat(std::index_sequence<I...>)
{
    return {&ConvertIntegerRowToFloat<Source, kFloatFormats[I]>...};
}

constexpr auto kFloatToARGB32 = MakeFloatToARGB32(std::make_index_sequence<8>());
constexpr auto kARGB32ToFloat = MakeIntegerToFloat<kTexFormatARGB32>(std::make_index_sequence<8>());
// The common 8-bit sources skip the ARGB32 step; the result is the same.
constexpr auto kRGBA32ToFloat = MakeIntegerToFloat<kTexFormatRGBA32>(std::make_index_sequence<8>());
} // namespace

PixelConverter::PixelConverter(PixelConverter&& other) noexcept
    : twoStep(other.twoStep), first(other.first), second(other.second), scratch(other.scratch),
      scratchCapacity(other.scratchCapacity), intermediateBytes(other.intermediateBytes)
{
    other.scratch = nullptr;
    other.scratchCapacity = 0;
}

PixelConverter::~PixelConverter()
{
    VELTA_FREE(kMemTempAlloc, scratch);
}

void PixelConverter::ConvertRow(std::uint8_t* destination, const std::uint8_t* source,
                                std::int64_t count)
{
    RowBlitArgs args;
    args.count = count;
    if (!twoStep)
    {
        args.destination = destination;
        args.source = source;
        first(args);
        return;
    }
    if (count > scratchCapacity)
    {
        VELTA_FREE(kMemTempAlloc, scratch);
        const std::size_t bytes = std::size_t(count + 1) * std::size_t(intermediateBytes);
        scratch = static_cast<std::uint8_t*>(VELTA_MALLOC(kMemTempAlloc, bytes));
        std::memset(scratch + std::size_t(count) * std::size_t(intermediateBytes), 0,
                    std::size_t(intermediateBytes));
        scratchCapacity = std::int32_t(count);
    }
    args.destination = scratch;
    args.source = source;
    first(args);
    args.destination = destination;
    args.source = scratch;
    second(args);
}

RowFunction GetIntegerRowConverter(TextureFormat from, TextureFormat to)
{
    const int f = IntegerPosition(from);
    const int t = IntegerPosition(to);
    if (f < 0 || t < 0)
        return nullptr;
    return kIntegerTable[std::size_t(f)][std::size_t(t)];
}

bool IsIntegerConverterFormat(TextureFormat format)
{
    return IntegerPosition(format) >= 0;
}

RowFunction GetFloatRowConverter(TextureFormat from, TextureFormat to)
{
    const int f = FloatPosition(from);
    const int t = FloatPosition(to);
    if (f < 0 || t < 0)
        return nullptr;
    return kFloatTable[std::size_t(f)][std::size_t(t)];
}

RowFunction GetFloatToARGB32Converter(TextureFormat from)
{
    const int f = FloatPosition(from);
    return f < 0 ? nullptr : kFloatToARGB32[std::size_t(f)];
}

RowFunction GetARGB32ToFloatConverter(TextureFormat to)
{
    const int t = FloatPosition(to);
    return t < 0 ? nullptr : kARGB32ToFloat[std::size_t(t)];
}

PixelConverter MakePixelConverter(TextureFormat from, TextureFormat to)
{
    PixelConverter converter;
    const bool fromFloat = FloatPosition(from) >= 0;
    const bool toFloat = FloatPosition(to) >= 0;
    auto chain = [&](RowFunction a, RowFunction b) {
        if (a == nullptr || b == nullptr)
            return;
        converter.twoStep = true;
        converter.first = a;
        converter.second = b;
        converter.intermediateBytes = 4;
    };
    if (fromFloat && toFloat)
        converter.first = GetFloatRowConverter(from, to);
    else if (fromFloat)
    {
        if (to == kTexFormatARGB32)
            converter.first = GetFloatToARGB32Converter(from);
        else
            chain(GetFloatToARGB32Converter(from), GetIntegerRowConverter(kTexFormatARGB32, to));
    }
    else if (toFloat)
    {
        if (from == kTexFormatARGB32)
            converter.first = GetARGB32ToFloatConverter(to);
        else if (from == kTexFormatRGBA32)
            converter.first = to == kTexFormatRGBAFloat ? &ConvertRGBA32RowToRGBAFloat
                                                        : kRGBA32ToFloat[std::size_t(FloatPosition(to))];
        else
            chain(GetIntegerRowConverter(from, kTexFormatARGB32), GetARGB32ToFloatConverter(to));
    }
    else
        converter.first = GetIntegerRowConverter(from, to);
    return converter;
}

float HalfToFloatExact(std::uint16_t half)
{
    return HalfConverter::Instance().HalfToFloat(half);
}

std::uint16_t FloatToHalfRounded(float value)
{
    return HalfConverter::Instance().FloatToHalfFast(value);
}

std::uint16_t FloatToHalfTruncated(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const TruncatingHalfTables& t = GetTruncatingHalfTables();
    const std::uint32_t index = (bits >> 23) & 0x1FF;
    return std::uint16_t(t.base[index] + ((bits & 0x7FFFFF) >> t.shift[index]));
}

std::uint8_t FloatToByteChannel(float value)
{
    if (!(value >= 0.0f))
        return 0;
    if (value > 1.0f)
        return 255;
    return std::uint8_t(value * 255.0f + 0.5f);
}
