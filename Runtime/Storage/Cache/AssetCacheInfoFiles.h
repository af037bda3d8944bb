#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>
#include <vector>

class AssetCache;

// The two "__info" files of the asset cache, ASCII text with one value per line.
//
// Cache index (in the cache folder): expiration time, the number 1, the last-use time of the
// least recently used entry (0 without entries). Entry index (in an entry folder): -1, the
// last-use time, the number of file names, then one file name per line.

// Writes the index of the cache into its folder when that folder exists; with refresh the
// expiration time becomes now plus the cache's expiration delay first.
void WriteCacheIndex(AssetCache& cache, bool refresh);
// Line 1 of the cache index of the folder, when the file exists and the line is a number.
void ReadCacheRootInfo(const basic_string& folder, std::uint64_t* expiration);

// The bytes written, 0 when the file could not be written whole.
std::uint32_t WriteEntryInfo(const basic_string& entryFolder,
                             const std::vector<basic_string>& fileNames, std::uint64_t time);
std::uint32_t WriteEntryInfoNow(const basic_string& entryFolder,
                                const std::vector<basic_string>& fileNames);
// False for a missing or invalid file; either output may be null.
bool ReadEntryInfo(const basic_string& entryFolder, std::uint64_t* lastUseTime,
                   std::vector<basic_string>* fileNames);
