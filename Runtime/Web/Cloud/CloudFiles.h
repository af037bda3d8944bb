#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The local files of the cloud services: the event archive and the stored connect values,
// always on the device's own disk.
namespace VeltaEngine::CloudWebService
{
// Replaces the file's content with the bytes; the file is created, or made, readable and
// writable by its owner only, since what the cloud services store identifies the device.
bool WritePrivateFile(const basic_string& path, const void* data, std::size_t length);
// The whole file when it is a regular file of at most limit bytes; a larger one is refused
// with a warning naming it.
bool ReadBoundedFile(const basic_string& path, std::uint64_t limit, basic_string& contents);
bool CloudPathExists(const basic_string& path);
bool IsCloudFolder(const basic_string& path);
// Removes the path and everything under it; true when nothing is left.
bool RemoveCloudPath(const basic_string& path);
// The names of the folder's entries, sorted.
std::vector<basic_string> ListCloudFolder(const basic_string& path);
} // namespace VeltaEngine::CloudWebService
