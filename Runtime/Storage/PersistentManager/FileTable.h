#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// A file's table of file ids: pairs sorted by their first member, one pair per key.
using FileTable = std::vector<std::pair<std::int32_t, std::int32_t>>;

inline FileTable::const_iterator FindInFileTable(const FileTable& table, std::int32_t key)
{
    const auto found =
        std::lower_bound(table.begin(), table.end(), key,
                         [](const auto& pair, std::int32_t k) { return pair.first < k; });
    return found != table.end() && found->first == key ? found : table.end();
}

// Sets the value of the key, inserting the pair in order when the key is new.
inline void AssignInFileTable(FileTable& table, std::int32_t key, std::int32_t value)
{
    const auto at =
        std::lower_bound(table.begin(), table.end(), key,
                         [](const auto& pair, std::int32_t k) { return pair.first < k; });
    if (at != table.end() && at->first == key)
        at->second = value;
    else
        table.insert(at, std::make_pair(key, value));
}

inline std::int32_t NextLocalFileId(const FileTable& localToGlobal)
{
    return localToGlobal.empty() || localToGlobal.back().first < 1 ? 1
                                                                   : localToGlobal.back().first + 1;
}
