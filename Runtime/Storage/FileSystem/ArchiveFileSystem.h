#pragma once

#include "Runtime/Storage/FileSystem/FileSystemHandler.h"

#include <mutex>
#include <vector>

class ArchiveStorageReader;
struct ArchiveStorageNode;

// Read-only files of mounted archives under a root: root + "/" + the reader's mount point (when
// it has one) + "/" + a node's path opens that node. Mounting takes a reference to the reader;
// an open file keeps its own until closed.
class ArchiveFileSystem : public FileSystemHandler
{
public:
    explicit ArchiveFileSystem(const char* root);
    ~ArchiveFileSystem() override;

    // Mounting a reader that is already mounted succeeds and changes nothing.
    bool MountArchive(ArchiveStorageReader* reader);
    void UnmountArchive(ArchiveStorageReader* reader);
    bool HasMountedArchives();

    bool Open(FileEntry& entry, FileOpenMode mode, std::uint32_t flags) override;
    bool ReadAt(FileEntry& entry, std::uint64_t offset, std::uint64_t size, void* buffer,
                std::uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, std::uint64_t size, void* buffer,
              std::uint64_t* bytesRead) override;
    bool WriteAt(FileEntry&, std::uint64_t, std::uint64_t, const void*, std::uint64_t*) override
    {
        return false;
    }
    bool Write(FileEntry&, std::uint64_t, const void*, std::uint64_t*) override { return false; }
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, std::int64_t offset, SeekOrigin origin) override;
    std::uint64_t Position(FileEntry& entry) override;
    bool Truncate(FileEntry&, std::uint64_t) override { return false; }
    std::uint64_t Size(FileEntry& entry) override;

    bool HandlesPath(const char* path) override;
    basic_string AbsolutePath(const char* path) override;
    bool IsAbsolute(const char* path) override { return HandlesPath(path); }
    void AttachEntry(FileEntry& entry) override;
    void DetachEntry(FileEntry&) override {}
    const char* HandlerName() override { return "Archive"; }
    bool IsDirectory(const char*) override { return false; }
    bool MakeDirectory(FileEntry&) override { return false; }
    bool Delete(FileEntry&, bool) override { return false; }
    bool MoveFile(FileEntry& from, FileEntry& to) override;
    bool ExistsUnlessFlag(FileEntry& entry, std::uint32_t flags) override;
    bool EnumerateDirectory(const char*, dynamic_array<DirectoryEntry>&, bool, void*,
                            std::uint32_t) override
    {
        return false;
    }
    bool Exists(FileEntry& entry) override;

private:
    // The node of the path and its reader (retained for the caller), or false.
    bool FindNode(const char* path, ArchiveStorageReader** reader, std::uint64_t* offset,
                  std::uint64_t* size);

    basic_string m_Root;
    std::mutex m_Mutex;
    std::vector<ArchiveStorageReader*> m_Readers;
};
