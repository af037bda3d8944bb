#pragma once

#include "Runtime/Textures/TextureFormat.h"

#include <cstdint>

// What every row function of the blitter receives. The scalers read a second source row
// (the row below) and the 16.16 fixed-point horizontal position and step; the vertical
// weight is the 16-bit fraction of the vertical position (verticalFraction for the float
// scalers).
struct RowBlitArgs
{
    std::uint8_t* destination = nullptr;
    const std::uint8_t* source = nullptr;
    const std::uint8_t* sourceBelow = nullptr;
    std::int64_t count = 0;
    std::uint32_t x = 0;
    std::int32_t step = 0;
    std::uint32_t verticalWeight = 0;
    float verticalFraction = 0.0f;
};

using RowFunction = void (*)(const RowBlitArgs& args);

// One conversion step, or two through ARGB32. Owns its scratch row.
struct PixelConverter
{
    bool twoStep = false;
    RowFunction first = nullptr;
    RowFunction second = nullptr;
    std::uint8_t* scratch = nullptr;
    std::int32_t scratchCapacity = 0;
    std::int32_t intermediateBytes = 0;

    PixelConverter() = default;
    PixelConverter(const PixelConverter&) = delete;
    PixelConverter& operator=(const PixelConverter&) = delete;
    PixelConverter(PixelConverter&& other) noexcept;
    ~PixelConverter();

    bool IsValid() const { return first != nullptr; }
    // Converts count pixels of one row.
    void ConvertRow(std::uint8_t* destination, const std::uint8_t* source, std::int64_t count);
};

// Any pair of the integer formats, float and half formats, or one of each; invalid when the
// blitter has no converter for the pair.
PixelConverter MakePixelConverter(TextureFormat from, TextureFormat to);

// The integer formats' direct converter, or null.
RowFunction GetIntegerRowConverter(TextureFormat from, TextureFormat to);
// Between two float or half formats (null when equal or either is not one).
RowFunction GetFloatRowConverter(TextureFormat from, TextureFormat to);
RowFunction GetFloatToARGB32Converter(TextureFormat from);
RowFunction GetARGB32ToFloatConverter(TextureFormat to);
bool IsIntegerConverterFormat(TextureFormat format);

// Half conversions: exact widening; rounding narrowing (nearest, ties up, zero as +0) used by
// the converters; truncating narrowing used by the scalers and mip averaging.
float HalfToFloatExact(std::uint16_t half);
std::uint16_t FloatToHalfRounded(float value);
std::uint16_t FloatToHalfTruncated(float value);
// The byte an 8-bit channel gets from a float: 0 below 0, 255 above 1, else
// trunc(value x 255 + 0.5).
std::uint8_t FloatToByteChannel(float value);
