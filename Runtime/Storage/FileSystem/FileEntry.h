#pragma once

#include "Runtime/Storage/FileSystem/FileSystemTypes.h"

#include <cstdint>

class FileAccessorHandler;
class FileSystemHandler;

// One request to the file-system layer: a path (at most 1039 characters, backslashes turned
// into slashes; a longer path is cut and gets no handler, so that nothing operates on the
// shortened path), the handler that serves it, the accessor handler of an open file, the open
// file itself and the error of the last operation. Setting the path asks the file system
// registry which handler serves it. An entry belongs to one thread at a time.
class FileEntry
{
public:
    static constexpr int kMaxPathLength = kFileEntryPathCapacity - 1;

    FileEntry() = default;
    explicit FileEntry(const char* path) { FromPath(path); }
    FileEntry(const FileEntry& other) { AdoptHandlers(other); }
    FileEntry& operator=(const FileEntry& other)
    {
        Assign(other);
        return *this;
    }
    ~FileEntry() { Detach(); }

    // Clears everything, then SetPath.
    void FromPath(const char* path);
    // Detaches, copies the path (cut, slashes converted) and attaches the handler of the path.
    void SetPath(const char* path);
    // Copies the other's path and handlers; error and open file are cleared.
    void Assign(const FileEntry& other);
    // Like Assign, without detaching first (for a freshly cleared record).
    void AdoptHandlers(const FileEntry& other);
    void Detach();
    void Clear();
    // Copies the path (cut, slashes converted) without asking the registry for a handler.
    void SetPathText(const char* path) { CopyPath(path, true); }

    bool Exists();
    bool IsDirectory();
    // A directory that exists.
    bool IsExistingDirectory();
    bool CreateFile();
    bool MakeDirectory();
    bool Delete(bool recursive);
    bool SetFlags(std::uint32_t clearMask, std::uint32_t setMask);
    bool IsLocked();
    // The size the accessor handler reports, 0 without one.
    std::uint64_t Size();
    // The handler's lock; on success the accessor (when given) takes over the locked file.
    bool LockInto(FileLockKind kind, class FileAccessor* accessor);

    const char* Path() const { return m_Path; }
    FileSystemHandler* Handler() const { return m_Handler; }
    FileAccessorHandler* AccessorHandler() const { return m_AccessorHandler; }
    void* Handle() const { return m_Handle; }
    FileSystemError Error() const { return m_Error; }

    // For handlers.
    void SetHandlers(FileSystemHandler* handler, FileAccessorHandler* accessorHandler)
    {
        m_Handler = handler;
        m_AccessorHandler = accessorHandler;
    }
    void SetHandle(void* handle) { m_Handle = handle; }
    void SetError(FileSystemError error) { m_Error = error; }

private:
    void CopyPath(const char* path, bool convertBackslashes);

    char m_Path[kFileEntryPathCapacity] = {};
    FileSystemHandler* m_Handler = nullptr;
    FileAccessorHandler* m_AccessorHandler = nullptr;
    void* m_Handle = nullptr;
    FileSystemError m_Error = kFileSystemErrorNone;
};

// The text after the last '/', else after the last '\\', else the whole text.
const char* FileNameOfPath(const char* path);
