#include "Runtime/Storage/FileSystem/FileSystemTypes.h"

#include <cerrno>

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
