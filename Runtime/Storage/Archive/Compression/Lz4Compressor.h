#pragma once

#include "Runtime/Storage/Archive/Compression/ICompressor.h"

// LZ4 block compression. LZ4 blocks are never written as streams, so the stream operations
// refuse.
class Lz4Compressor final : public ICompressor
{
public:
    uint32_t GetCompressionType() const override;
    size_t GetMaxCompressedSize(size_t sourceSize) const override;
    // The level is not used: LZ4 runs with its default settings.
    bool Compress(const void* source, size_t sourceSize, void* destination, size_t* destinationSize,
                  int level) override;

    bool CreateStreamState(void** state, int level) override;
    void DestroyStreamState(void* state) override;
    bool CompressStream(void* state, const void* source, size_t* sourceSize, void* destination,
                        size_t* destinationSize, bool final) override;
};
