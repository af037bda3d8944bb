#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// One item (a cached folder or file) of the download cache's index.
struct CacheIndexEntry
{
    basic_string path;
    std::uint64_t size = 0;
    // The decimal number after the last '@' of the item's own name; 0 without one.
    std::int32_t nameNumber = 0;
    // The item's last use in seconds; 0 when it has no usable record of it.
    std::uint64_t timeStamp = 0;
};

CacheIndexEntry MakeCacheIndexEntry(const basic_string& path, std::uint64_t size,
                                    std::uint64_t timeStamp);
