#pragma once

#include "Runtime/Storage/FileSystem/FileSystemTypes.h"

#include <cstdint>

class FileEntry;

// The open-file operations of a handler. Every operation takes the entry first; the handler
// keeps the open file in the entry and writes the entry's error.
class FileAccessorHandler
{
public:
    FileAccessorHandler() = default;
    FileAccessorHandler(const FileAccessorHandler&) = delete;
    FileAccessorHandler& operator=(const FileAccessorHandler&) = delete;
    virtual ~FileAccessorHandler() = default;

    virtual bool Open(FileEntry& entry, FileOpenMode mode, std::uint32_t flags) = 0;
    virtual bool ReadAt(FileEntry& entry, std::uint64_t offset, std::uint64_t size, void* buffer,
                        std::uint64_t* bytesRead) = 0;
    virtual bool Read(FileEntry& entry, std::uint64_t size, void* buffer,
                      std::uint64_t* bytesRead) = 0;
    virtual bool WriteAt(FileEntry& entry, std::uint64_t offset, std::uint64_t size,
                         const void* data, std::uint64_t* bytesWritten) = 0;
    virtual bool Write(FileEntry& entry, std::uint64_t size, const void* data,
                       std::uint64_t* bytesWritten) = 0;
    virtual bool Close(FileEntry& entry) = 0;
    virtual bool Seek(FileEntry& entry, std::int64_t offset, SeekOrigin origin) = 0;
    virtual std::uint64_t Position(FileEntry& entry) = 0;
    virtual bool Truncate(FileEntry& entry, std::uint64_t size) = 0;
    virtual std::uint64_t Size(FileEntry& entry) = 0;
};
