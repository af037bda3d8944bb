#pragma once

#include <cstdint>

class ImageView;

// Image copies in which either side has a floating-point format (32-bit: 6, 18, 19, 20, 23;
// 16-bit: 15, 16, 17), and the packing of a colour into the shared-exponent format.

// RGB9_E5: 9-bit mantissas in bits 0-8, 9-17 and 18-26, the exponent biased by 15 in bits
// 27-31. Channels not above 0 (and NaN) pack as 0, channels above 65408 as 65408.
std::uint32_t EncodeRGB9E5(float r, float g, float b);

// Copies source into destination, converting formats row by row; scales bilinearly when the
// sizes differ and filter is 1 or 2 (without scaling, sizes must be equal). False when the
// copy cannot be made (no converter for a format, unequal sizes without scaling, or a bilinear
// scale between different float formats, which is logged).
bool BlitFloatImage(const ImageView& source, const ImageView& destination, int filter);
// Converts an 8-bit-channel image into a float-like one of the same size: directly from
// format 5, else through a row of format 5.
bool ConvertImageToFloat(const ImageView& source, const ImageView& destination);
// Bilinear scaling between two float-like images of the same format.
bool BlitFloatBilinear(const ImageView& source, const ImageView& destination);
// Converts a float-like image into an 8-bit-channel image of the same size.
bool ConvertFloatImageToBytes(const ImageView& source, const ImageView& destination);

// The number of row conversions ConvertImageToFloat chains for these formats (1 or 2), or 0
// when it cannot convert them.
int ImageToFloatConversionSteps(int sourceFormat, int destinationFormat);
