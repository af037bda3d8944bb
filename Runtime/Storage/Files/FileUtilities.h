#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>
#include <set>

// One-shot file and folder operations through the file-system layer. Paths are made absolute
// with FileSystemAbsolutePath first, except where said.

basic_string FileSystemAbsolutePath(const basic_string& path);
bool FolderExists(const basic_string& path);
// The entry exists and is not a folder.
bool RegularFileExists(const basic_string& path);
// False for the empty string.
bool PathExists(const basic_string& path);
bool PathIsAbsolute(const basic_string& path);
// An existing entry answers whether it is a folder; otherwise the folder is made, and a
// failure is printed to the console.
bool CreateDirectory(const basic_string& path);
bool DeletePathRecursive(const basic_string& path);
std::uint64_t FileSizeAtPath(const basic_string& path);
bool ChangeFileFlags(const basic_string& path, std::uint32_t mask, std::uint32_t flags);
// The path is used as given: true when the file cannot be opened or another party holds a
// lock on it (for a folder, on any file below it).
bool PathIsLocked(const basic_string& path);

// A file that does not open or whose size is unknown leaves the string as it was; a short
// read empties it. False in both cases.
bool ReadWholeFileToString(basic_string& contents, const basic_string& path);
// The path is used as given.
bool ReadFileRange(const basic_string& path, void* destination, std::uint64_t offset,
                   std::uint64_t size);
// Creates or empties the file.
bool WriteWholeFile(const void* data, std::uint64_t size, const basic_string& path);

enum ListFolderMode
{
    // Relative to the current folder.
    kListFolderRelativeToCurrent = 0,
    kListFolderRelativeToBase = 1,
    kListFolderAsListed = 2,
};
bool ListFolder(const basic_string& path, std::set<basic_string>& entries, ListFolderMode mode,
                const basic_string& base);

void SetWorkingFolder(const basic_string& path);
void ClearWorkingFolder();
