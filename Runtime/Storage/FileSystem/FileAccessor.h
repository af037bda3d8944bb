#pragma once

#include "Runtime/Storage/FileSystem/FileEntry.h"

#include <cstdint>

// An open file through the handlers: an entry and an open flag. The flag is set by the first
// open attempt and decides whether Close and the destructor call the handler's Close.
class FileAccessor
{
public:
    FileAccessor() = default;
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;
    virtual ~FileAccessor();

    bool Open(const char* path, FileOpenMode mode, std::uint32_t flags);
    bool OpenEntry(const FileEntry& entry, FileOpenMode mode, std::uint32_t flags);
    // True when never opened; else the handler's Close.
    bool Close();

    bool Read(std::uint64_t size, void* buffer, std::uint64_t* bytesRead);
    bool Write(std::uint64_t size, const void* data, std::uint64_t* bytesWritten);
    bool ReadAt(std::uint64_t offset, std::uint64_t size, void* buffer, std::uint64_t* bytesRead);
    bool WriteAt(std::uint64_t offset, std::uint64_t size, const void* data,
                 std::uint64_t* bytesWritten);
    bool Seek(std::int64_t offset, SeekOrigin origin);
    std::uint64_t Position();
    bool Truncate(std::uint64_t size);
    std::uint64_t Size();

    FileEntry& Entry() { return m_Entry; }
    bool IsOpen() const { return m_IsOpen; }

private:
    FileEntry m_Entry;
    bool m_IsOpen = false;
};
