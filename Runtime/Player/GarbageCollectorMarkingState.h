#pragma once

#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/TypeRecord.h"

#include <sparsehash/dense_hash_map>

#include <atomic>
#include <cstdint>
#include <vector>

// A 32-bit integer mix of six add, exclusive-or and shift steps; instance ids step by 2, which
// a plain identity hash would crowd into half the buckets.
struct InstanceIdHash
{
    std::size_t operator()(std::int32_t id) const
    {
        std::uint32_t a = static_cast<std::uint32_t>(id);
        a = (a + 0x7ed55d16u) + (a << 12);
        a = (a ^ 0xc761c23cu) ^ (a >> 19);
        a = (a + 0x165667b1u) + (a << 5);
        a = (a + 0xd3a2646cu) ^ (a << 9);
        a = (a + 0xfd7046c5u) + (a << 3);
        a = (a ^ 0xb55a4f09u) ^ (a >> 16);
        return a;
    }
};

// The state of one unused-asset collection: one entry per candidate object, an index from
// instance id to entry, the roots still to follow and the mark stack of the traversal. Every
// layer that marks objects in use (components, scenes, modules through the unused-asset
// callbacks) reaches it through UnusedAssetMark, so it is all inline. Lives for one
// collection.
struct GarbageCollectorMarkingState
{
    static constexpr std::uint32_t kTypeIndexMask = (1u << 29) - 1;
    static constexpr std::uint32_t kMarkedBit = 1u << 29;
    static constexpr std::uint32_t kPersistentBit = 1u << 30;
    static constexpr std::uint32_t kDontUnloadBit = 1u << 31;

    struct LiveObject
    {
        Object* object;
        std::uint32_t flags;
    };

    GarbageCollectorMarkingState()
    {
        index.set_empty_key(-1);
        index.set_deleted_key(-2);
    }

    // Sets the marked bit and, unless the entry's exact class holds no references worth
    // following, puts the position on the list.
    void MarkObject(std::int32_t position, std::vector<std::int32_t>& list)
    {
        LiveObject& entry = liveObjects[static_cast<std::size_t>(position)];
        entry.flags |= kMarkedBit;
        if (!IsLeafType(entry.flags & kTypeIndexMask))
            list.push_back(position);
    }

    // Id 0, ids of no candidate and candidates already marked are ignored.
    void MarkInstanceId(std::int32_t instanceId)
    {
        if (instanceId == 0)
            return;
        const auto found = index.find(instanceId);
        if (found == index.end() || IsMarkedAt(found->second))
            return;
        MarkObject(found->second, pending);
    }

    // A candidate known by id alone, for markers that only need the bookkeeping.
    void AddKnown(std::int32_t instanceId)
    {
        index[instanceId] = static_cast<std::int32_t>(liveObjects.size());
        liveObjects.push_back({nullptr, 0});
    }

    bool IsMarked(std::int32_t instanceId) const
    {
        const auto found = index.find(instanceId);
        return found != index.end() && IsMarkedAt(found->second);
    }

    // The candidates known by id from here on. Sized once for twice the candidates, so that no
    // rehash happens during the inserts.
    void BuildIndex()
    {
        index.resize(liveObjects.size() * 2);
        for (std::size_t i = 0; i < liveObjects.size(); ++i)
            index[liveObjects[i].object->GetInstanceID()] = static_cast<std::int32_t>(i);
    }

    std::vector<LiveObject> liveObjects;
    google::dense_hash_map<std::int32_t, std::int32_t, InstanceIdHash> index;
    std::vector<std::int32_t> roots;
    // Markers take the next root by decrementing it; below 0 the roots are used up.
    std::atomic<std::int32_t> rootsLeft{0};
    // The mark stack: marked positions whose references are still to be followed.
    std::vector<std::int32_t> pending;
    bool includeManagedRefs = false;
    // Exact classes whose objects hold no references (textures, meshes, scripts, ...).
    std::vector<const TypeRecord*> leafTypes;

private:
    bool IsMarkedAt(std::int32_t position) const
    {
        return (liveObjects[static_cast<std::size_t>(position)].flags & kMarkedBit) != 0;
    }
    bool IsLeafType(std::uint32_t runtimeTypeIndex) const
    {
        for (const TypeRecord* leaf : leafTypes)
            if (leaf->runtimeTypeIndex == runtimeTypeIndex)
                return true;
        return false;
    }
};

// Marks the id as in use and queues it for its own references, when it is non-zero, a
// candidate of the collection and not marked yet.
inline void UnusedAssetMark(std::int32_t instanceId, GarbageCollectorMarkingState& collector)
{
    collector.MarkInstanceId(instanceId);
}
