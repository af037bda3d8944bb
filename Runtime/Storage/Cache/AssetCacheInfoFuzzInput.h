#pragma once

#include <cstddef>
#include <cstdint>

// The entry that the asset cache's "__info" fuzz target and its corpus replay share: the bytes
// become the "__info" file of a folder of the memory file system, which is read as a cache
// index and as an entry index (with and without the names). An entry index that reads, written
// again from what was read, must read back the same names and time.
enum class AssetCacheInfoFuzzResult
{
    kEntryRead,
    kEntryRefused,
    kRewriteDiffers,
};

AssetCacheInfoFuzzResult ReadAssetCacheInfoFuzzInput(const std::uint8_t* data, std::size_t size);
