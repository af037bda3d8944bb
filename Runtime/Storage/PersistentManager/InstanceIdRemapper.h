#pragma once

#include "Runtime/Storage/PersistentManager/ObjectLocation.h"

#include <sparsehash/dense_hash_map>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

struct ObjectLocationHash
{
    std::size_t operator()(const ObjectLocation& location) const
    {
        const auto local = static_cast<std::uint64_t>(location.localIdentifierInFile);
        return static_cast<std::size_t>(
            (local * 0x9E3779B97F4A7C15ull) ^
            (static_cast<std::uint64_t>(location.serializedFileIndex) << 1));
    }
};

// The two-way table between instance ids and file locations. Ids it hands out are even, the
// first one 2, and never reused. While a preallocated range is set for one file, that file's
// ids are computed (range start + 2 x local identifier) and stored in neither map.
class InstanceIdRemapper
{
public:
    // Found: the id's location; otherwise false and {-1, 0}.
    bool InstanceIdToLocation(std::int32_t instanceId, ObjectLocation& location) const;
    // The id of the location, allocated when new; 0 for file -1.
    std::int32_t LocationToInstanceId(const ObjectLocation& location);

    void RemoveInstanceId(std::int32_t instanceId);
    // Forgets every mapping of the file.
    void RemoveFile(std::int32_t serializedFileIndex);
    // The ids of the file's mappings, in location order, whose objects are in the instance-id
    // map.
    void CollectFileIds(std::int32_t serializedFileIndex, std::set<std::int32_t>& out) const;

    // Reserves ids for local identifiers 0..largestLocalIdentifier of the file; returns the
    // range start.
    std::int32_t SetPreallocatedRange(std::int32_t serializedFileIndex,
                                      std::int64_t largestLocalIdentifier);
    // The ids stay allocated, they just no longer translate back to a location.
    void ClearPreallocatedRange();

    std::uint32_t HighestId() const { return m_HighestId; }
    std::size_t MappingCount() const { return m_IdByLocation.size(); }
    // A capacity hint for a load that will meet that many new locations.
    void Reserve(std::size_t count);
    void Clear();

    InstanceIdRemapper();

private:
    // The file's mappings as (local identifier, id), by ascending local identifier.
    std::vector<std::pair<std::int64_t, std::int32_t>>
    FileMappings(std::int32_t serializedFileIndex) const;

    // Open addressing: a load inserts thousands of locations without a node allocation each.
    google::dense_hash_map<ObjectLocation, std::int32_t, ObjectLocationHash> m_IdByLocation;
    google::dense_hash_map<std::int32_t, ObjectLocation> m_LocationById;
    std::uint32_t m_HighestId = 0;
    std::int32_t m_RangeStart = 0;
    std::int32_t m_RangeEnd = 0;
    std::int32_t m_RangeFile = -1;
};
