#pragma once

#include "Runtime/Storage/FileSystem/FileSystemHandler.h"

class ArchiveFileSystem;
class ArchiveStorageReader;

// Owns the prefix "archive:/" for the archives of loaded asset bundles and passes every entry
// under it on to an archive file system. Registered with the file system registry while at
// least one archive is mounted.
class AssetBundleFileSystem : public FileSystemHandler
{
public:
    explicit AssetBundleFileSystem(const char* prefix);
    ~AssetBundleFileSystem() override;

    bool MountArchive(ArchiveStorageReader* reader);
    void UnmountArchive(ArchiveStorageReader* reader);
    bool IsRegistered() const { return m_Registered; }

    // Entries never stay attached here, so the open-file operations do nothing.
    bool Open(FileEntry&, FileOpenMode, std::uint32_t) override { return false; }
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
    bool Close(FileEntry&) override { return false; }
    bool Seek(FileEntry&, std::int64_t, SeekOrigin) override { return false; }
    std::uint64_t Position(FileEntry&) override { return 0; }
    bool Truncate(FileEntry&, std::uint64_t) override { return false; }
    std::uint64_t Size(FileEntry&) override { return 0; }

    bool HandlesPath(const char* path) override;
    basic_string AbsolutePath(const char* path) override;
    bool IsAbsolute(const char* path) override { return HandlesPath(path); }
    // Hands the entry to the archive file system (the default handler before the first mount).
    void AttachEntry(FileEntry& entry) override;
    void DetachEntry(FileEntry&) override {}
    const char* HandlerName() override { return "ArchiveRedirect"; }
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
    bool Exists(FileEntry&) override { return false; }

private:
    void UnregisterWhenUnused();

    basic_string m_Prefix;
    ArchiveFileSystem* m_ArchiveFileSystem = nullptr;
    bool m_Registered = false;
};

// The process-wide instance, created on first use with the prefix "archive:/".
AssetBundleFileSystem* GetAssetBundleFileSystem();
// Destroys the instance (at engine shutdown); a later GetAssetBundleFileSystem makes a new one.
void DestroyAssetBundleFileSystem();
