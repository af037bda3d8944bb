// Loading assets out of a bundle: candidates by class without loading anything, their preload
// closure across the dependency bundles (script records first), then the assets themselves.

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/AssetBundleManager.h"

#include <algorithm>

namespace
{
bool IsLoaded(std::int32_t instanceId)
{
    LockObjectMap();
    const InstanceIdMap* map = GetInstanceIdMap();
    const bool loaded = map != nullptr && map->Find(instanceId) != nullptr;
    UnlockObjectMap();
    return loaded;
}

void SortUnique(dynamic_array<std::int32_t>& ids)
{
    std::sort(ids.begin(), ids.end());
    const auto end = std::unique(ids.begin(), ids.end());
    ids.Resize(static_cast<std::size_t>(end - ids.begin()));
}
} // namespace

void AssetBundle::CollectLoadCandidates(AssetBundleRange range, const TypeRecord* requestedType,
                                        bool firstOnly, dynamic_array<std::int32_t>& outToLoad,
                                        dynamic_array<std::int32_t>& outCandidates) const
{
    const TypeRecord* scriptBehaviour = FindTypeByName("QuenixBehaviour");
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        const std::int32_t id = entry->second.asset.GetInstanceID();
        const TypeRecord* type = GetAssetType(id);
        if (type == nullptr || type->factory == nullptr)
            continue;
        const bool isSubclass = requestedType != nullptr && type->IsDerivedFrom(*requestedType);
        if (type == scriptBehaviour || isSubclass)
        {
            outCandidates.PushBack(id);
            if (!IsLoaded(id))
                AppendPreloadRun(entry->second, outToLoad);
        }
        if (isSubclass && firstOnly)
            break;
    }
    SortUnique(outToLoad);
}

void AssetBundle::LoadObjectsWithDependencies(dynamic_array<std::int32_t> ids, bool scriptsOnly)
{
    AssetBundleManager& manager = GetAssetBundleManager();
    manager.CollectPreloadClosure(this, m_Dependencies, ids, false);
    manager.SortForLoading(ids, scriptsOnly);
    for (std::int32_t id : ids)
        InstanceIdToObject(id);
}

void AssetBundle::LoadAssets(AssetBundleRange range, const TypeRecord* requestedType,
                             std::vector<Object*>& out, bool firstOnly)
{
    dynamic_array<std::int32_t> toLoad(kMemTempAlloc);
    dynamic_array<std::int32_t> candidates(kMemTempAlloc);
    CollectLoadCandidates(range, requestedType, firstOnly, toLoad, candidates);

    LoadObjectsWithDependencies(toLoad, true);
    for (std::int32_t id : candidates)
        InstanceIdToObject(id);
    LoadObjectsWithDependencies(toLoad, false);

    for (std::int32_t id : candidates)
    {
        Object* object = InstanceIdToObject(id);
        if (object != nullptr && requestedType != nullptr && object->IsDerivedFrom(*requestedType))
            out.push_back(object);
    }
}

Object* AssetBundle::LoadNamedAsset(const char* name, const TypeRecord* requestedType)
{
    std::vector<Object*> found;
    LoadAssets(FindContainerRange(name), requestedType, found, true);
    return found.empty() ? nullptr : found.front();
}

void AssetBundle::LoadAssetWithSubAssets(const char* name, const TypeRecord* requestedType,
                                         std::vector<Object*>& out)
{
    const bool whole = name == nullptr || name[0] == '\0';
    LoadAssets(whole ? GetContainerRange() : FindContainerRange(name), requestedType, out, false);
}
