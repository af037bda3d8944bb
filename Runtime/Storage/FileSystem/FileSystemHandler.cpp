#include "Runtime/Storage/FileSystem/FileSystemHandler.h"

#include "Runtime/Storage/FileSystem/FileEntry.h"

namespace
{
bool Unsupported(FileEntry& entry)
{
    entry.SetError(kFileSystemErrorNotSupported);
    return false;
}
} // namespace

bool FileSystemHandler::ParentDirectory(const char*, basic_string&)
{
    return false;
}

const char* FileSystemHandler::FileNamePart(const char*)
{
    return nullptr;
}

bool FileSystemHandler::IsHiddenEntry(const char*)
{
    return false;
}

bool FileSystemHandler::IsSymlink(const char*)
{
    return false;
}

FileTimestamp FileSystemHandler::LastModified(const char*)
{
    return FileTimestamp();
}

bool FileSystemHandler::IsLocked(FileEntry& entry)
{
    return Unsupported(entry);
}

bool FileSystemHandler::ReservedCheck(FileEntry&, std::uint32_t)
{
    return false;
}

bool FileSystemHandler::SetEntryFlags(FileEntry&, std::uint32_t, std::uint32_t)
{
    return false;
}

bool FileSystemHandler::CreateFile(FileEntry&)
{
    return false;
}

bool FileSystemHandler::DeleteRecursive(FileEntry& entry)
{
    Delete(entry, true);
    return true;
}

bool FileSystemHandler::RealPath(const char*, FileEntry& resolved)
{
    return Unsupported(resolved);
}

bool FileSystemHandler::Lock(FileEntry& entry, FileLockKind)
{
    return Unsupported(entry);
}

bool FileSystemHandler::CopyFile(FileEntry& from, FileEntry&)
{
    return Unsupported(from);
}

std::array<std::uint8_t, 16> FileSystemHandler::ReservedQuery(FileEntry&)
{
    return {};
}

bool FileSystemHandler::Touch(FileEntry& entry)
{
    return Unsupported(entry);
}

void* FileSystemHandler::MapEntryUnsupported(FileEntry& entry)
{
    entry.SetError(kFileSystemErrorNotSupported);
    return nullptr;
}
