#include "Runtime/Storage/Archive/Compression/Lz4Decompressor.h"

#include "Runtime/Storage/Archive/Compression/ArchiveCompression.h"

#include <lz4.h>

namespace
{
constexpr size_t kLz4MaxSize = 0x7ffffffe;
}

uint32_t Lz4Decompressor::GetCompressionType() const
{
    return kArchiveCompressionLz4;
}

bool Lz4Decompressor::Decompress(const void* source, size_t* sourceSize, void* destination,
                                 size_t* destinationSize)
{
    if (*sourceSize > kLz4MaxSize || *destinationSize > kLz4MaxSize)
        return false;
    const int decoded =
        LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
                            static_cast<int>(*sourceSize), static_cast<int>(*destinationSize));
    if (decoded <= 0)
        return false;
    *destinationSize = static_cast<size_t>(decoded);
    return true;
}

bool Lz4Decompressor::CreateStreamState(void** /*state*/)
{
    return false;
}

void Lz4Decompressor::DestroyStreamState(void* /*state*/) {}

bool Lz4Decompressor::DecompressStream(void* /*state*/, const void* /*source*/,
                                       size_t* /*sourceSize*/, void* /*destination*/,
                                       size_t* /*destinationSize*/, bool /*final*/)
{
    return false;
}
