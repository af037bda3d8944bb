#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// The total size in bytes of the files under the folder, its subfolders included; 0 when the
// path is not a folder.
std::uint64_t FolderSizeRecursive(const basic_string& path);
