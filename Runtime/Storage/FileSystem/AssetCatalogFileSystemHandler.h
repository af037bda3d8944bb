#pragma once

#include "Runtime/Storage/FileSystem/FileSystemHandler.h"

class MemoryFileData;

// Read-only access to the data assets of the application's asset catalog under a root
// ("res:"): the root, a '/' and an asset name open that asset as a file. This platform has no
// asset catalog, so every lookup finds nothing; LookupDataAsset is where a platform that has
// one answers.
class AssetCatalogFileSystemHandler : public FileSystemHandler
{
public:
    explicit AssetCatalogFileSystemHandler(const char* root);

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
    // End counts back from the end; an unknown origin moves to the start.
    bool Seek(FileEntry& entry, std::int64_t offset, SeekOrigin origin) override;
    std::uint64_t Position(FileEntry& entry) override;
    bool Truncate(FileEntry&, std::uint64_t) override { return false; }
    std::uint64_t Size(FileEntry& entry) override;

    bool HandlesPath(const char* path) override;
    basic_string AbsolutePath(const char* path) override;
    bool IsAbsolute(const char* path) override { return HandlesPath(path); }
    void AttachEntry(FileEntry& entry) override;
    void DetachEntry(FileEntry&) override {}
    const char* HandlerName() override { return "AssetCatalog"; }
    bool IsDirectory(const char*) override { return false; }
    bool MakeDirectory(FileEntry&) override { return false; }
    bool Delete(FileEntry&, bool) override { return false; }
    bool Lock(FileEntry&, FileLockKind) override { return true; }
    bool MoveFile(FileEntry& from, FileEntry& to) override;
    bool ExistsUnlessFlag(FileEntry& entry, std::uint32_t flags) override;
    bool EnumerateDirectory(const char*, dynamic_array<DirectoryEntry>&, bool, void*,
                            std::uint32_t) override
    {
        return false;
    }
    bool Exists(FileEntry& entry) override;

    // The path without the root it begins with and without leading '/'.
    const char* AssetName(const char* path) const;

protected:
    // The named data asset's bytes with one reference for the caller, or null when there is
    // no such asset or it holds no data.
    virtual MemoryFileData* LookupDataAsset(const char* name);

private:
    basic_string m_Root;
};
