#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Storage/FileSystem/FileAccessorHandler.h"

#include <array>
#include <cstdint>

// Serves the paths of one file system. Path operations that take text read only the path; the
// others take the entry. Operations a handler does not support share the default bodies here.
class FileSystemHandler : public FileAccessorHandler
{
public:
    virtual bool HandlesPath(const char* path) = 0;
    virtual basic_string AbsolutePath(const char* path) = 0;
    virtual bool IsAbsolute(const char* path) = 0;
    virtual void AttachEntry(FileEntry& entry) = 0;
    virtual void DetachEntry(FileEntry& entry) = 0;
    virtual const char* HandlerName() = 0;
    virtual bool ParentDirectory(const char* path, basic_string& parent);
    virtual const char* FileNamePart(const char* path);
    virtual bool IsDirectory(const char* path) = 0;
    virtual bool IsHiddenEntry(const char* path);
    virtual bool IsSymlink(const char* path);
    virtual FileTimestamp LastModified(const char* path);
    // Another party holds the file (or a file below the directory).
    virtual bool IsLocked(FileEntry& entry);
    virtual bool ReservedCheck(FileEntry& entry, std::uint32_t value);
    virtual bool SetEntryFlags(FileEntry& entry, std::uint32_t clearMask, std::uint32_t setMask);
    virtual bool CreateFile(FileEntry& entry);
    virtual bool MakeDirectory(FileEntry& entry) = 0;
    virtual bool Delete(FileEntry& entry, bool recursive) = 0;
    virtual bool DeleteRecursive(FileEntry& entry);
    virtual bool RealPath(const char* path, FileEntry& resolved);
    virtual bool Lock(FileEntry& entry, FileLockKind kind);
    virtual bool CopyFile(FileEntry& from, FileEntry& to);
    virtual bool MoveFile(FileEntry& from, FileEntry& to) = 0;
    virtual std::array<std::uint8_t, 16> ReservedQuery(FileEntry& entry);
    virtual bool ExistsUnlessFlag(FileEntry& entry, std::uint32_t flags) = 0;
    virtual bool EnumerateDirectory(const char* path, dynamic_array<DirectoryEntry>& entries,
                                    bool recursive, void* context, std::uint32_t flags) = 0;
    virtual bool Touch(FileEntry& entry);
    virtual bool Exists(FileEntry& entry) = 0;
    // No handler of this system maps entries: error NotSupported and null.
    virtual void* MapEntryUnsupported(FileEntry& entry);
};
