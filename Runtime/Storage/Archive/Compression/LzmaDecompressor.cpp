#include "Runtime/Storage/Archive/Compression/LzmaDecompressor.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/Archive/Compression/ArchiveCompression.h"

#include <lzma.h>

#include <algorithm>
#include <new>

namespace
{
void* LzmaAllocate(void* /*opaque*/, size_t count, size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    return LabelAllocate(count * size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory,
                         __FILE__, __LINE__);
}

void LzmaFree(void* /*opaque*/, void* pointer)
{
    LabelFree(pointer, kMemFile);
}

const lzma_allocator kLzmaAllocator = {LzmaAllocate, LzmaFree, nullptr};

struct LzmaStreamState
{
    lzma_stream stream;
    bool headerRead;
    // What the whole stream decodes to; 0 when unknown.
    uint64_t outputSize;
};

void ResetStream(lzma_stream& stream)
{
    stream = LZMA_STREAM_INIT;
    stream.allocator = &kLzmaAllocator;
}

// Sets the stream up as a raw LZMA1 decoder for the five properties bytes. The dictionary
// never needs to be larger than the output, since no match reaches back further than what was
// decoded: with the output size known (non-zero), an accepted dictionary larger than that is
// cut down to it instead of allocated.
bool StartDecoder(lzma_stream& stream, const uint8_t* properties, uint64_t outputSize)
{
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], &kLzmaAllocator, properties,
                               LzmaDecompressor::kPropertiesSize) != LZMA_OK)
        return false;
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    const bool accepted = options->dict_size <= LzmaDecompressor::kMaxDictionarySize;
    if (accepted && outputSize != 0 && options->dict_size > outputSize)
        options->dict_size =
            std::max<uint32_t>(static_cast<uint32_t>(outputSize), LZMA_DICT_SIZE_MIN);
    const bool ok = accepted && lzma_raw_decoder(&stream, filters) == LZMA_OK;
    LzmaFree(nullptr, filters[0].options);
    return ok;
}

// Decodes from source into destination until the output is full, the decoder reaches an end
// mark or it needs more input. Adds what was consumed and produced to the counters.
bool DecodeInto(lzma_stream& stream, const uint8_t* source, size_t sourceSize, size_t& consumed,
                uint8_t* destination, size_t destinationSize, size_t& produced)
{
    while (produced < destinationSize)
    {
        stream.next_in = source + consumed;
        stream.avail_in = sourceSize - consumed;
        stream.next_out = destination + produced;
        stream.avail_out = destinationSize - produced;
        const lzma_ret result = lzma_code(&stream, LZMA_RUN);
        const size_t consumedNow = (sourceSize - consumed) - stream.avail_in;
        const size_t producedNow = (destinationSize - produced) - stream.avail_out;
        consumed += consumedNow;
        produced += producedNow;
        if (result == LZMA_STREAM_END)
            break;
        if (result != LZMA_OK && result != LZMA_BUF_ERROR)
            return false;
        if (stream.avail_in == 0 || (consumedNow == 0 && producedNow == 0))
            break;
    }
    return true;
}
} // namespace

uint32_t LzmaDecompressor::GetCompressionType() const
{
    return kArchiveCompressionLzma;
}

bool LzmaDecompressor::Decompress(const void* source, size_t* sourceSize, void* destination,
                                  size_t* destinationSize)
{
    return DecompressMemory(source, sourceSize, destination, destinationSize);
}

bool LzmaDecompressor::DecompressMemory(const void* source, size_t* sourceSize, void* destination,
                                        size_t* destinationSize)
{
    if (*sourceSize < kPropertiesSize)
        return false;
    const auto* input = static_cast<const uint8_t*>(source);
    lzma_stream stream;
    ResetStream(stream);
    if (!StartDecoder(stream, input, *destinationSize))
    {
        lzma_end(&stream);
        return false;
    }
    size_t consumed = 0;
    size_t produced = 0;
    const bool ok =
        DecodeInto(stream, input + kPropertiesSize, *sourceSize - kPropertiesSize, consumed,
                   static_cast<uint8_t*>(destination), *destinationSize, produced);
    lzma_end(&stream);
    if (!ok)
        return false;
    *sourceSize = consumed + kPropertiesSize;
    *destinationSize = produced;
    return true;
}

bool LzmaDecompressor::CreateStreamState(void** state)
{
    auto* streamState = static_cast<LzmaStreamState*>(*state);
    if (streamState == nullptr)
    {
        void* memory = LabelAllocate(sizeof(LzmaStreamState), 16, kMemFile,
                                     kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (memory == nullptr)
            return false;
        streamState = new (memory) LzmaStreamState;
        ResetStream(streamState->stream);
    }
    else if (streamState->headerRead)
    {
        lzma_end(&streamState->stream);
    }
    ResetStream(streamState->stream);
    streamState->headerRead = false;
    streamState->outputSize = 0;
    *state = streamState;
    return true;
}

void LzmaDecompressor::DestroyStreamState(void* state)
{
    auto* streamState = static_cast<LzmaStreamState*>(state);
    if (streamState == nullptr)
        return;
    if (streamState->headerRead)
        lzma_end(&streamState->stream);
    streamState->~LzmaStreamState();
    LabelFree(streamState, kMemFile);
}

void LzmaDecompressor::SetStreamOutputSize(void* state, uint64_t totalSize)
{
    if (auto* streamState = static_cast<LzmaStreamState*>(state))
        streamState->outputSize = totalSize;
}

bool LzmaDecompressor::DecompressStream(void* state, const void* source, size_t* sourceSize,
                                        void* destination, size_t* destinationSize, bool /*final*/)
{
    auto* streamState = static_cast<LzmaStreamState*>(state);
    if (streamState == nullptr)
        return false;
    const auto* input = static_cast<const uint8_t*>(source);
    size_t consumed = 0;
    if (!streamState->headerRead)
    {
        if (*sourceSize < kPropertiesSize)
            return false;
        if (!StartDecoder(streamState->stream, input, streamState->outputSize))
        {
            lzma_end(&streamState->stream);
            ResetStream(streamState->stream);
            return false;
        }
        streamState->headerRead = true;
        consumed = kPropertiesSize;
    }
    size_t produced = 0;
    if (!DecodeInto(streamState->stream, input, *sourceSize, consumed,
                    static_cast<uint8_t*>(destination), *destinationSize, produced))
        return false;
    *sourceSize = consumed;
    *destinationSize = produced;
    return true;
}
