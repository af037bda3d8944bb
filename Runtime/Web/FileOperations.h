#pragma once

#include "Runtime/Core/Containers/BasicString.h"

// Small folder and file operations on local paths, through the file-system layer (the file
// system registry must exist). Each reports failure by its result only; a failed folder
// creation of CreateDirectoryRecursive also prints a console line.

// The path is made absolute first. When something exists there: true exactly when it is a
// folder. Otherwise the folder is created, with its missing parents when recursive is set.
bool CreateDirectoryIfMissing(const char* path, bool recursive);

// Creates every missing folder of the path, outermost first; true when the folder exists at
// the end, false when a component is a file or cannot be created.
bool CreateDirectoryRecursive(const char* path);

// When something exists there: true exactly when it is not a folder. Otherwise an empty file
// is created.
bool CreateFileIfMissing(const char* path);

// Deletes the file or folder (a folder with its content when recursive); false when nothing
// is there or it cannot be deleted.
bool DeleteIfExists(const char* path, bool recursive);

// The absolute form of the path: relative paths are taken from the file system's current
// folder.
basic_string ToAbsolutePath(const char* path);

// Creates one folder level; true on success.
bool CreateSingleDirectory(const char* path);
