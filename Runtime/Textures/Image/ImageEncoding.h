#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstddef>
#include <cstdint>

class ImageView;

// Image files written from CPU images (stored bottom row first; files are top row first).
// Each encoder appends to the output and answers whether it holds at least one byte.
bool EncodeImageToPng(const ImageView& source, dynamic_array<std::uint8_t>& output);
bool EncodeImageToJpeg(const ImageView& source, dynamic_array<std::uint8_t>& output, int quality);

// EXR flag bits: 32-bit float channels (else halves), then ZIP, RLE or PIZ compression, the
// first set one winning.
enum : std::uint32_t
{
    kExrFloat = 0x1,
    kExrCompressZip = 0x2,
    kExrCompressRle = 0x4,
    kExrCompressPiz = 0x8,
};
bool EncodeImageToExr(const ImageView& source, dynamic_array<std::uint8_t>& output,
                      std::uint32_t flags);

// The PNG encoding written to a file; false when it could not be written.
bool WriteImageAsPngFile(const ImageView& source, const char* path);

// The encoders' output: appends, growing the capacity to at least 1.5 x when the bytes do not
// fit.
struct ByteArraySink
{
    static void Append(dynamic_array<std::uint8_t>& array, const void* bytes, std::size_t count);
};
