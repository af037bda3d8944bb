#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Object;
struct TypeRecord;

// One object waiting for its after-load activation. The id is kept so that an object destroyed
// while the queue is worked through is found missing and skipped.
struct ActivationItem
{
    Object* object;
    std::int32_t instanceId;
    const TypeRecord* typeRecord;
};

// The activation bucket of a class, 0..15: managers first, then game objects, transforms,
// textures, shaders, materials, terrain data, other assets, canvases, rigid bodies, 2D
// colliders, other components, animators, sorting groups and last the script components.
int ActivationBucketForType(const TypeRecord& type);

// The objects of one group loaded or created together, filed into sixteen class buckets and
// activated bucket by bucket. The queue does not own the objects.
class ActivationQueue
{
public:
    static constexpr int kBucketCount = 16;
    static constexpr int kGameObjectBucket = 1;
    static constexpr int kScriptBucket = 15;

    explicit ActivationQueue(MemLabelIdentifier label);

    ActivationQueue(const ActivationQueue&) = delete;
    ActivationQueue& operator=(const ActivationQueue&) = delete;

    // A capacity hint for buckets 1 to 15.
    void Reserve(std::size_t count);
    void Add(Object& object);
    // Under the instance-id map's mutex, stamps each object's runtime type index again and
    // enters it into the map, bucket by bucket.
    void RegisterAllInObjectMap();
    // Sorts the bucket by ascending instance id and activates the objects still in the map.
    void ActivateBucketSortedById(int bucket, std::int32_t awakeMode);
    // Every bucket sorted by id, awake mode 3 (objects read from serialized files).
    void ActivateAllSortedById();
    // Buckets in order, items in the order they were added, except that the script bucket is
    // sorted by execution order (ties: larger ids first).
    void ActivateAll(std::int32_t awakeMode);
    void Clear();

    std::size_t Size() const;
    bool IsEmpty() const { return Size() == 0; }
    const dynamic_array<ActivationItem>& Bucket(int bucket) const { return m_Buckets[bucket]; }

protected:
    void ActivateItem(const ActivationItem& item, std::int32_t awakeMode, bool checkConsistency);
    void SortScriptBucketByExecutionOrder();

    dynamic_array<ActivationItem> m_Buckets[kBucketCount];

private:
    static constexpr std::int8_t kUnknownBucket = -1;
    // The bucket of each class met so far, by runtime type index: the rules look classes up
    // by name, once per class and queue.
    int CachedBucketFor(const TypeRecord& type);
    std::vector<std::int8_t> m_BucketOfTypeIndex;
};
