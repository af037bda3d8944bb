#include "Runtime/Web/FileOperations.h"

#include "Runtime/Core/Log/LogAssert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
fs::path AbsolutePath(const char* path)
{
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return error ? fs::path(path) : absolute;
}

bool IsFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

void PrintCreateDirectoryFailure(const fs::path& path, int errorNumber)
{
    std::error_code error;
    const fs::path current = fs::current_path(error);
    PrintfToConsole("CreateDirectory '%s' failed: %s (current dir: %s)\n", path.c_str(),
                    std::strerror(errorNumber), current.c_str());
}
} // namespace

bool CreateSingleDirectory(const char* path)
{
    return ::mkdir(path, 0755) == 0;
}

bool PathExists(const char* path)
{
    return Exists(fs::path(path));
}

bool CreateDirectoryIfMissing(const char* path, bool recursive)
{
    const fs::path absolute = AbsolutePath(path);
    if (Exists(absolute))
        return IsFolder(absolute);
    if (recursive)
        return CreateDirectoryRecursive(absolute.c_str());
    return CreateSingleDirectory(absolute.c_str());
}

bool CreateDirectoryRecursive(const char* path)
{
    fs::path prefix;
    for (const fs::path& component : AbsolutePath(path))
    {
        prefix /= component;
        if (component.empty())
            continue;
        if (Exists(prefix))
        {
            if (!IsFolder(prefix))
                return false;
            continue;
        }
        if (!CreateSingleDirectory(prefix.c_str()))
        {
            const int errorNumber = errno;
            // Another process may have made the same folder meanwhile.
            if (errorNumber == EEXIST && IsFolder(prefix))
                continue;
            PrintCreateDirectoryFailure(prefix, errorNumber);
            return false;
        }
    }
    return IsFolder(prefix);
}

bool CreateFileIfMissing(const char* path)
{
    const fs::path target(path);
    if (Exists(target))
        return !IsFolder(target);
    const int descriptor = ::open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

bool DeleteIfExists(const char* path, bool recursive)
{
    const fs::path target(path);
    if (!Exists(target))
        return false;
    std::error_code error;
    if (recursive)
        fs::remove_all(target, error);
    else
        fs::remove(target, error);
    return !error;
}

basic_string ToAbsolutePath(const char* path)
{
    const fs::path absolute = AbsolutePath(path);
    return basic_string(absolute.c_str(), std::strlen(absolute.c_str()), kMemString);
}
