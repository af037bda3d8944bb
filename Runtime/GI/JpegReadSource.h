#pragma once

#include <cstddef>

struct jpeg_decompress_struct;

// The read record of an image decoder: its read function and context.
struct JpegReadRecord
{
    void* context = nullptr;
    std::size_t (*read)(void* context, void* buffer, std::size_t count) = nullptr;
};

// A libjpeg source manager over a read function, in blocks of 65536 bytes. When the input
// ends it supplies an end-of-image marker, so a truncated stream decodes what is there.
namespace JpegReadSource
{
inline constexpr std::size_t kBlockSize = 65536;

void Attach(jpeg_decompress_struct* decompress, const JpegReadRecord& record);
}
