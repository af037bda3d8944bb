#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

class FileAccessor;
class FileEntry;

// A positioned open file with open retries and advisory locking.
class FileHandle
{
public:
    // Flag of Open: up to five attempts, 0.2 s apart.
    static constexpr std::uint32_t kOpenRetry = 2;

    FileHandle() = default;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }

    // Closes what is open first; false (and closed) when the file does not open.
    bool Open(const basic_string& path, std::uint32_t mode, std::uint32_t flags);
    // False only when closing failed ("Closing file <path>" is logged).
    bool Close();
    // Reads at the offset; the position becomes offset + bytes read. Returns bytes read.
    std::uint64_t ReadAt(std::uint64_t offset, void* destination, std::uint64_t size);
    std::uint64_t Read(void* destination, std::uint64_t size);
    // True when all bytes were written.
    bool Write(const void* data, std::uint64_t size);
    // The handler's non-blocking advisory lock: 1 shared, 2 exclusive, 8 unlock.
    bool Lock(std::uint32_t mode);
    std::uint64_t GetFileLength();
    bool IsOpen() const { return m_Entry != nullptr && m_File != nullptr; }
    std::uint64_t GetPosition() const { return m_Position; }

private:
    bool TryOpen(std::uint32_t mode, std::uint32_t flags);

    FileEntry* m_Entry = nullptr;
    FileAccessor* m_File = nullptr;
    std::uint64_t m_Position = 0;
    basic_string m_Path;
    std::uint32_t m_State = 0;
};
