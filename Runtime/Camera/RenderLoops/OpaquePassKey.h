#pragma once

#include <cstdint>

struct ForwardPassSortKey;

// The opaque pass order (OpaqueKeyLess) as one string of words compared in turn: sorting
// these compares a few integers where the fields of two passes that share their state would be
// walked one by one down to the entry index.
struct OpaquePassKey
{
    static constexpr int kWordCount = 8;

    std::uint64_t words[kWordCount];
    std::uint32_t recordIndex;

    static OpaquePassKey Of(const ForwardPassSortKey& key, bool sortByDistance);
    // Inline: the sort calls it for every comparison.
    bool operator<(const OpaquePassKey& other) const
    {
        for (int i = 0; i < kWordCount; ++i)
            if (words[i] != other.words[i])
                return words[i] < other.words[i];
        return false;
    }
};
