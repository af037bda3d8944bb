#include "Runtime/Storage/Files/FileUtilities.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/FileSystem/FileAccessor.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/FileSystem/FileSystemHandler.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"

#include <cstring>

namespace
{
FileEntry AbsoluteEntry(const basic_string& path)
{
    return FileEntry(FileSystemAbsolutePath(path).c_str());
}

// Drops prefix and the slashes after it when the text begins with it.
basic_string WithoutPrefix(const char* text, const basic_string& prefix)
{
    if (prefix.empty() || std::strncmp(text, prefix.c_str(), prefix.size()) != 0)
        return basic_string(text);
    const char* rest = text + prefix.size();
    while (*rest == '/')
        ++rest;
    return basic_string(rest);
}
} // namespace

basic_string FileSystemAbsolutePath(const basic_string& path)
{
    FileSystemRegistry* registry = FileSystemInstance();
    return registry != nullptr ? registry->AbsolutePath(path.c_str())
                               : basic_string::CopyConstruct(path);
}

bool FolderExists(const basic_string& path)
{
    return AbsoluteEntry(path).IsExistingDirectory();
}

bool RegularFileExists(const basic_string& path)
{
    FileEntry entry = AbsoluteEntry(path);
    return entry.Exists() && !entry.IsDirectory();
}

bool PathExists(const basic_string& path)
{
    return !path.empty() && AbsoluteEntry(path).Exists();
}

bool PathIsAbsolute(const basic_string& path)
{
    FileSystemRegistry* registry = FileSystemInstance();
    return registry != nullptr && registry->IsAbsolutePath(path.c_str());
}

bool CreateDirectory(const basic_string& path)
{
    FileEntry entry = AbsoluteEntry(path);
    if (entry.Exists())
        return entry.IsDirectory();
    if (entry.MakeDirectory())
        return true;
    FileSystemRegistry* registry = FileSystemInstance();
    const basic_string error = registry != nullptr ? registry->LastErrorText() : basic_string();
    const basic_string current =
        registry != nullptr ? registry->CurrentDirectory() : basic_string();
    PrintfToConsole("CreateDirectory '%s' failed: %s (current dir: %s)\n", path.c_str(),
                    error.c_str(), current.c_str());
    return false;
}

bool DeletePathRecursive(const basic_string& path)
{
    FileSystemRegistry* registry = FileSystemInstance();
    return registry != nullptr && registry->Delete(FileSystemAbsolutePath(path).c_str(), true);
}

std::uint64_t FileSizeAtPath(const basic_string& path)
{
    return AbsoluteEntry(path).Size();
}

bool ChangeFileFlags(const basic_string& path, std::uint32_t mask, std::uint32_t flags)
{
    return AbsoluteEntry(path).SetFlags(mask, flags);
}

bool PathIsLocked(const basic_string& path)
{
    FileEntry entry(path.c_str());
    return entry.IsLocked();
}

bool ReadWholeFileToString(basic_string& contents, const basic_string& path)
{
    FileAccessor file;
    if (!file.Open(FileSystemAbsolutePath(path).c_str(), kFileOpenRead, 0))
        return false;
    const std::uint64_t size = file.Size();
    if (size == ~std::uint64_t(0))
        return false;
    contents.Resize(static_cast<std::size_t>(size));
    std::uint64_t bytesRead = 0;
    const bool read = size == 0 || file.Read(size, contents.MutableData(), &bytesRead);
    file.Close();
    if (!read || bytesRead != size)
    {
        contents.Resize(0);
        return false;
    }
    return true;
}

bool ReadFileRange(const basic_string& path, void* destination, std::uint64_t offset,
                   std::uint64_t size)
{
    FileAccessor file;
    if (!file.Open(path.c_str(), kFileOpenRead, 0))
        return false;
    std::uint64_t bytesRead = 0;
    const bool read = file.ReadAt(offset, size, destination, &bytesRead);
    file.Close();
    return read;
}

bool WriteWholeFile(const void* data, std::uint64_t size, const basic_string& path)
{
    FileAccessor file;
    if (!file.Open(FileSystemAbsolutePath(path).c_str(), kFileOpenWrite, 0))
        return false;
    std::uint64_t bytesWritten = 0;
    const bool written = file.Write(size, data, &bytesWritten);
    return file.Close() && written;
}

bool ListFolder(const basic_string& path, std::set<basic_string>& entries, ListFolderMode mode,
                const basic_string& base)
{
    FileSystemRegistry* registry = FileSystemInstance();
    if (registry == nullptr)
        return false;
    dynamic_array<DirectoryEntry> listed(kMemTempAlloc);
    registry->Enumerate(FileSystemAbsolutePath(path).c_str(), listed, false, 0);
    const basic_string current = registry->CurrentDirectory();
    for (const DirectoryEntry& entry : listed)
    {
        if (mode == kListFolderRelativeToCurrent)
            entries.insert(WithoutPrefix(entry.path, current));
        else if (mode == kListFolderRelativeToBase)
            entries.insert(WithoutPrefix(entry.path, base));
        else
            entries.insert(basic_string(entry.path));
    }
    return true;
}

void SetWorkingFolder(const basic_string& path)
{
    if (FileSystemRegistry* registry = FileSystemInstance())
        registry->SetCurrentDirectory(path.c_str());
}

void ClearWorkingFolder()
{
    SetWorkingFolder(basic_string());
}
