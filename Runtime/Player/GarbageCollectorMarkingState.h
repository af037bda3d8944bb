#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

// The state of one unused-asset collection: the instance ids it knows about, which of them
// were found in use, and the ids whose references still have to be followed.
struct GarbageCollectorMarkingState
{
    // false: known, not yet found in use; true: found in use.
    std::unordered_map<std::int32_t, bool> reachable;
    std::vector<std::int32_t> pending;

    void AddKnown(std::int32_t instanceId) { reachable.emplace(instanceId, false); }
    bool IsMarked(std::int32_t instanceId) const
    {
        const auto found = reachable.find(instanceId);
        return found != reachable.end() && found->second;
    }
};

// Marks the id as in use and queues it for its own references, when it is non-zero, known to
// the collection and not marked yet.
inline void UnusedAssetMark(std::int32_t instanceId, GarbageCollectorMarkingState& collector)
{
    if (instanceId == 0)
        return;
    const auto found = collector.reachable.find(instanceId);
    if (found == collector.reachable.end() || found->second)
        return;
    found->second = true;
    collector.pending.push_back(instanceId);
}
