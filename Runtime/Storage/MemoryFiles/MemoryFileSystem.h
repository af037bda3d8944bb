#pragma once

#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Storage/FileSystem/FileSystemHandler.h"
#include "Runtime/Storage/FileSystem/IFileForwarding.h"

#include <map>
#include <string>

struct MemoryFileEntry;
class MemoryFile;

// Whole files kept in memory under a path root (such as "mem:/"). Paths are matched without
// regard to ASCII case. Any thread may use it: the entries are guarded by one recursive mutex;
// reads and writes of an open file go to the file's byte store, which locks itself.
class MemoryFileSystem : public IFileForwarding<FileSystemHandler>
{
public:
    explicit MemoryFileSystem(const char* root);
    ~MemoryFileSystem() override;

    bool Open(FileEntry& entry, FileOpenMode mode, std::uint32_t flags) override;
    bool Close(FileEntry& entry) override;
    // The open file's length, else the stored file's.
    std::uint64_t Size(FileEntry& entry) override;

    bool HandlesPath(const char* path) override;
    basic_string AbsolutePath(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void AttachEntry(FileEntry& entry) override;
    void DetachEntry(FileEntry&) override {}
    const char* HandlerName() override { return "Memory"; }
    bool ParentDirectory(const char* path, basic_string& parent) override;
    const char* FileNamePart(const char* path) override;
    bool IsDirectory(const char* path) override;
    bool IsHiddenEntry(const char* path) override;
    bool IsSymlink(const char*) override { return false; }
    FileTimestamp LastModified(const char* path) override;
    bool IsLocked(FileEntry& entry) override;
    bool ReservedCheck(FileEntry&, std::uint32_t) override { return false; }
    bool SetEntryFlags(FileEntry& entry, std::uint32_t clearMask, std::uint32_t setMask) override;
    bool CreateFile(FileEntry& entry) override;
    bool MakeDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool DeleteRecursive(FileEntry&) override { return false; }
    bool RealPath(const char*, FileEntry&) override { return false; }
    bool Lock(FileEntry& entry, FileLockKind kind) override;
    bool CopyFile(FileEntry& from, FileEntry& to) override;
    bool MoveFile(FileEntry& from, FileEntry& to) override;
    bool ExistsUnlessFlag(FileEntry&, std::uint32_t) override { return false; }
    bool EnumerateDirectory(const char* path, dynamic_array<DirectoryEntry>& entries,
                            bool recursive, void* context, std::uint32_t flags) override;
    bool Touch(FileEntry& entry) override;
    bool Exists(FileEntry& entry) override;

    const char* Root() const { return m_Root.c_str(); }

private:
    using EntryMap = std::map<std::string, MemoryFileEntry*>;

    // The entry's open file; the entries this handler opens hold memory files.
    static MemoryFile* OpenMemoryFile(FileEntry& entry);
    // The relative path after the root, without leading or one trailing '/', in its own case.
    std::string RelativePath(const char* path) const;
    std::string KeyOf(const char* path) const;
    MemoryFileEntry* Find(const char* path);
    // The entry of the path, created (as a directory record) when missing.
    MemoryFileEntry* FindOrCreate(const char* path);
    MemoryFileEntry* OpenEntryFile(const char* path, FileOpenMode mode, MemoryFile** file);
    void DestroyEntry(EntryMap::iterator position);

    std::string m_Root;
    EntryMap m_Entries;
    EngineMutex m_Mutex;
};
