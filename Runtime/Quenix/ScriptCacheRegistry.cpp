#include "Runtime/Quenix/ScriptCacheRegistry.h"

#include "Runtime/Quenix/QuenixScriptCache.h"

#include <map>
#include <mutex>
#include <vector>

namespace
{
struct Registry
{
    std::mutex mutex;
    std::map<std::uintptr_t, QuenixScriptCache*> caches;
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

void FreeCache(QuenixScriptCache* cache)
{
    delete cache;
}
} // namespace

QuenixScriptCache* FindScriptCache(std::uintptr_t key)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.caches.find(key);
    return found != registry.caches.end() ? found->second : nullptr;
}

void AddScriptCache(QuenixScriptCache* cache)
{
    if (cache == nullptr)
        return;
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (registry.caches.emplace(cache->key, cache).second)
        cache->referenceCount.fetch_add(1, std::memory_order_seq_cst);
}

void ReleaseScriptCache(QuenixScriptCache* cache)
{
    Registry& registry = GetRegistry();
    bool dropped = false;
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto found = registry.caches.find(cache->key);
        if (found != registry.caches.end() && found->second == cache &&
            cache->referenceCount.load(std::memory_order_seq_cst) == 1)
        {
            registry.caches.erase(found);
            dropped = true;
        }
    }
    if (dropped && cache->referenceCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        FreeCache(cache);
}

void ClearScriptCacheRegistry()
{
    std::vector<QuenixScriptCache*> listed;
    {
        Registry& registry = GetRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        for (auto& entry : registry.caches)
            listed.push_back(entry.second);
        registry.caches.clear();
    }
    for (QuenixScriptCache* cache : listed)
        if (cache->referenceCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
            FreeCache(cache);
}

std::size_t ScriptCacheRegistrySize()
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.caches.size();
}
