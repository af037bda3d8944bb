#pragma once

#include <cstddef>
#include <cstdint>

// A block decoder of one compression type. Sizes passed by pointer are in/out: available
// input or output capacity on entry, bytes consumed or produced on return.
class IDecompressor
{
public:
    virtual ~IDecompressor() = default;

    virtual uint32_t GetCompressionType() const = 0;
    // Decodes one whole block held in memory.
    virtual bool Decompress(const void* source, size_t* sourceSize, void* destination,
                            size_t* destinationSize) = 0;

    // A stream state decodes one compressed stream in pieces; the caller keeps it between calls.
    virtual bool CreateStreamState(void** state) = 0;
    virtual void DestroyStreamState(void* state) = 0;
    virtual bool DecompressStream(void* state, const void* source, size_t* sourceSize,
                                  void* destination, size_t* destinationSize, bool final) = 0;
    // Tells a fresh stream state how many bytes the whole stream decodes to, so that the
    // decoder sizes its buffers by the output rather than by what the compressed data claims.
    virtual void SetStreamOutputSize(void* /*state*/, uint64_t /*totalSize*/) {}
};
