#pragma once

#include "Runtime/Storage/Archive/Compression/IDecompressor.h"

// Bounds-checked LZ4 block decoding (compression types 2 and 3). There is no stream decoding:
// streamed LZ4 blocks cannot be read.
class Lz4Decompressor final : public IDecompressor
{
public:
    uint32_t GetCompressionType() const override;
    bool Decompress(const void* source, size_t* sourceSize, void* destination,
                    size_t* destinationSize) override;

    bool CreateStreamState(void** state) override;
    void DestroyStreamState(void* state) override;
    bool DecompressStream(void* state, const void* source, size_t* sourceSize, void* destination,
                          size_t* destinationSize, bool final) override;
};
