#include "Runtime/Quenix/LazyScriptMethodCache.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/StaticObjectHolder.h"
#include "Runtime/Scripting/ScriptingMethod.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cstring>

namespace
{
constexpr std::uint32_t kHashSeed = 0x8f37154b;
constexpr std::size_t kMinimumBuckets = 32;

std::size_t BucketsFor(std::size_t live)
{
    std::size_t count = kMinimumBuckets;
    while ((live + 1) * 2 > count)
        count *= 2;
    return count;
}
} // namespace

LazyScriptMethodCache::LazyScriptMethodCache() : m_Buckets(kMinimumBuckets) {}

std::uint32_t LazyScriptMethodCache::NameHash(const char* name)
{
    return XXH32(name, std::strlen(name), kHashSeed);
}

std::uint32_t LazyScriptMethodCache::BucketHash(const Key& key)
{
    unsigned char bytes[sizeof(key.scriptClass) + sizeof(key.nameHash)];
    std::memcpy(bytes, &key.scriptClass, sizeof(key.scriptClass));
    std::memcpy(bytes + sizeof(key.scriptClass), &key.nameHash, sizeof(key.nameHash));
    return XXH32(bytes, sizeof(bytes), kHashSeed);
}

// The bucket holding the key, or (for an insert) the first deleted or empty bucket on its path;
// the table is never full, so the walk ends.
std::size_t LazyScriptMethodCache::Probe(const Key& key, bool forInsert) const
{
    const std::size_t mask = m_Buckets.size() - 1;
    std::size_t index = BucketHash(key) & mask;
    std::size_t firstDeleted = m_Buckets.size();
    for (std::size_t k = 1;; ++k)
    {
        const Bucket& bucket = m_Buckets[index];
        if (bucket.state == 0)
            return forInsert && firstDeleted != m_Buckets.size() ? firstDeleted : index;
        if (bucket.state == 2 && firstDeleted == m_Buckets.size())
            firstDeleted = index;
        if (bucket.state == 1 && bucket.key.scriptClass == key.scriptClass && bucket.key.nameHash == key.nameHash)
            return index;
        index = (index + k) & mask;
    }
}

void LazyScriptMethodCache::Rehash(std::size_t bucketCount)
{
    std::vector<Bucket> old(bucketCount);
    old.swap(m_Buckets);
    m_Live = 0;
    m_Deleted = 0;
    for (const Bucket& bucket : old)
        if (bucket.state == 1)
        {
            Bucket& target = m_Buckets[Probe(bucket.key, true)];
            target = bucket;
            ++m_Live;
        }
}

void LazyScriptMethodCache::Insert(const Key& key, const Result& value)
{
    if (m_DeletedSinceCheck && m_Live * 5 < m_Buckets.size() && m_Buckets.size() > kMinimumBuckets)
        Rehash(m_Buckets.size() / 2);
    m_DeletedSinceCheck = false;
    if ((m_Live + m_Deleted + 1) * 2 > m_Buckets.size())
        Rehash(BucketsFor(m_Live));
    Bucket& bucket = m_Buckets[Probe(key, true)];
    if (bucket.state == 2)
        --m_Deleted;
    bucket = Bucket{key, value, 1};
    ++m_Live;
}

LazyScriptMethodCache::Result LazyScriptMethodCache::Find(const ScriptingClass* scriptClass, const char* name)
{
    if (scriptClass == nullptr || name == nullptr)
        return Result();
    const Key key{scriptClass, NameHash(name)};
    const Bucket& found = m_Buckets[Probe(key, false)];
    if (found.state == 1)
        return found.value;
    Result result;
    result.method = FindMethodInHierarchy(scriptClass, name, kScriptingSearchNoStatic);
    Insert(key, result);
    return result;
}

void LazyScriptMethodCache::Clear()
{
    m_Buckets.assign(kMinimumBuckets, Bucket{});
    m_Live = 0;
    m_Deleted = 0;
    m_DeletedSinceCheck = false;
}

namespace
{
StaticObjectHolder<LazyScriptMethodCache>& CacheHolder()
{
    static StaticObjectHolder<LazyScriptMethodCache> holder(
        kMemLazyScriptCache, alignof(LazyScriptMethodCache), "Scripting", "LazyScriptMethodCache",
        kStaticObjectCreateAtRuntimeInit);
    return holder;
}

// Keys are class addresses: whenever the engine drops its caches, a class may be about to go
// and another to take its address, so the cache forgets everything.
void ClearLazyScriptMethodCache()
{
    if (LazyScriptMethodCache* cache = CacheHolder().Get())
        cache->Clear();
}

void RegisterClearCallback(void*)
{
    CallbackArray<>& callbacks = GetGlobalCallbacks().scriptDomainReloaded;
    if (!callbacks.IsRegistered(&ClearLazyScriptMethodCache))
        callbacks.Register(&ClearLazyScriptMethodCache);
}

void UnregisterClearCallback(void*)
{
    GetGlobalCallbacks().scriptDomainReloaded.Unregister(&ClearLazyScriptMethodCache);
}

// The holder's creation and destruction pair and the callback's pair are registered while the
// static initializers run; the callback is in place from then on, so that a cache made on
// demand before the runtime start is emptied too.
[[maybe_unused]] const bool s_HolderRegistered = (CacheHolder(), true);
const StaticInitCleanupRegistrar s_ClearCallbackRegistrar(&RegisterClearCallback, &UnregisterClearCallback);
[[maybe_unused]] const bool s_ClearCallbackRegistered = (RegisterClearCallback(nullptr), true);
} // namespace

LazyScriptMethodCache& GetLazyScriptMethodCache()
{
    return *CacheHolder().EnsureCreated();
}

LazyScriptMethodCache::Result FindScriptMethodCached(const ScriptingClass* scriptClass, const char* name)
{
    return GetLazyScriptMethodCache().Find(scriptClass, name);
}
