#pragma once

#include <cstdint>

class FileEntry;

// Copy flags of CopyFileOrDirectory and MoveFileWithBackup.
enum FileCopyFlag : std::uint32_t
{
    // The destination is deleted recursively before copying.
    kFileCopyReplace = 1,
    // With bit 0 clear: an existing destination is moved aside to "<path>.bak" during a move
    // and restored when the move fails.
    kFileCopyBackup = 2,
    // An existing destination file stays untouched and counts as copied.
    kFileCopyKeepExisting = 4,
};

// Copies a file or a directory tree, across handlers when needed.
bool CopyFileOrDirectory(FileEntry& from, FileEntry& to, std::uint32_t flags);
// Copies, then removes the source; a failure removes the partial copy.
bool CopyThenDelete(FileEntry& from, FileEntry& to, std::uint32_t flags);
// The engine's move of a file or directory: the handler's own move when both sides share it,
// else a copy and delete, with a backup of a replaced destination that is restored on failure.
bool MoveFileWithBackup(FileEntry& from, FileEntry& to, std::uint32_t flags);
