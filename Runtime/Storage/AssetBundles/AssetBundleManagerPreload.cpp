// Following preload runs across loaded bundles and ordering what they name for loading.

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/AssetBundleManager.h"
#include "Runtime/Storage/PersistentManager.h"

#include <algorithm>
#include <set>

namespace
{
struct PreloadWork
{
    std::int32_t instanceId;
    AssetBundle* bundle;
    const std::vector<ConstantString>* names;
};

struct LoadOrderRecord
{
    std::int32_t instanceId;
    std::int32_t fileIndex;
    std::int64_t localIdentifier;
    std::int32_t scriptFlag;
};

// Ids not seen yet join the visited set; those not loaded are to be expanded.
void Seed(const dynamic_array<std::int32_t>& ids, AssetBundle* bundle,
          const std::vector<ConstantString>* names, std::set<std::int32_t>& visited,
          std::vector<PreloadWork>& work)
{
    for (std::int32_t id : ids)
    {
        if (!visited.insert(id).second)
            continue;
        LockObjectMap();
        const InstanceIdMap* map = GetInstanceIdMap();
        const bool loaded = map != nullptr && map->Find(id) != nullptr;
        UnlockObjectMap();
        if (!loaded)
            work.push_back(PreloadWork{id, bundle, names});
    }
}
} // namespace

AssetBundle* AssetBundleManager::FindPreloadData(std::int32_t instanceId, AssetBundle* bundle,
                                                 const std::vector<ConstantString>& names,
                                                 dynamic_array<std::int32_t>& out, bool lockHeld)
{
    if (!lockHeld)
        m_Lock.ReadLock();
    AssetBundle* found = nullptr;
    if (bundle != nullptr && bundle->GetPreloadData(instanceId, out))
    {
        found = bundle;
    }
    else
    {
        for (const ConstantString& name : names)
        {
            AssetBundle* candidate = FindBundleByName(name.c_str());
            if (candidate != nullptr && candidate->GetPreloadData(instanceId, out))
            {
                found = candidate;
                break;
            }
        }
    }
    if (!lockHeld)
        m_Lock.ReadUnlock();
    return found;
}

void AssetBundleManager::CollectPreloadClosure(AssetBundle* bundle,
                                               const std::vector<ConstantString>& names,
                                               dynamic_array<std::int32_t>& ids, bool lockHeld)
{
    std::set<std::int32_t> visited;
    std::vector<PreloadWork> work;
    Seed(ids, bundle, &names, visited, work);

    // The work records point into the bundles found on the way, so the read side is held for
    // the whole walk: a scene load runs this on the loading thread while the main thread may
    // unload bundles.
    if (!lockHeld)
        m_Lock.ReadLock();
    dynamic_array<std::int32_t> preload(kMemTempAlloc);
    while (!work.empty())
    {
        const PreloadWork item = work.back();
        work.pop_back();
        AssetBundle* found =
            FindPreloadData(item.instanceId, item.bundle, *item.names, preload, true);
        if (found != nullptr)
            Seed(preload, found, &found->GetDependencies(), visited, work);
        preload.Resize(0);
    }
    if (!lockHeld)
        m_Lock.ReadUnlock();

    ids.Resize(0);
    for (std::int32_t id : visited)
        ids.PushBack(id);
}

void AssetBundleManager::SortForLoading(dynamic_array<std::int32_t>& ids, bool scriptsOnly)
{
    const std::vector<std::int32_t> query(ids.begin(), ids.end());
    std::vector<const TypeRecord*> types;
    std::vector<ObjectLocation> locations;
    GetPersistentManager().TypeRecordsForInstanceIds(query, types, &locations);

    const TypeRecord* scriptRecord = FindTypeByName("QuenixScript");
    std::vector<LoadOrderRecord> records;
    records.reserve(query.size());
    for (std::size_t i = 0; i < query.size(); ++i)
    {
        const TypeRecord* type = i < types.size() ? types[i] : nullptr;
        const bool isScript = scriptRecord != nullptr && type == scriptRecord;
        if (scriptsOnly && !isScript)
            continue;
        const ObjectLocation location = i < locations.size() ? locations[i] : ObjectLocation();
        records.push_back(LoadOrderRecord{query[i], location.serializedFileIndex,
                                          location.localIdentifierInFile, isScript ? -1 : 0});
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const LoadOrderRecord& a, const LoadOrderRecord& b)
                     {
                         if (a.scriptFlag != b.scriptFlag)
                             return a.scriptFlag < b.scriptFlag;
                         if (a.fileIndex != b.fileIndex)
                             return a.fileIndex < b.fileIndex;
                         return a.localIdentifier < b.localIdentifier;
                     });

    ids.Resize(0);
    for (const LoadOrderRecord& record : records)
        ids.PushBack(record.instanceId);
}

void AssetBundleManager::CollectPreloadClosureAndSort(AssetBundle* bundle,
                                                      const std::vector<ConstantString>& names,
                                                      dynamic_array<std::int32_t>& ids,
                                                      bool scriptsOnly, bool lockHeld)
{
    CollectPreloadClosure(bundle, names, ids, lockHeld);
    SortForLoading(ids, scriptsOnly);
}
