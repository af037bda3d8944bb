#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/ReadWriteLock.h"
#include "Runtime/Web/ConstantString.h"

#include <sparsehash/dense_hash_map>
#include <sparsehash/dense_hash_set>

#include <cstdint>
#include <utility>
#include <vector>

class AssetBundle;

// An asset request whose objects must survive the collection of unused assets while it runs.
class AssetBundlePendingLoad
{
public:
    virtual ~AssetBundlePendingLoad() = default;
    virtual bool IsDone() const = 0;
    // The ids to load and the ids of the requested assets.
    virtual const dynamic_array<std::int32_t>& IdsToLoad() const = 0;
    virtual const dynamic_array<std::int32_t>& AssetIds() const = 0;
};

// xxHash32 (seed 0x8f37154b) over the key's bytes.
struct SceneKeyHash
{
    std::size_t operator()(const basic_string& key) const;
};

struct SceneKeyEqual
{
    bool operator()(const basic_string& a, const basic_string& b) const;
};

// The process-wide registry of loaded asset bundles: which bundle carries a bundle name (to
// follow an asset's dependencies into other bundles) and which bundle holds a scene, with the
// path of the scene's file in the mounted archive (for scene loading). Bundle loads and unloads
// write it under the write side of its lock; lookups run under the read side.
class AssetBundleManager
{
public:
    AssetBundleManager();
    ~AssetBundleManager();

    AssetBundleManager(const AssetBundleManager&) = delete;
    AssetBundleManager& operator=(const AssetBundleManager&) = delete;

    // An ordinary bundle replaces any bundle registered under its name; a scene path already
    // held by another bundle stays with it (with a warning).
    void RegisterBundle(AssetBundle* bundle);
    // Null does nothing.
    void UnregisterBundle(AssetBundle* bundle);

    // The caller holds the lock (either side).
    AssetBundle* FindBundleByName(const char* name) const;
    // A name without '/' is a scene name; anything else is completed to a scene path
    // ("Assets/" in front, ".velta" behind). The caller holds the read side.
    AssetBundle* FindSceneBundle(const char* sceneName, basic_string& outScenePath) const;
    // The scene's path and the path of its file inside the bundle's mounted archive. Takes the
    // read side itself.
    bool GetSceneArchivePath(const char* sceneName, basic_string& outScenePath,
                             basic_string& outArchivePath);

    // The ids the running asset requests keep alive, ascending.
    void CollectPendingObjectIds(dynamic_array<std::int32_t>& out);
    void AddPendingLoad(const AssetBundlePendingLoad* load);
    void RemovePendingLoad(const AssetBundlePendingLoad* load);

    // Following preload runs across bundles. With lockHeld the caller holds the read side.
    // The closure of the ids over the preload runs of the bundle and its dependencies; every id
    // met comes back, ascending.
    void CollectPreloadClosure(AssetBundle* bundle, const std::vector<ConstantString>& names,
                               dynamic_array<std::int32_t>& ids, bool lockHeld);
    // The bundle (itself, else the first of the named ones) whose container holds the id, with
    // its preload run appended to out; null when none does.
    AssetBundle* FindPreloadData(std::int32_t instanceId, AssetBundle* bundle,
                                 const std::vector<ConstantString>& names,
                                 dynamic_array<std::int32_t>& out, bool lockHeld);
    // Scripts first, then file index, then local identifier; scriptsOnly keeps only scripts.
    void SortForLoading(dynamic_array<std::int32_t>& ids, bool scriptsOnly);
    void CollectPreloadClosureAndSort(AssetBundle* bundle, const std::vector<ConstantString>& names,
                                      dynamic_array<std::int32_t>& ids, bool scriptsOnly,
                                      bool lockHeld);

    ReadWriteLock& GetLock() { return m_Lock; }

private:
    using BundleNameEntry = std::pair<ConstantString, AssetBundle*>;
    using SceneMap =
        google::dense_hash_map<basic_string, AssetBundle*, SceneKeyHash, SceneKeyEqual>;

    std::vector<BundleNameEntry>::iterator LowerBoundByName(const char* name);
    void RegisterScenePath(AssetBundle* bundle, const basic_string& path);

    std::vector<BundleNameEntry> m_BundlesByName;
    google::dense_hash_set<const AssetBundlePendingLoad*> m_PendingOperations;
    SceneMap m_ScenePathToBundle;
    SceneMap m_SceneNameToBundle;
    mutable ReadWriteLock m_Lock;
};

// The manager, created at engine start-up (or on first use) and destroyed at shutdown.
AssetBundleManager& GetAssetBundleManager();

// The folder an archive mounts under, from its first node's path: "CustomAssetBundle..." and
// "CAB..." give the path and "/", "BuildPlayer..." its leaf without extension and "/", anything
// else the empty text.
basic_string ArchiveMountName(const basic_string& firstNodePath);
// "archive:/" + ArchiveMountName.
basic_string ArchiveMountPath(const basic_string& firstNodePath);
// The text begins with the prefix (ASCII case ignored) at a path boundary: the prefix is the
// whole text, is followed by '/', or ends with '/'.
bool StartsWithPath(const char* text, const char* prefix);
