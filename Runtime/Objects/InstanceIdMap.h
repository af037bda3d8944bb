#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"

#include <cstddef>
#include <cstdint>

class Object;

// The map from instance id to live object: open addressing with two reserved keys (-1 marks
// an empty bucket, -2 an erased one), power-of-two bucket counts from 32, probing by 1, 2, 3 ...
// from the id's hash. It grows when used buckets (live and erased) reach half the bucket count
// and shrinks on the first insertion after an erasure once live entries are below a fifth, but
// not below the room reserved.
class InstanceIdMap
{
    struct Bucket;

public:
    static constexpr std::int32_t kEmptyKey = -1;
    static constexpr std::int32_t kDeletedKey = -2;
    static constexpr std::size_t kMinimumBucketCount = 32;

    // Empty buckets allocated and cleared ahead, on any thread, for a later Reserve to rehash
    // into: touching fresh memory is most of what a large rehash costs. Freed when not taken.
    class PreparedBuckets
    {
    public:
        PreparedBuckets() = default;
        // Enough buckets to hold `count` entries.
        PreparedBuckets(std::size_t count, MemLabelIdentifier label);
        ~PreparedBuckets();
        PreparedBuckets(PreparedBuckets&& other) noexcept;
        PreparedBuckets& operator=(PreparedBuckets&& other) noexcept;

        std::size_t BucketCount() const { return m_BucketCount; }

    private:
        friend class InstanceIdMap;
        void Free();

        Bucket* m_Buckets = nullptr;
        std::size_t m_BucketCount = 0;
        MemLabelIdentifier m_Label{};
    };

    // Room for at least `bucketCount` buckets (rounded up to a power of two).
    // Labelled kMemBaseObject.
    explicit InstanceIdMap(std::size_t bucketCount = kMinimumBucketCount);
    InstanceIdMap(std::size_t bucketCount, MemLabelIdentifier label);
    ~InstanceIdMap();

    InstanceIdMap(const InstanceIdMap&) = delete;
    InstanceIdMap& operator=(const InstanceIdMap&) = delete;

    // Inserts or replaces. The reserved keys are refused (false).
    bool Insert(std::int32_t instanceId, Object* object);
    // True when an entry was erased.
    bool Erase(std::int32_t instanceId);
    // Erases the id's entry only when it holds the object, with a single probe; true when it did.
    bool EraseIfMapsTo(std::int32_t instanceId, const Object* object);
    // The object of the id, null when absent.
    Object* Find(std::int32_t instanceId) const
    {
        // Most lookups end at the home bucket; the rest of the probe sequence is out of line,
        // so that a lookup is short enough for the processor to overlap the memory reads of
        // many of them. Empty and erased buckets hold null, so a reserved key finds nothing.
        const std::size_t home = HomeBucket(instanceId);
        const Bucket& bucket = m_Buckets[home];
        if (bucket.key == instanceId)
            return bucket.object;
        if (bucket.key == kEmptyKey)
            return nullptr;
        return FindBeyondHome(instanceId, home);
    }

    // Room for `count` live entries: rehashes now when the table could not hold that many
    // without growing (erased buckets count as used), and no later shrink goes below that room
    // until the reservation is lowered (0 lifts it). Growing beyond it stays possible. The
    // rehash takes the prepared buckets when there are enough of them.
    void Reserve(std::size_t count, PreparedBuckets* prepared = nullptr);
    std::size_t ReservedCount() const { return m_ReservedCount; }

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

    // Multiplicative (Fibonacci) hashing, the top bits of the product: ids handed out in
    // steps of 2 land on buckets spread evenly over the table, so nearly every id sits in its
    // home bucket and a lookup's one branch is predictable; and runs of ids form no clusters
    // that a lookup of a missing id would have to probe through.
    std::size_t HomeBucket(std::int32_t instanceId) const
    {
        return (static_cast<std::uint32_t>(instanceId) * 0x9E3779B9u) >> m_HashShift;
    }

    Object* FindBeyondHome(std::int32_t instanceId, std::size_t home) const;
    static Bucket* NewEmptyBuckets(std::size_t bucketCount, MemLabelIdentifier label);
    void AllocateBuckets(std::size_t bucketCount);
    void TakeBuckets(Bucket* buckets, std::size_t bucketCount);
    void Rehash(std::size_t bucketCount, PreparedBuckets* prepared = nullptr);
    void GrowOrShrinkBeforeInsert();
    // The bucket holding the id, or the bucket where it would be inserted.
    std::size_t FindSlotForInsert(std::int32_t instanceId, bool& found) const;
    void EraseSlot(std::size_t slot);

    Bucket* m_Buckets = nullptr;
    std::size_t m_BucketCount = 0;
    // 32 minus log2 of the bucket count.
    unsigned m_HashShift = 32;
    std::size_t m_LiveCount = 0;
    std::size_t m_DeletedCount = 0;
    std::size_t m_ReservedCount = 0;
    bool m_ConsiderShrink = false;
    MemLabelIdentifier m_Label;
};
