#pragma once

#include "Runtime/Storage/FileSystem/FileSystemTypes.h"

#include <cstdint>

// An open file as an object (a memory file, an archive read file) rather than a path request.
class IFile
{
public:
    IFile() = default;
    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;
    virtual ~IFile() = default;

    virtual bool IsOpen() = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(std::uint64_t position, std::uint64_t size, void* buffer,
                        std::uint64_t* bytesRead) = 0;
    virtual bool Read(std::uint64_t size, void* buffer, std::uint64_t* bytesRead) = 0;
    virtual bool WriteAt(std::uint64_t position, std::uint64_t size, const void* data,
                         std::uint64_t* bytesWritten) = 0;
    virtual bool Write(std::uint64_t size, const void* data, std::uint64_t* bytesWritten) = 0;
    virtual bool Seek(std::int64_t offset, SeekOrigin origin) = 0;
    virtual std::uint64_t Position() = 0;
    virtual bool SetLength(std::uint64_t size) = 0;
    virtual std::uint64_t Length() = 0;
    virtual bool Flush() = 0;
};
