#include "Runtime/Storage/Archive/Compression/Lz4Compressor.h"

#include "Runtime/Storage/Archive/Compression/ArchiveCompression.h"

#include <lz4.h>

namespace
{
// LZ4 counts sizes in int.
constexpr size_t kLz4MaxSize = 0x7ffffffe;
constexpr size_t kLz4MaxInputForBound = 0x7e000000;
} // namespace

uint32_t Lz4Compressor::GetCompressionType() const
{
    return kArchiveCompressionLz4;
}

size_t Lz4Compressor::GetMaxCompressedSize(size_t sourceSize) const
{
    if (sourceSize > kLz4MaxInputForBound)
        return 0;
    return sourceSize + sourceSize / 255 + 16;
}

bool Lz4Compressor::Compress(const void* source, size_t sourceSize, void* destination,
                             size_t* destinationSize, int /*level*/)
{
    if (sourceSize > kLz4MaxSize || *destinationSize > kLz4MaxSize)
        return false;
    const int written =
        LZ4_compress_default(static_cast<const char*>(source), static_cast<char*>(destination),
                             static_cast<int>(sourceSize), static_cast<int>(*destinationSize));
    if (written <= 0)
        return false;
    *destinationSize = static_cast<size_t>(written);
    return true;
}

bool Lz4Compressor::CreateStreamState(void** /*state*/, int /*level*/)
{
    return false;
}

void Lz4Compressor::DestroyStreamState(void* /*state*/) {}

bool Lz4Compressor::CompressStream(void* /*state*/, const void* /*source*/, size_t* /*sourceSize*/,
                                   void* /*destination*/, size_t* /*destinationSize*/,
                                   bool /*final*/)
{
    return false;
}
