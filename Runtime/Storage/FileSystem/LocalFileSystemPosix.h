#pragma once

#include "Runtime/Storage/FileSystem/LocalFileSystemHandler.h"

// The local file system over buffered stdio streams and POSIX calls. The entry's open file is
// a stdio stream.
class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    bool Open(FileEntry& entry, FileOpenMode mode, std::uint32_t flags) override;
    bool ReadAt(FileEntry& entry, std::uint64_t offset, std::uint64_t size, void* buffer,
                std::uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, std::uint64_t size, void* buffer,
              std::uint64_t* bytesRead) override;
    bool WriteAt(FileEntry& entry, std::uint64_t offset, std::uint64_t size, const void* data,
                 std::uint64_t* bytesWritten) override;
    bool Write(FileEntry& entry, std::uint64_t size, const void* data,
               std::uint64_t* bytesWritten) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, std::int64_t offset, SeekOrigin origin) override;
    std::uint64_t Position(FileEntry& entry) override;
    bool Truncate(FileEntry& entry, std::uint64_t size) override;
    std::uint64_t Size(FileEntry& entry) override;

    bool HandlesPath(const char*) override { return true; }
    // Absolute texts unchanged; "~" is the home directory; others join the current directory.
    basic_string AbsolutePath(const char* path) override;
    bool IsAbsolute(const char* path) override { return path != nullptr && path[0] == '/'; }
    void AttachEntry(FileEntry& entry) override;
    void DetachEntry(FileEntry&) override {}
    const char* HandlerName() override { return "Local"; }
    bool ParentDirectory(const char* path, basic_string& parent) override;
    const char* FileNamePart(const char* path) override;
    bool IsDirectory(const char* path) override;
    bool IsHiddenEntry(const char*) override { return false; }
    bool IsSymlink(const char* path) override;
    FileTimestamp LastModified(const char* path) override;
    bool IsLocked(FileEntry& entry) override;
    bool SetEntryFlags(FileEntry&, std::uint32_t, std::uint32_t) override { return true; }
    bool CreateFile(FileEntry& entry) override;
    bool MakeDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool RealPath(const char* path, FileEntry& resolved) override;
    bool Lock(FileEntry& entry, FileLockKind kind) override;
    bool CopyFile(FileEntry& from, FileEntry& to) override;
    bool MoveFile(FileEntry& from, FileEntry& to) override;
    bool ExistsUnlessFlag(FileEntry& entry, std::uint32_t flags) override;
    bool EnumerateDirectory(const char* path, dynamic_array<DirectoryEntry>& entries,
                            bool recursive, void* context, std::uint32_t flags) override;
    bool Touch(FileEntry& entry) override;
    bool Exists(FileEntry& entry) override;

    // The application's special folders, each a new text. The application path is the text
    // set with SetApplicationPath (empty until then); the contents folder is its parent.
    virtual basic_string ApplicationPath();
    virtual basic_string ApplicationContentsPath();
    // The data folder joined with "Managed".
    virtual basic_string ManagedFolder();
    // The contents folder joined with "Data".
    virtual basic_string DataFolder();
    // The persistent folder joined with "Caches", created when missing.
    virtual basic_string CachesFolder();
    // The user configuration folder.
    virtual basic_string PersistentFolder();
    // HOME joined with ".config/velta3d" (empty without HOME), created (0700) when missing.
    virtual basic_string UserConfigFolder();
    virtual basic_string LastErrorText() { return basic_string(); }
    virtual int ReservedValue() { return 0; }
    virtual bool FreeDiskSpace(const char* path, std::uint64_t* bytes);

    void SetApplicationPath(const char* path) { m_ApplicationPath = path; }

    // HOME, else the user database's home folder; cached once found.
    basic_string HomeDirectory();

private:
    basic_string m_HomeDirectory;
    basic_string m_ApplicationPath;
};
