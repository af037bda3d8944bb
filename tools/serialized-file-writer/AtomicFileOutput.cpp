#include "tools/serialized-file-writer/AtomicFileOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool WriteAll(int descriptor, const void* bytes, std::size_t count)
{
    const char* at = static_cast<const char*>(bytes);
    while (count > 0)
    {
        const ssize_t written = write(descriptor, at, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string Failure(const char* what, const std::string& path)
{
    return std::string(what) + " '" + path + "': " + std::strerror(errno);
}
} // namespace

bool IsSameFile(const char* a, const char* b)
{
    struct stat first;
    struct stat second;
    return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool WriteFileAtomically(const char* path, const void* bytes, std::size_t count, std::string& error)
{
    std::string temporary = std::string(path) + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
    {
        error = Failure("cannot create a temporary file beside", path);
        return false;
    }
    bool written = WriteAll(descriptor, bytes, count) && fsync(descriptor) == 0;
    if (!written)
        error = Failure("cannot write", temporary);
    // mkstemp makes the file readable by its owner only; the output gets the usual mode.
    const mode_t mask = umask(0);
    umask(mask);
    if (written && fchmod(descriptor, 0666 & ~mask) != 0)
    {
        error = Failure("cannot set the mode of", temporary);
        written = false;
    }
    if (close(descriptor) != 0 && written)
    {
        error = Failure("cannot write", temporary);
        written = false;
    }
    if (written && std::rename(temporary.c_str(), path) != 0)
    {
        error = Failure("cannot rename the temporary file to", path);
        written = false;
    }
    if (!written)
        unlink(temporary.c_str());
    return written;
}
