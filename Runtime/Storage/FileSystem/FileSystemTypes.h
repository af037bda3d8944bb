#pragma once

#include <cstdint>

// The value types of the file-system layer, shared by every handler.

// Written by handler operations into the entry; None after a successful operation.
enum FileSystemError : std::uint32_t
{
    kFileSystemErrorNone = 0,
    kFileSystemErrorNotFound = 1,
    kFileSystemErrorAccessDenied = 9,
    kFileSystemErrorCrossDevice = 10,
    kFileSystemErrorFailure = 14,
    kFileSystemErrorNotSupported = 15,
};

// The mapping of a system error number shared by every handler that reports system errors.
FileSystemError FileSystemErrorFromErrno(int errorNumber);

enum FileOpenMode : std::uint32_t
{
    kFileOpenRead = 0,
    // Create or empty.
    kFileOpenWrite = 1,
    // Open an existing file for reading and writing; create it when missing.
    kFileOpenReadWrite = 2,
    // Create when missing, position at the end.
    kFileOpenAppend = 3,
};

enum SeekOrigin : std::uint32_t
{
    kSeekBegin = 1,
    kSeekCurrent = 2,
    kSeekEnd = 3,
};

enum FileLockKind : std::uint32_t
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileUnlock = 8,
};

// Modification time in seconds since 1 January 1970, split into 16 high and 32 low bits; all
// zero when not available.
struct FileTimestamp
{
    std::uint16_t secondsHigh = 0;
    std::uint16_t fraction = 0;
    std::uint32_t secondsLow = 0;
};

// Entries that EnumerateDirectory leaves out.
enum EnumerationFlag : std::uint32_t
{
    kEnumerateSkipHiddenFiles = 2,
    kEnumerateSkipHiddenDirectories = 4,
    kEnumerateSkipFiles = 8,
    kEnumerateSkipDirectories = 16,
    kEnumerateSkipSpecialNames = 0x20,
    kEnumerateSkipTemporaryFiles = 0x40,
};

inline constexpr int kFileEntryPathCapacity = 1040;

// One element of a directory listing.
struct DirectoryEntry
{
    // The directory path, a slash, the name.
    char path[kFileEntryPathCapacity] = {};
    FileTimestamp modified;
    std::uint8_t isDirectory = 0;
    std::uint8_t isSymlink = 0;
    std::uint8_t isHidden = 0;
};

// The entry with this name is one that the EnumerationFlag bits leave out of a listing.
bool IsSkippedByEnumerationFlags(const char* name, const DirectoryEntry& item, std::uint32_t flags);

// base + offset, or base - offset; false when the result leaves the signed 64-bit range.
inline bool OffsetSeekTarget(std::uint64_t base, std::int64_t offset, bool subtract,
                             std::int64_t* target)
{
    const auto signedBase = static_cast<std::int64_t>(base);
    return subtract ? !__builtin_sub_overflow(signedBase, offset, target)
                    : !__builtin_add_overflow(signedBase, offset, target);
}
