#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// One cached folder as the cache counts it.
struct AssetCacheEntry
{
    basic_string m_Folder;
    std::uint64_t m_Size = 0;
    // The decimal number after the last '@' of the folder's last component, 0 without one.
    std::int32_t m_Number = 0;
    // Seconds since 1970.
    std::uint64_t m_LastUseTime = 0;
};

// Orders entries by last use, oldest first.
struct AssetCacheEntryByTime
{
    bool operator()(const AssetCacheEntry& a, const AssetCacheEntry& b) const
    {
        return a.m_LastUseTime < b.m_LastUseTime;
    }
};
