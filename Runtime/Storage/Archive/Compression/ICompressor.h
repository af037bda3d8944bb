#pragma once

#include <cstddef>
#include <cstdint>

// A block compressor of one compression type. Sizes passed by pointer are in/out: capacities
// (or available bytes) on entry, bytes produced (or consumed) on return.
class ICompressor
{
public:
    virtual ~ICompressor() = default;

    virtual uint32_t GetCompressionType() const = 0;
    // The largest output that Compress can produce for a source of this size.
    virtual size_t GetMaxCompressedSize(size_t sourceSize) const = 0;
    virtual bool Compress(const void* source, size_t sourceSize, void* destination,
                          size_t* destinationSize, int level) = 0;

    virtual bool CreateStreamState(void** state, int level) = 0;
    virtual void DestroyStreamState(void* state) = 0;
    virtual bool CompressStream(void* state, const void* source, size_t* sourceSize,
                                void* destination, size_t* destinationSize, bool final) = 0;
};
