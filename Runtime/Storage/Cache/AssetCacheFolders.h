#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// The folders of the asset cache: the root "VeltaCache" under the user library folder, a
// folder per cache below it and "Temp" for entries being assembled.

// The root; empty when the platform has no library folder.
basic_string CacheFolderPath();
// The root joined with the relative path; with create, the folder is made with its missing
// parents (empty when that fails or there is no root).
basic_string CachePath(const basic_string& relativePath, bool create);
// A new unique folder under the root's "Temp"; empty (with an error) when "Temp" is missing.
basic_string GetCachingTempFolder();
// Refuses an existing destination; false with an error when the move fails.
bool MoveCacheFolder(const basic_string& from, const basic_string& to);
// Deletes the folders under "Temp" that no writer holds locked.
void CleanCachingTempFolder();
// Seconds since 1970.
std::uint64_t CacheTimeNow();
