#pragma once

#include "Runtime/Storage/FileSystem/FileSystemHandler.h"

#include <vector>

// Stands in front of several handlers (not owned) and asks them in turn, the most recently
// added first. A handler that opens a file takes the entry over, so the open-file operations
// never reach the chain. The list is built once before other threads use it.
class HandlerChain : public FileSystemHandler
{
public:
    void AddHandler(FileSystemHandler* handler);

    bool Open(FileEntry& entry, FileOpenMode mode, std::uint32_t flags) override;
    bool ReadAt(FileEntry&, std::uint64_t, std::uint64_t, void*, std::uint64_t*) override
    {
        return false;
    }
    bool Read(FileEntry&, std::uint64_t, void*, std::uint64_t*) override { return false; }
    bool WriteAt(FileEntry&, std::uint64_t, std::uint64_t, const void*, std::uint64_t*) override
    {
        return false;
    }
    bool Write(FileEntry&, std::uint64_t, const void*, std::uint64_t*) override { return false; }
    bool Close(FileEntry&) override { return true; }
    bool Seek(FileEntry&, std::int64_t, SeekOrigin) override { return false; }
    std::uint64_t Position(FileEntry&) override { return 0; }
    bool Truncate(FileEntry&, std::uint64_t) override { return false; }
    std::uint64_t Size(FileEntry& entry) override;

    bool HandlesPath(const char* path) override;
    basic_string AbsolutePath(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void AttachEntry(FileEntry& entry) override;
    void DetachEntry(FileEntry&) override {}
    const char* HandlerName() override { return "Chain"; }
    bool ParentDirectory(const char* path, basic_string& parent) override;
    const char* FileNamePart(const char* path) override;
    bool IsDirectory(const char* path) override;
    bool IsHiddenEntry(const char* path) override;
    bool IsSymlink(const char* path) override;
    FileTimestamp LastModified(const char* path) override;
    bool IsLocked(FileEntry& entry) override;
    bool ReservedCheck(FileEntry& entry, std::uint32_t value) override;
    bool SetEntryFlags(FileEntry& entry, std::uint32_t clearMask, std::uint32_t setMask) override;
    bool CreateFile(FileEntry& entry) override;
    bool MakeDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool DeleteRecursive(FileEntry& entry) override { return Delete(entry, true); }
    bool RealPath(const char* path, FileEntry& resolved) override;
    bool Lock(FileEntry& entry, FileLockKind kind) override;
    bool CopyFile(FileEntry& from, FileEntry& to) override;
    bool MoveFile(FileEntry& from, FileEntry& to) override;
    std::array<std::uint8_t, 16> ReservedQuery(FileEntry& entry) override;
    bool ExistsUnlessFlag(FileEntry& entry, std::uint32_t flags) override;
    bool EnumerateDirectory(const char* path, dynamic_array<DirectoryEntry>& entries,
                            bool recursive, void* context, std::uint32_t flags) override;
    bool Touch(FileEntry&) override { return false; }
    bool Exists(FileEntry& entry) override;

    static void* operator new(std::size_t size);
    static void operator delete(void* pointer);

private:
    // The first handler (last added first) for which the call is true.
    template <class Call>
    bool AnyHandler(Call call);
    // The last-added handler that has a file at the path, or null.
    FileSystemHandler* HandlerWithFile(FileEntry& entry);
    FileSystemHandler* HandlerWithFile(const char* path);

    std::vector<FileSystemHandler*> m_Handlers;
};
