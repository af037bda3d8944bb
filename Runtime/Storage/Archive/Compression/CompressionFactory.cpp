#include "Runtime/Storage/Archive/Compression/CompressionFactory.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/Archive/Compression/ArchiveCompression.h"
#include "Runtime/Storage/Archive/Compression/Lz4Compressor.h"
#include "Runtime/Storage/Archive/Compression/Lz4Decompressor.h"
#include "Runtime/Storage/Archive/Compression/LzmaDecompressor.h"

#include <new>

namespace
{
template <class Coder>
Coder* NewCoder(MemLabelIdentifier label)
{
    void* memory = LabelAllocate(sizeof(Coder), alignof(Coder), label,
                                 kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) Coder : nullptr;
}

template <class Coder>
void DeleteCoder(Coder* coder, MemLabelIdentifier label)
{
    if (coder == nullptr)
        return;
    coder->~Coder();
    LabelFree(coder, label);
}
} // namespace

ICompressor* CreateCompressor(uint32_t type, MemLabelIdentifier label)
{
    switch (type)
    {
    case kArchiveCompressionNone:
        return nullptr;
    case kArchiveCompressionLz4:
        return NewCoder<Lz4Compressor>(label);
    default:
        ErrorString(FormatString("Compressing this format (%d) is not supported on this platform.",
                                 static_cast<int>(type)));
        return nullptr;
    }
}

IDecompressor* CreateDecompressor(uint32_t type, MemLabelIdentifier label)
{
    switch (type)
    {
    case kArchiveCompressionNone:
        return nullptr;
    case kArchiveCompressionLzma:
        return NewCoder<LzmaDecompressor>(label);
    case kArchiveCompressionLz4:
    case kArchiveCompressionLz4HC:
        return NewCoder<Lz4Decompressor>(label);
    default:
        ErrorString(
            FormatString("Decompressing this format (%d) is not supported on this platform.",
                         static_cast<int>(type)));
        return nullptr;
    }
}

void DeleteCompressor(ICompressor* compressor, MemLabelIdentifier label)
{
    DeleteCoder(compressor, label);
}

void DeleteDecompressor(IDecompressor* decompressor, MemLabelIdentifier label)
{
    DeleteCoder(decompressor, label);
}
