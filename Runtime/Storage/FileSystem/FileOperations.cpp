#include "Runtime/Storage/FileSystem/FileOperations.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/FileSystem/FileAccessor.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/FileSystem/FileSystemHandler.h"
#include "Runtime/Storage/Files/PathNameUtility.h"

#include <algorithm>
#include <string>

namespace
{
constexpr std::uint64_t kCopyChunkSize = 65536;
// Deeper trees are refused: a link cycle or a copy into the source itself never ends.
constexpr int kMaxCopyDepth = 256;
constexpr std::uint32_t kLogModePlainError = 1;
constexpr std::uint32_t kLogModeRollbackError = 17;

void LogFileError(std::uint32_t mode, const basic_string& message)
{
    EmitLogEntry(message.c_str(), 0, "", 0, mode, 0, 0, nullptr);
}

void LogCleanupFailure(const FileEntry& from, const FileEntry& to)
{
    LogFileError(kLogModePlainError,
                 FormatString("Unable to cleanup copied data after failed file move operation "
                              "from '%s' to '%s'",
                              from.Path(), to.Path()));
}

void LogRollbackFailure(const FileEntry& from, const FileEntry& to, const char* backup)
{
    LogFileError(kLogModeRollbackError,
                 FormatString("Error while rolling data back after failed file move operation "
                              "from '%s' to '%s'. Backup is located at '%s'",
                              from.Path(), to.Path(), backup));
}

bool SameHandlers(const FileEntry& a, const FileEntry& b)
{
    return a.Handler() == b.Handler() && a.AccessorHandler() == b.AccessorHandler();
}

bool IsDirectoryEntry(const FileEntry& entry)
{
    return entry.Handler() != nullptr && entry.Handler()->IsDirectory(entry.Path());
}

bool DeleteWith(FileEntry& entry, bool recursive)
{
    return entry.Handler() != nullptr && entry.Handler()->Delete(entry, recursive);
}

FileEntry EntryWithExtension(const FileEntry& entry, const char* extension)
{
    return FileEntry(
        PathWithExtension(basic_string(entry.Path()), basic_string(extension)).c_str());
}

bool CopyBytes(FileEntry& from, FileEntry& to)
{
    FileAccessor source;
    FileAccessor destination;
    if (!source.OpenEntry(from, kFileOpenRead, 0) || !destination.OpenEntry(to, kFileOpenWrite, 0))
        return false;
    const std::uint64_t size = source.Size();
    if (size == 0)
        return true;
    const std::uint64_t chunk = std::min(size, kCopyChunkSize);
    void* buffer = VELTA_MALLOC(kMemTempAlloc, chunk);
    std::uint64_t copied = 0;
    bool failed = false;
    while (copied < size && !failed)
    {
        std::uint64_t bytesRead = 0;
        std::uint64_t bytesWritten = 0;
        // A source that ends early (shrunk while copied) would otherwise loop for ever.
        failed = !source.Read(std::min(chunk, size - copied), buffer, &bytesRead) ||
                 bytesRead == 0 || !destination.Write(bytesRead, buffer, &bytesWritten) ||
                 bytesWritten == 0;
        copied += bytesWritten;
    }
    VELTA_FREE(kMemTempAlloc, buffer);
    return !failed && destination.Close();
}

bool CopyTree(FileEntry& from, FileEntry& to, std::uint32_t flags, int depth)
{
    if (from.Handler() == nullptr || to.Handler() == nullptr || depth > kMaxCopyDepth)
        return false;
    if (flags & kFileCopyReplace)
        to.Handler()->Delete(to, true);

    if (IsDirectoryEntry(from))
    {
        dynamic_array<DirectoryEntry> children(kMemTempAlloc);
        from.Handler()->EnumerateDirectory(from.Path(), children, false, nullptr, 0);
        to.Handler()->MakeDirectory(to);
        for (const DirectoryEntry& child : children)
        {
            FileEntry childFrom(child.path);
            const std::string childPath = std::string(to.Path()) + "/" + FileNameOfPath(child.path);
            FileEntry childTo(childPath.c_str());
            if (!CopyTree(childFrom, childTo, kFileCopyReplace, depth + 1))
                return false;
        }
        return true;
    }
    if ((flags & kFileCopyKeepExisting) && to.Exists())
        return true;
    if (SameHandlers(from, to))
        return from.Handler()->CopyFile(from, to);
    return CopyBytes(from, to);
}

bool SourceIsReadable(const FileEntry& from)
{
    FileAccessor probe;
    return probe.OpenEntry(from, kFileOpenRead, 0);
}

bool MovedAsideOrFailed(FileEntry& from, FileEntry& tmp, FileEntry& to)
{
    if (!SameHandlers(from, tmp))
    {
        from.SetError(kFileSystemErrorCrossDevice);
        tmp = from;
        return true;
    }
    if (from.Handler()->MoveFile(from, tmp))
        return true;
    if (from.Error() == kFileSystemErrorCrossDevice || from.Error() == kFileSystemErrorNotSupported)
    {
        tmp = from;
        return true;
    }
    if (!DeleteWith(to, true))
        LogCleanupFailure(from, to);
    return false;
}
} // namespace

bool CopyFileOrDirectory(FileEntry& from, FileEntry& to, std::uint32_t flags)
{
    return CopyTree(from, to, flags, 0);
}

bool CopyThenDelete(FileEntry& from, FileEntry& to, std::uint32_t flags)
{
    // A source that cannot be read fails before anything was copied: the destination is the
    // caller's own file then, not a partial copy, and is left as it is.
    if (!IsDirectoryEntry(from) && !SourceIsReadable(from))
        return false;
    if (!CopyFileOrDirectory(from, to, flags))
    {
        if (!DeleteWith(to, true))
            LogCleanupFailure(from, to);
        return false;
    }
    if (!IsDirectoryEntry(from))
    {
        if (DeleteWith(from, false))
            return true;
        if (!DeleteWith(to, false))
            LogCleanupFailure(from, to);
        return false;
    }

    FileEntry tmp = EntryWithExtension(from, "tmp");
    if (!MovedAsideOrFailed(from, tmp, to))
        return false;
    if (DeleteWith(tmp, true))
        return true;
    from.SetError(tmp.Error());
    if (!CopyFileOrDirectory(to, from, kFileCopyKeepExisting))
        LogRollbackFailure(from, to, to.Path());
    return false;
}

bool MoveFileWithBackup(FileEntry& from, FileEntry& to, std::uint32_t flags)
{
    if (from.Handler() == nullptr)
        return false;
    if (SameHandlers(from, to))
    {
        if (from.Handler()->MoveFile(from, to))
            return true;
        if (from.Error() != kFileSystemErrorCrossDevice &&
            from.Error() != kFileSystemErrorNotSupported)
            return false;
    }
    else
    {
        from.SetError(kFileSystemErrorCrossDevice);
    }

    const bool backupWanted =
        (flags & 3) == kFileCopyBackup && to.Handler() != nullptr && to.Exists();
    FileEntry backup;
    if (backupWanted)
    {
        backup = EntryWithExtension(to, "bak");
        if (!SameHandlers(to, backup))
        {
            to.SetError(kFileSystemErrorCrossDevice);
            return false;
        }
        if (!to.Handler()->MoveFile(to, backup))
            return false;
        backup.Handler()->SetEntryFlags(backup, 11, 3);
    }

    if (CopyThenDelete(from, to, flags))
    {
        if (backupWanted && !DeleteWith(backup, true))
            LogFileError(kLogModePlainError,
                         FormatString("Unable to delete backup after file move operation from "
                                      "'%s' to '%s'.",
                                      from.Path(), to.Path()));
        return true;
    }
    if (!backupWanted)
        return false;

    if (!SameHandlers(backup, to))
        backup.SetError(kFileSystemErrorCrossDevice);
    else if (backup.Handler()->MoveFile(backup, to))
        return false;
    LogRollbackFailure(from, to, backup.Path());
    return false;
}
