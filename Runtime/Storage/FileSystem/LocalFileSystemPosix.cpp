#include "Runtime/Storage/FileSystem/LocalFileSystemPosix.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/FileSystem/FileAccessor.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "Runtime/Storage/Files/PathNameUtility.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
FILE* StreamOf(FileEntry& entry)
{
    return static_cast<FILE*>(entry.Handle());
}

bool SetErrorFromErrno(FileEntry& entry)
{
    entry.SetError(FileSystemErrorFromErrno(errno));
    return entry.Error() == kFileSystemErrorNone;
}

// A positioned read or write must not go ahead at whatever position the stream had when the
// seek fails (an offset past what the stream can address).
bool SeekFromStart(FileEntry& entry, FILE* stream, std::uint64_t offset)
{
    errno = 0;
    if (offset <= static_cast<std::uint64_t>(std::numeric_limits<long>::max()) &&
        std::fseek(stream, static_cast<long>(offset), SEEK_SET) == 0)
        return true;
    entry.SetError(FileSystemErrorFromErrno(errno != 0 ? errno : EINVAL));
    return false;
}

FileTimestamp TimestampFromSeconds(std::uint64_t seconds)
{
    FileTimestamp timestamp;
    timestamp.secondsHigh = static_cast<std::uint16_t>(seconds >> 32);
    timestamp.secondsLow = static_cast<std::uint32_t>(seconds);
    return timestamp;
}
} // namespace

bool LocalFileSystemPosix::Open(FileEntry& entry, FileOpenMode mode, std::uint32_t)
{
    static const char* const kStreamModes[] = {"rb", "wb", "r+b", "ab"};
    FILE* stream = nullptr;
    if (mode <= kFileOpenAppend)
    {
        errno = 0;
        stream = std::fopen(entry.Path(), kStreamModes[mode]);
        // Only a missing file is created: "w+b" empties a file that exists but could not be
        // opened for reading and writing (one that may be written but not read).
        if (stream == nullptr && mode == kFileOpenReadWrite && errno == ENOENT)
            stream = std::fopen(entry.Path(), "w+b");
        if (stream != nullptr && mode == kFileOpenAppend)
            std::fseek(stream, 0, SEEK_END);
    }
    entry.SetHandle(stream);
    entry.SetHandlers(this, this);
    if (stream != nullptr)
        entry.SetError(kFileSystemErrorNone);
    else if (mode > kFileOpenAppend)
        entry.SetError(kFileSystemErrorFailure);
    else
        entry.SetError(FileSystemErrorFromErrno(errno != 0 ? errno : EIO));
    return entry.Error() == kFileSystemErrorNone;
}

bool LocalFileSystemPosix::ReadAt(FileEntry& entry, std::uint64_t offset, std::uint64_t size,
                                  void* buffer, std::uint64_t* bytesRead)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    if (!SeekFromStart(entry, stream, offset))
    {
        if (bytesRead != nullptr)
            *bytesRead = 0;
        return false;
    }
    const std::size_t count = std::fread(buffer, 1, size, stream);
    if (bytesRead != nullptr)
        *bytesRead = count;
    if (std::ferror(stream))
    {
        entry.SetError(FileSystemErrorFromErrno(errno != 0 ? errno : EIO));
        return false;
    }
    entry.SetError(kFileSystemErrorNone);
    return true;
}

bool LocalFileSystemPosix::Read(FileEntry& entry, std::uint64_t size, void* buffer,
                                std::uint64_t* bytesRead)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    const std::size_t count = std::fread(buffer, 1, size, stream);
    if (bytesRead != nullptr)
        *bytesRead = count;
    if (std::ferror(stream))
    {
        entry.SetError(FileSystemErrorFromErrno(errno != 0 ? errno : EIO));
        return false;
    }
    entry.SetError(kFileSystemErrorNone);
    return count > 0;
}

bool LocalFileSystemPosix::WriteAt(FileEntry& entry, std::uint64_t offset, std::uint64_t size,
                                   const void* data, std::uint64_t* bytesWritten)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    if (!SeekFromStart(entry, stream, offset))
    {
        if (bytesWritten != nullptr)
            *bytesWritten = 0;
        return false;
    }
    return Write(entry, size, data, bytesWritten);
}

bool LocalFileSystemPosix::Write(FileEntry& entry, std::uint64_t size, const void* data,
                                 std::uint64_t* bytesWritten)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    const std::size_t count = std::fwrite(data, 1, size, stream);
    if (bytesWritten != nullptr)
        *bytesWritten = count;
    if (std::ferror(stream))
        entry.SetError(FileSystemErrorFromErrno(errno != 0 ? errno : EIO));
    else
        entry.SetError(kFileSystemErrorNone);
    return entry.Error() == kFileSystemErrorNone;
}

bool LocalFileSystemPosix::Close(FileEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return true;
    entry.SetError(kFileSystemErrorNone);
    entry.SetHandle(nullptr);
    if (std::fclose(stream) != 0)
        entry.SetError(FileSystemErrorFromErrno(errno));
    return entry.Error() == kFileSystemErrorNone;
}

bool LocalFileSystemPosix::Seek(FileEntry& entry, std::int64_t offset, SeekOrigin origin)
{
    FILE* stream = StreamOf(entry);
    const int whence = origin == kSeekCurrent ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : SEEK_SET;
    return stream != nullptr && std::fseek(stream, static_cast<long>(offset), whence) == 0;
}

std::uint64_t LocalFileSystemPosix::Position(FileEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return 0;
    const long position = std::ftell(stream);
    return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

bool LocalFileSystemPosix::Truncate(FileEntry& entry, std::uint64_t size)
{
    FILE* stream = StreamOf(entry);
    if (stream != nullptr)
        std::fflush(stream);
    return ::truncate(entry.Path(), static_cast<off_t>(size)) == 0;
}

std::uint64_t LocalFileSystemPosix::Size(FileEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream != nullptr)
        std::fflush(stream);
    struct stat status;
    if (::stat(entry.Path(), &status) != 0)
        return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

basic_string LocalFileSystemPosix::AbsolutePath(const char* path)
{
    if (path == nullptr)
        return basic_string();
    if (IsAbsolute(path))
        return basic_string(path);
    if (path[0] == '~')
        return HomeDirectory() + (path + 1);
    FileSystemRegistry* registry = FileSystemInstance();
    const basic_string current =
        registry != nullptr ? registry->CurrentDirectory() : basic_string();
    return AppendPathName(current, basic_string(path));
}

void LocalFileSystemPosix::AttachEntry(FileEntry& entry)
{
    entry.SetHandlers(this, this);
}

bool LocalFileSystemPosix::ParentDirectory(const char* path, basic_string& parent)
{
    basic_string text(path);
    PathNormalizeSlashesInPlace(text.MutableData());
    const std::size_t slash = FindLastOf(text, "/", basic_string::npos);
    if (slash == basic_string::npos)
        return false;
    parent = basic_string::Substring(text, 0, slash);
    return true;
}

const char* LocalFileSystemPosix::FileNamePart(const char* path)
{
    return FileNameOfPath(path);
}

bool LocalFileSystemPosix::IsDirectory(const char* path)
{
    struct stat status;
    return ::stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool LocalFileSystemPosix::IsSymlink(const char* path)
{
    struct stat status;
    return ::lstat(path, &status) == 0 && S_ISLNK(status.st_mode);
}

FileTimestamp LocalFileSystemPosix::LastModified(const char* path)
{
    struct stat status;
    if (::stat(path, &status) != 0)
        return FileTimestamp();
    return TimestampFromSeconds(static_cast<std::uint64_t>(status.st_mtime));
}

bool LocalFileSystemPosix::IsLocked(FileEntry& entry)
{
    if (IsDirectory(entry.Path()) && Exists(entry))
    {
        dynamic_array<DirectoryEntry> children(kMemTempAlloc);
        EnumerateDirectory(entry.Path(), children, false, nullptr, 0);
        for (const DirectoryEntry& child : children)
        {
            FileEntry childEntry(child.path);
            if (childEntry.IsLocked())
                return true;
        }
        return false;
    }
    if (!Exists(entry))
        return false;
    FILE* stream = std::fopen(entry.Path(), "rb");
    if (stream == nullptr)
        return true;
    const int descriptor = fileno(stream);
    const bool locked = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        ::flock(descriptor, LOCK_UN);
    std::fclose(stream);
    return locked;
}

bool LocalFileSystemPosix::CreateFile(FileEntry& entry)
{
    FILE* stream = std::fopen(entry.Path(), "w");
    if (stream == nullptr)
        return false;
    std::fclose(stream);
    return true;
}

bool LocalFileSystemPosix::MakeDirectory(FileEntry& entry)
{
    return ::mkdir(entry.Path(), 0755) == 0;
}

bool LocalFileSystemPosix::Delete(FileEntry& entry, bool recursive)
{
    const char* path = entry.Path();
    if (IsDirectory(path))
    {
        const bool symlink = IsSymlink(path);
        if (recursive && !symlink)
        {
            dynamic_array<DirectoryEntry> children(kMemTempAlloc);
            EnumerateDirectory(path, children, false, nullptr, 0);
            for (const DirectoryEntry& child : children)
            {
                FileEntry childEntry(child.path);
                if (childEntry.Handler() != nullptr)
                    childEntry.Handler()->Delete(childEntry, true);
            }
        }
        if (!symlink)
            return ::rmdir(path) == 0;
    }
    return ::unlink(path) == 0;
}

bool LocalFileSystemPosix::RealPath(const char* path, FileEntry& resolved)
{
    char buffer[PATH_MAX];
    if (::realpath(path, buffer) == nullptr)
        return false;
    resolved.SetPath(buffer);
    return true;
}

bool LocalFileSystemPosix::Lock(FileEntry& entry, FileLockKind kind)
{
    if (kind == kFileUnlock)
    {
        FILE* stream = StreamOf(entry);
        if (stream == nullptr || ::flock(fileno(stream), LOCK_UN) != 0)
            return false;
        return Close(entry);
    }
    if (kind != kFileLockShared && kind != kFileLockExclusive)
        return false;
    if (StreamOf(entry) == nullptr && !Open(entry, kFileOpenReadWrite, 1))
        return false;
    const int operation = (kind == kFileLockShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    if (::flock(fileno(StreamOf(entry)), operation) == 0)
        return true;
    Close(entry);
    return false;
}

bool LocalFileSystemPosix::CopyFile(FileEntry& from, FileEntry& to)
{
    constexpr std::uint64_t kChunkSize = 65536;
    FileAccessor source;
    FileAccessor destination;
    if (!source.OpenEntry(from, kFileOpenRead, 0) || !destination.OpenEntry(to, kFileOpenWrite, 0))
        return false;
    const std::uint64_t size = source.Size();
    if (size == 0)
        return true;
    const std::uint64_t chunk = size < kChunkSize ? size : kChunkSize;
    void* buffer = VELTA_MALLOC(kMemTempAlloc, chunk);
    std::uint64_t copied = 0;
    bool succeeded = true;
    while (copied != size)
    {
        std::uint64_t bytesRead = 0;
        std::uint64_t bytesWritten = 0;
        if (!source.Read(chunk, buffer, &bytesRead) ||
            !destination.Write(bytesRead, buffer, &bytesWritten))
        {
            succeeded = false;
            break;
        }
        copied += bytesWritten;
    }
    VELTA_FREE(kMemTempAlloc, buffer);
    return succeeded && destination.Close();
}

bool LocalFileSystemPosix::MoveFile(FileEntry& from, FileEntry& to)
{
    const basic_string source = AbsolutePath(from.Path());
    const basic_string destination = AbsolutePath(to.Path());
    errno = 0;
    if (::rename(source.c_str(), destination.c_str()) == 0)
        errno = 0;
    return SetErrorFromErrno(from);
}

bool LocalFileSystemPosix::ExistsUnlessFlag(FileEntry& entry, std::uint32_t flags)
{
    return (flags & 1) == 0 && Exists(entry);
}

bool LocalFileSystemPosix::EnumerateDirectory(const char* path,
                                              dynamic_array<DirectoryEntry>& entries,
                                              bool recursive, void* context, std::uint32_t flags)
{
    DIR* directory = ::opendir(path);
    if (directory == nullptr)
        return false;
    basic_string prefix(path);
    if (prefix.empty() || prefix[prefix.size() - 1] != '/')
        prefix += '/';
    while (const dirent* item = ::readdir(directory))
    {
        const char* name = item->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        DirectoryEntry listed;
        const int length =
            std::snprintf(listed.path, sizeof(listed.path), "%s%s", prefix.c_str(), name);
        // An entry whose path does not fit cannot be named; the listing fails rather than
        // handing out a shortened path that names something else.
        if (length < 0 || length >= static_cast<int>(sizeof(listed.path)))
        {
            ::closedir(directory);
            return false;
        }
        struct stat status;
        if (::stat(listed.path, &status) == 0)
        {
            listed.isDirectory = S_ISDIR(status.st_mode) ? 1 : 0;
            listed.isSymlink = IsSymlink(listed.path) ? 1 : 0;
            listed.modified = TimestampFromSeconds(static_cast<std::uint64_t>(status.st_mtime));
        }
        listed.isHidden = name[0] == '.' ? 1 : 0;
        if (IsSkippedByEnumerationFlags(name, listed, flags))
            continue;
        entries.PushBack(listed);
        if (recursive && listed.isDirectory &&
            !EnumerateDirectory(listed.path, entries, true, context, flags))
        {
            ::closedir(directory);
            return false;
        }
    }
    ::closedir(directory);
    return true;
}

bool LocalFileSystemPosix::Touch(FileEntry& entry)
{
    return ::utimensat(AT_FDCWD, entry.Path(), nullptr, 0) == 0;
}

bool LocalFileSystemPosix::Exists(FileEntry& entry)
{
    return ::access(entry.Path(), F_OK) == 0;
}

bool LocalFileSystemPosix::FreeDiskSpace(const char* path, std::uint64_t* bytes)
{
    struct statvfs status;
    if (::statvfs(path, &status) != 0)
    {
        PrintfToConsole("statvfs failed with errno=%d; path was %s\n", errno, path);
        return false;
    }
    *bytes = static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
    return true;
}

basic_string LocalFileSystemPosix::ApplicationPath()
{
    return m_ApplicationPath;
}

basic_string LocalFileSystemPosix::ApplicationContentsPath()
{
    return PathParent(ApplicationPath());
}

basic_string LocalFileSystemPosix::ManagedFolder()
{
    return AppendPathName(DataFolder(), basic_string("Managed"));
}

basic_string LocalFileSystemPosix::DataFolder()
{
    return AppendPathName(ApplicationContentsPath(), basic_string("Data"));
}

basic_string LocalFileSystemPosix::CachesFolder()
{
    const basic_string folder = AppendPathName(PersistentFolder(), basic_string("Caches"));
    CreateDirectory(folder);
    return folder;
}

basic_string LocalFileSystemPosix::PersistentFolder()
{
    return UserConfigFolder();
}

basic_string LocalFileSystemPosix::UserConfigFolder()
{
    const char* home = std::getenv("HOME");
    if (home == nullptr)
        return basic_string();
    const basic_string folder = AppendPathName(basic_string(home), basic_string(".config/velta3d"));
    if (!IsDirectory(folder.c_str()))
    {
        PrintfToConsole("Creating user config folder: %s\n", folder.c_str());
        ::mkdir(folder.c_str(), 0700);
    }
    return folder;
}

basic_string LocalFileSystemPosix::HomeDirectory()
{
    if (!m_HomeDirectory.empty())
        return m_HomeDirectory;
    const char* home = std::getenv("HOME");
    if (home == nullptr)
    {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home != nullptr)
        m_HomeDirectory = home;
    return m_HomeDirectory;
}
