#include "Runtime/Objects/InstanceIdMap.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace
{
std::size_t RoundUpToPowerOfTwo(std::size_t count)
{
    std::size_t result = InstanceIdMap::kMinimumBucketCount;
    while (result < count)
        result <<= 1;
    return result;
}

// The fewest buckets whose half holds `count` entries.
std::size_t BucketsToHold(std::size_t count)
{
    return RoundUpToPowerOfTwo(count * 2);
}

constexpr std::size_t kHugePageSize = 2u << 20;

// Large tables are looked up at random: backing them with huge pages spares most lookups a
// page-table walk. Only the whole huge pages inside the block are advised.
void AdviseHugePages(void* memory, std::size_t size)
{
    if (size < 2 * kHugePageSize)
        return;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t first = (begin + kHugePageSize - 1) & ~(kHugePageSize - 1);
    const std::uintptr_t last = (begin + size) & ~(kHugePageSize - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}
} // namespace

InstanceIdMap::InstanceIdMap(std::size_t bucketCount) : InstanceIdMap(bucketCount, kMemBaseObject)
{
}

InstanceIdMap::InstanceIdMap(std::size_t bucketCount, MemLabelIdentifier label) : m_Label(label)
{
    AllocateBuckets(RoundUpToPowerOfTwo(bucketCount));
}

InstanceIdMap::~InstanceIdMap()
{
    LabelFree(m_Buckets, m_Label);
}

InstanceIdMap::PreparedBuckets::PreparedBuckets(std::size_t count, MemLabelIdentifier label)
    : m_Buckets(NewEmptyBuckets(BucketsToHold(count), label)), m_BucketCount(BucketsToHold(count)),
      m_Label(label)
{
}

InstanceIdMap::PreparedBuckets::~PreparedBuckets()
{
    Free();
}

InstanceIdMap::PreparedBuckets::PreparedBuckets(PreparedBuckets&& other) noexcept
    : m_Buckets(other.m_Buckets), m_BucketCount(other.m_BucketCount), m_Label(other.m_Label)
{
    other.m_Buckets = nullptr;
    other.m_BucketCount = 0;
}

InstanceIdMap::PreparedBuckets&
InstanceIdMap::PreparedBuckets::operator=(PreparedBuckets&& other) noexcept
{
    if (this != &other)
    {
        Free();
        m_Buckets = other.m_Buckets;
        m_BucketCount = other.m_BucketCount;
        m_Label = other.m_Label;
        other.m_Buckets = nullptr;
        other.m_BucketCount = 0;
    }
    return *this;
}

void InstanceIdMap::PreparedBuckets::Free()
{
    if (m_Buckets != nullptr)
        LabelFree(m_Buckets, m_Label);
    m_Buckets = nullptr;
    m_BucketCount = 0;
}

InstanceIdMap::Bucket* InstanceIdMap::NewEmptyBuckets(std::size_t bucketCount,
                                                      MemLabelIdentifier label)
{
    auto* buckets =
        static_cast<Bucket*>(LabelAllocate(bucketCount * sizeof(Bucket), alignof(Bucket), label,
                                           kAllocateOptionNone, __FILE__, __LINE__));
    AdviseHugePages(buckets, bucketCount * sizeof(Bucket));
    for (std::size_t i = 0; i < bucketCount; ++i)
        buckets[i] = Bucket{kEmptyKey, nullptr};
    return buckets;
}

void InstanceIdMap::AllocateBuckets(std::size_t bucketCount)
{
    TakeBuckets(NewEmptyBuckets(bucketCount, m_Label), bucketCount);
}

void InstanceIdMap::TakeBuckets(Bucket* buckets, std::size_t bucketCount)
{
    m_Buckets = buckets;
    m_BucketCount = bucketCount;
    m_HashShift = 32 - static_cast<unsigned>(std::countr_zero(bucketCount));
    m_LiveCount = 0;
    m_DeletedCount = 0;
}

void InstanceIdMap::Rehash(std::size_t bucketCount, PreparedBuckets* prepared)
{
    Bucket* oldBuckets = m_Buckets;
    const std::size_t oldCount = m_BucketCount;
    if (prepared != nullptr && prepared->m_Buckets != nullptr &&
        prepared->m_BucketCount >= bucketCount && prepared->m_Label == m_Label)
    {
        TakeBuckets(prepared->m_Buckets, prepared->m_BucketCount);
        prepared->m_Buckets = nullptr;
        prepared->m_BucketCount = 0;
    }
    else
        AllocateBuckets(bucketCount);
    for (std::size_t i = 0; i < oldCount; ++i)
    {
        const Bucket& bucket = oldBuckets[i];
        if (bucket.key == kEmptyKey || bucket.key == kDeletedKey)
            continue;
        bool found = false;
        const std::size_t slot = FindSlotForInsert(bucket.key, found);
        m_Buckets[slot] = bucket;
        ++m_LiveCount;
    }
    LabelFree(oldBuckets, m_Label);
}

void InstanceIdMap::GrowOrShrinkBeforeInsert()
{
    if (m_ConsiderShrink)
    {
        m_ConsiderShrink = false;
        const std::size_t smallest = BucketsToHold(m_ReservedCount);
        std::size_t shrunk = m_BucketCount;
        while (shrunk > smallest && m_LiveCount * 5 < shrunk)
            shrunk >>= 1;
        if (shrunk != m_BucketCount)
        {
            Rehash(shrunk);
            return;
        }
    }
    // One more used bucket must stay below half the bucket count.
    if ((m_LiveCount + m_DeletedCount + 1) * 2 <= m_BucketCount)
        return;
    std::size_t grown = m_BucketCount;
    while ((m_LiveCount + 1) * 2 > grown)
        grown <<= 1;
    // When erased buckets made the table full, rehashing at the same size clears them; grow
    // anyway when the live entries alone would fill half of it soon.
    if (grown == m_BucketCount && (m_LiveCount + 1) * 4 > m_BucketCount)
        grown <<= 1;
    Rehash(grown);
}

void InstanceIdMap::Reserve(std::size_t count, PreparedBuckets* prepared)
{
    m_ReservedCount = count;
    const std::size_t entries = std::max(count, m_LiveCount);
    if ((entries + m_DeletedCount) * 2 <= m_BucketCount)
        return;
    Rehash(std::max(BucketsToHold(entries), m_BucketCount), prepared);
}

Object* InstanceIdMap::FindBeyondHome(std::int32_t instanceId, std::size_t home) const
{
    if (instanceId == kEmptyKey || instanceId == kDeletedKey)
        return nullptr;
    const std::size_t mask = m_BucketCount - 1;
    std::size_t index = (home + 1) & mask;
    for (std::size_t step = 2;; ++step)
    {
        const Bucket& bucket = m_Buckets[index];
        if (bucket.key == instanceId)
            return bucket.object;
        if (bucket.key == kEmptyKey)
            return nullptr;
        index = (index + step) & mask;
    }
}

std::size_t InstanceIdMap::FindSlotForInsert(std::int32_t instanceId, bool& found) const
{
    const std::size_t mask = m_BucketCount - 1;
    std::size_t index = HomeBucket(instanceId);
    std::size_t firstDeleted = m_BucketCount;
    for (std::size_t step = 1;; ++step)
    {
        const Bucket& bucket = m_Buckets[index];
        if (bucket.key == instanceId)
        {
            found = true;
            return index;
        }
        if (bucket.key == kEmptyKey)
        {
            found = false;
            return firstDeleted != m_BucketCount ? firstDeleted : index;
        }
        if (bucket.key == kDeletedKey && firstDeleted == m_BucketCount)
            firstDeleted = index;
        index = (index + step) & mask;
    }
}

bool InstanceIdMap::Insert(std::int32_t instanceId, Object* object)
{
    if (instanceId == kEmptyKey || instanceId == kDeletedKey)
        return false;
    bool found = false;
    std::size_t slot = FindSlotForInsert(instanceId, found);
    if (found)
    {
        m_Buckets[slot].object = object;
        return true;
    }
    GrowOrShrinkBeforeInsert();
    slot = FindSlotForInsert(instanceId, found);
    if (m_Buckets[slot].key == kDeletedKey)
        --m_DeletedCount;
    m_Buckets[slot] = Bucket{instanceId, object};
    ++m_LiveCount;
    return true;
}

bool InstanceIdMap::Erase(std::int32_t instanceId)
{
    if (instanceId == kEmptyKey || instanceId == kDeletedKey)
        return false;
    bool found = false;
    const std::size_t slot = FindSlotForInsert(instanceId, found);
    if (!found)
        return false;
    EraseSlot(slot);
    return true;
}

bool InstanceIdMap::EraseIfMapsTo(std::int32_t instanceId, const Object* object)
{
    if (instanceId == kEmptyKey || instanceId == kDeletedKey)
        return false;
    bool found = false;
    const std::size_t slot = FindSlotForInsert(instanceId, found);
    if (!found || m_Buckets[slot].object != object)
        return false;
    EraseSlot(slot);
    return true;
}

void InstanceIdMap::EraseSlot(std::size_t slot)
{
    m_Buckets[slot] = Bucket{kDeletedKey, nullptr};
    --m_LiveCount;
    ++m_DeletedCount;
    m_ConsiderShrink = true;
}

void InstanceIdMap::Clear()
{
    for (std::size_t i = 0; i < m_BucketCount; ++i)
        m_Buckets[i] = Bucket{kEmptyKey, nullptr};
    m_LiveCount = 0;
    m_DeletedCount = 0;
    m_ConsiderShrink = false;
}
