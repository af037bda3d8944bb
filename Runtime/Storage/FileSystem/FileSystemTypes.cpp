#include "Runtime/Storage/FileSystem/FileSystemTypes.h"

#include <cerrno>
#include <cstring>
#include <strings.h>

namespace
{
bool EqualsIgnoringCase(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

bool EndsWithIgnoringCase(const char* text, const char* suffix)
{
    const std::size_t length = std::strlen(text);
    const std::size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && EqualsIgnoringCase(text + length - suffixLength, suffix);
}
} // namespace

FileSystemError FileSystemErrorFromErrno(int errorNumber)
{
    switch (errorNumber)
    {
    case 0:
        return kFileSystemErrorNone;
    case ENOENT:
        return kFileSystemErrorNotFound;
    case EPERM:
    case EACCES:
        return kFileSystemErrorAccessDenied;
    case EXDEV:
        return kFileSystemErrorCrossDevice;
    default:
        return kFileSystemErrorFailure;
    }
}

bool IsSkippedByEnumerationFlags(const char* name, const DirectoryEntry& item, std::uint32_t flags)
{
    const bool hidden = item.isHidden != 0;
    const bool directory = item.isDirectory != 0;
    if ((flags & kEnumerateSkipHiddenFiles) && hidden && !directory)
        return true;
    if ((flags & kEnumerateSkipHiddenDirectories) && hidden && directory)
        return true;
    if ((flags & kEnumerateSkipFiles) && !directory && !hidden)
        return true;
    if ((flags & kEnumerateSkipDirectories) && directory && !hidden)
        return true;
    if ((flags & kEnumerateSkipSpecialNames) &&
        (name[0] == '.' || EqualsIgnoringCase(name, "cvs") || EndsWithIgnoringCase(name, "~")))
        return true;
    if ((flags & kEnumerateSkipTemporaryFiles) && !directory && EndsWithIgnoringCase(name, ".tmp"))
        return true;
    return false;
}
