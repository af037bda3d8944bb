#pragma once

#include "Runtime/Storage/Archive/Compression/IDecompressor.h"

// LZMA block decoding (compression type 1) over liblzma. A block is the five LZMA properties
// bytes (the properties byte and the little-endian dictionary size) directly followed by the
// coded data, without a length field. Decoding may stop when the output is full, without an end
// mark. Decoder errors are reported as false without a message; sizes are written back only on
// success.
class LzmaDecompressor final : public IDecompressor
{
public:
    static constexpr size_t kPropertiesSize = 5;
    // Dictionaries larger than this are refused rather than allocated: the size comes from the
    // data being decoded.
    static constexpr uint32_t kMaxDictionarySize = 1u << 28;

    uint32_t GetCompressionType() const override;
    bool Decompress(const void* source, size_t* sourceSize, void* destination,
                    size_t* destinationSize) override;
    bool DecompressMemory(const void* source, size_t* sourceSize, void* destination,
                          size_t* destinationSize);

    // A null *state gets a new state; an existing one is reset for a new stream.
    bool CreateStreamState(void** state) override;
    void DestroyStreamState(void* state) override;
    // The first call of a stream must bring at least the five properties bytes.
    bool DecompressStream(void* state, const void* source, size_t* sourceSize, void* destination,
                          size_t* destinationSize, bool final) override;
    void SetStreamOutputSize(void* state, uint64_t totalSize) override;
};
