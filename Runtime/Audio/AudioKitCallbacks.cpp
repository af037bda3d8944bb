#include "Runtime/Audio/AudioKitCallbacks.h"

#include "Platform/SoundKit/SoundKitResult.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/FileSystem/FileAccessor.h"
#include "Runtime/Storage/Files/FileUtilities.h"

#include <cstdint>
#include <limits>
#include <new>

using namespace Velta::SoundKit;

namespace
{
constexpr std::size_t kKitAlignment = 16;

FileAccessor* AccessorOf(void* handle)
{
    return static_cast<FileAccessor*>(handle);
}

void DeleteAccessor(FileAccessor* accessor)
{
    accessor->~FileAccessor();
    VELTA_FREE(kMemAudio, accessor);
}
} // namespace

MemLabelIdentifier KitMemoryLabel(unsigned int kitMemoryType)
{
    switch (kitMemoryType & 0xFFFFu)
    {
    case kMemoryStreamFile:
    case kMemoryStreamDecode:
        return kMemFMODStream;
    case kMemorySampleData:
        return kMemFMODSample;
    case kMemoryDSPBuffer:
        return kMemFMODExtraDSP;
    default:
        return kMemFMOD;
    }
}

void* KitAllocateCallback(unsigned int size, MemoryType type, const char*)
{
    return LabelAllocate(size, kKitAlignment, KitMemoryLabel(type),
                         kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void* KitReallocateCallback(void* pointer, unsigned int size, MemoryType type, const char*)
{
    return LabelReallocate(pointer, size, kKitAlignment, KitMemoryLabel(type),
                           kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void KitFreeCallback(void* pointer, MemoryType type, const char*)
{
    LabelFree(pointer, KitMemoryLabel(type));
}

Result KitFileOpenCallback(const char* name, int, unsigned int* fileSize, void** handle, void**)
{
    if (name == nullptr || fileSize == nullptr || handle == nullptr)
        return kErrInvalidParam;
    void* memory = LabelAllocate(sizeof(FileAccessor), alignof(FileAccessor), kMemAudio,
                                 kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        return kErrMemory;
    FileAccessor* accessor = new (memory) FileAccessor();
    const basic_string path = FileSystemAbsolutePath(basic_string(name));
    if (!accessor->Open(path.c_str(), kFileOpenRead, 0))
    {
        DeleteAccessor(accessor);
        return kErrFileNotFound;
    }
    // The kit counts file sizes in 32 bits; a larger file would be read wrapped.
    const std::uint64_t size = accessor->Size();
    if (size > std::numeric_limits<unsigned int>::max())
    {
        accessor->Close();
        DeleteAccessor(accessor);
        return kErrFileBad;
    }
    *fileSize = static_cast<unsigned int>(size);
    *handle = accessor;
    return kOk;
}

Result KitFileCloseCallback(void* handle, void*)
{
    if (handle == nullptr)
        return kErrFileBad;
    FileAccessor* accessor = AccessorOf(handle);
    const bool closed = accessor->Close();
    DeleteAccessor(accessor);
    return closed ? kOk : kErrFileBad;
}

Result KitFileReadCallback(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead,
                           void*)
{
    if (handle == nullptr)
        return kErrInternal;
    std::uint64_t read = 0;
    if (!AccessorOf(handle)->Read(size, buffer, &read))
        return kErrFileBad;
    if (bytesRead != nullptr)
        *bytesRead = static_cast<unsigned int>(read);
    return read < size ? kErrFileEOF : kOk;
}

Result KitFileSeekCallback(void* handle, unsigned int position, void*)
{
    if (handle == nullptr)
        return kErrInternal;
    return AccessorOf(handle)->Seek(position, kSeekBegin) ? kOk : kErrFileBad;
}
