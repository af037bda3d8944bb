#pragma once

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cstddef>
#include <cstdint>

class Object;

// The map from instance id to live object: open addressing with two reserved keys (-1 marks
// an empty bucket, -2 an erased one), power-of-two bucket counts from 32, probing by 1, 2, 3 ...
// from the id's hash. It grows when used buckets (live and erased) reach half the bucket count
// and shrinks on the first insertion after an erasure once live entries are below a fifth.
class InstanceIdMap
{
public:
    static constexpr std::int32_t kEmptyKey = -1;
    static constexpr std::int32_t kDeletedKey = -2;
    static constexpr std::size_t kMinimumBucketCount = 32;

    // Room for at least `bucketCount` buckets (rounded up to a power of two).
    explicit InstanceIdMap(std::size_t bucketCount = kMinimumBucketCount,
                           MemLabelIdentifier label = kMemBaseObject);
    ~InstanceIdMap();

    InstanceIdMap(const InstanceIdMap&) = delete;
    InstanceIdMap& operator=(const InstanceIdMap&) = delete;

    // Inserts or replaces. The reserved keys are refused (false).
    bool Insert(std::int32_t instanceId, Object* object);
    // True when an entry was erased.
    bool Erase(std::int32_t instanceId);
    // The object of the id, null when absent.
    Object* Find(std::int32_t instanceId) const
    {
        if (instanceId == kEmptyKey || instanceId == kDeletedKey)
            return nullptr;
        const std::size_t mask = m_BucketCount - 1;
        const std::size_t home = HashId(instanceId) & mask;
        // The first two probes are decided without a branch per bucket: most lookups end there,
        // and a predictable branch lets the processor overlap the memory reads of many lookups.
        const Bucket& first = m_Buckets[home];
        const Bucket& second = m_Buckets[(home + 1) & mask];
        Object* found = first.key == instanceId ? first.object : nullptr;
        found = second.key == instanceId ? second.object : found;
        if (found != nullptr || first.key == kEmptyKey ||
            (first.key != instanceId && second.key == kEmptyKey))
            return found;
        if (first.key == instanceId || second.key == instanceId)
            return found;
        std::size_t index = (home + 1 + 2) & mask;
        for (std::size_t step = 3;; ++step)
        {
            const Bucket& bucket = m_Buckets[index];
            if (bucket.key == instanceId)
                return bucket.object;
            if (bucket.key == kEmptyKey)
                return nullptr;
            index = (index + step) & mask;
        }
    }

    std::size_t size() const { return m_LiveCount; }
    bool empty() const { return m_LiveCount == 0; }
    std::size_t BucketCount() const { return m_BucketCount; }
    void Clear();

    // Calls visit(id, object) for every live entry, in bucket order.
    template <class Visitor>
    void ForEach(Visitor&& visit) const
    {
        for (std::size_t i = 0; i < m_BucketCount; ++i)
        {
            const Bucket& bucket = m_Buckets[i];
            if (bucket.key != kEmptyKey && bucket.key != kDeletedKey)
                visit(bucket.key, bucket.object);
        }
    }

private:
    // Packed to 12 bytes: a table of a million objects then stays a quarter smaller, which is
    // what a lookup pays for (one cache miss, mostly).
    struct __attribute__((packed)) Bucket
    {
        std::int32_t key;
        Object* object;
    };

    static std::size_t HashId(std::int32_t instanceId)
    {
        // Ids step by 2, so the low bits alone would leave half the buckets unused; mixing
        // also keeps runs of consecutive ids from forming long clusters that a lookup of a
        // missing id would have to probe through.
        std::uint32_t h = static_cast<std::uint32_t>(instanceId);
        h ^= h >> 16;
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
        return h;
    }

    void AllocateBuckets(std::size_t bucketCount);
    void Rehash(std::size_t bucketCount);
    void GrowOrShrinkBeforeInsert();
    // The bucket holding the id, or the bucket where it would be inserted.
    std::size_t FindSlotForInsert(std::int32_t instanceId, bool& found) const;

    Bucket* m_Buckets = nullptr;
    std::size_t m_BucketCount = 0;
    std::size_t m_LiveCount = 0;
    std::size_t m_DeletedCount = 0;
    bool m_ConsiderShrink = false;
    MemLabelIdentifier m_Label;
};
