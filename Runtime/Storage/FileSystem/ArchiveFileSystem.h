#pragma once

#include "Runtime/Storage/FileSystem/FileSystemHandler.h"
#include "Runtime/Storage/FileSystem/IFile.h"

#include <sparsehash/dense_hash_map>

#include <cstddef>
#include <map>
#include <mutex>
#include <vector>

class ArchiveStorageReader;
struct ArchiveStorageNode;

// An open member of a mounted archive: reads the member's byte range through the archive's
// reader. Holds a reference to the reader and one open of its archive until closed.
class ArchiveReadFile : public IFile
{
public:
    // Takes over one reference to the reader and one open of its archive; the member is the
    // archive's byte range [offset, offset + size).
    ArchiveReadFile(ArchiveStorageReader* reader, std::uint64_t offset, std::uint64_t size);
    ~ArchiveReadFile() override;

    bool IsOpen() override { return m_Reader != nullptr; }
    bool Close() override;
    // An offset at the member's end reads 0 bytes and succeeds; one beyond it fails.
    bool ReadAt(std::uint64_t offset, std::uint64_t size, void* buffer,
                std::uint64_t* bytesRead) override;
    bool Read(std::uint64_t size, void* buffer, std::uint64_t* bytesRead) override;
    bool WriteAt(std::uint64_t, std::uint64_t, const void*, std::uint64_t*) override
    {
        return false;
    }
    bool Write(std::uint64_t, const void*, std::uint64_t*) override { return false; }
    // The member's end is a valid target (a read there gives 0 bytes); beyond it is not.
    bool Seek(std::int64_t offset, SeekOrigin origin) override;
    std::uint64_t Position() override { return m_Position; }
    bool SetLength(std::uint64_t) override { return false; }
    std::uint64_t Length() override { return m_Size; }
    bool Flush() override { return true; }

private:
    ArchiveStorageReader* m_Reader;
    // Copied, so that the file outlives an unmount of its archive.
    std::uint64_t m_Offset;
    std::uint64_t m_Size;
    std::uint64_t m_Position = 0;
};

// Read-only files of mounted archives under a root. Every node of a mounted reader is kept under
// the key mount point + "/" + prefix + node path (the mount point part only when the reader has
// one); root + "/" + key opens it. Mounting takes a reference to the reader; an open file keeps
// its own until closed.
class ArchiveFileSystem : public FileSystemHandler
{
public:
    explicit ArchiveFileSystem(const char* root);
    ~ArchiveFileSystem() override;

    // Opens the archive at the path and mounts its nodes under the prefix (none for null).
    // False when the archive cannot be read or the path is mounted already; the open that
    // reading the header took is closed again, member files reopen the archive on demand.
    bool MountArchive(const char* archivePath, const char* prefix);
    // Removes the archive mounted from the path; false when none was.
    bool UnmountArchive(const char* archivePath);
    // Mounting a reader that is already mounted succeeds and changes nothing.
    bool MountReader(ArchiveStorageReader* reader);
    void UnmountReader(ArchiveStorageReader* reader);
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
    // The parent folder of the path, and whether it is a directory of a mounted archive.
    bool ParentDirectory(const char* path, basic_string& parent) override;
    const char* FileNamePart(const char* path) override { return path; }
    // A directory node, or a folder that holds mounted nodes (a mount point, a prefix folder).
    bool IsDirectory(const char* path) override;
    bool MakeDirectory(FileEntry&) override { return false; }
    bool Delete(FileEntry&, bool) override { return false; }
    bool MoveFile(FileEntry& from, FileEntry& to) override;
    bool ExistsUnlessFlag(FileEntry& entry, std::uint32_t flags) override;
    // Lists the keys below a directory in key order (all levels when recursive), with paths
    // under the root when the path given was absolute. False for a path that is no directory.
    bool EnumerateDirectory(const char* path, dynamic_array<DirectoryEntry>& entries,
                            bool recursive, void* context, std::uint32_t flags) override;
    bool Exists(FileEntry& entry) override;

private:
    struct MountedNode
    {
        ArchiveStorageReader* reader;
        const ArchiveStorageNode* node;
    };
    struct KeyLess
    {
        bool operator()(const basic_string& a, const basic_string& b) const { return a.Less(b); }
    };
    struct PathHash
    {
        std::size_t operator()(const basic_string& path) const;
    };
    struct PathEqual
    {
        bool operator()(const basic_string& a, const basic_string& b) const { return a == b; }
    };
    using NodeMap = std::map<basic_string, MountedNode, KeyLess>;

    // The path after the root (and one '/'), or null when the root does not serve it.
    const char* RelativePath(const char* path) const;
    // Caller holds the lock. The node under the key, or null.
    const MountedNode* FindKey(const basic_string& key) const;
    // Caller holds the lock. A directory node or a folder that holds keys.
    bool IsFolderKey(const basic_string& key) const;
    // The node of the path and a reference to its reader for the caller, or false. Directory
    // nodes have no bytes and are never opened.
    bool FindFileNode(const char* path, ArchiveStorageReader** reader, std::uint64_t* offset,
                      std::uint64_t* size);
    // Caller holds the lock.
    void AddReaderNodes(ArchiveStorageReader* reader);
    void RemoveReader(ArchiveStorageReader* reader);

    basic_string m_Root;
    std::mutex m_Mutex;
    // In mount order; each holds one reference of this handler.
    std::vector<ArchiveStorageReader*> m_Readers;
    // Archives mounted by path, with the reader created for each (that reader's reference is
    // its entry in m_Readers).
    google::dense_hash_map<basic_string, ArchiveStorageReader*, PathHash, PathEqual>
        m_MountedArchives;
    NodeMap m_Nodes;
};
