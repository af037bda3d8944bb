#include "Runtime/Web/FileOperations.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "Runtime/Storage/Files/PathNameUtility.h"

#include <cerrno>
#include <cstring>

namespace
{
void PrintCreateDirectoryFailure(const basic_string& path, int errorNumber)
{
    FileSystemRegistry* registry = FileSystemInstance();
    const basic_string current =
        registry != nullptr ? registry->CurrentDirectory() : basic_string();
    PrintfToConsole("CreateDirectory '%s' failed: %s (current dir: %s)\n", path.c_str(),
                    std::strerror(errorNumber), current.c_str());
}
} // namespace

bool CreateSingleDirectory(const char* path)
{
    FileEntry entry(path);
    return entry.MakeDirectory();
}

bool CreateDirectoryIfMissing(const char* path, bool recursive)
{
    const basic_string absolute = ToAbsolutePath(path);
    FileEntry entry(absolute.c_str());
    if (entry.Exists())
        return entry.IsDirectory();
    if (recursive)
        return CreateDirectoryRecursive(absolute.c_str());
    return entry.MakeDirectory();
}

bool CreateDirectoryRecursive(const char* path)
{
    const basic_string absolute = ToAbsolutePath(path);
    FileEntry entry(absolute.c_str());
    if (entry.Exists())
        return entry.IsDirectory();
    const basic_string parent = PathParent(absolute);
    if (!parent.empty() && !CreateDirectoryRecursive(parent.c_str()))
        return false;
    errno = 0;
    if (entry.MakeDirectory())
        return true;
    const int errorNumber = errno;
    // Another process may have made the same folder meanwhile.
    if (entry.IsExistingDirectory())
        return true;
    PrintCreateDirectoryFailure(absolute, errorNumber);
    return false;
}

bool CreateFileIfMissing(const char* path)
{
    FileEntry entry(path);
    if (entry.Exists())
        return !entry.IsDirectory();
    return entry.CreateFile();
}

bool DeleteIfExists(const char* path, bool recursive)
{
    FileEntry entry(path);
    return entry.Exists() && entry.Delete(recursive);
}

basic_string ToAbsolutePath(const char* path)
{
    return FileSystemAbsolutePath(basic_string(path));
}
