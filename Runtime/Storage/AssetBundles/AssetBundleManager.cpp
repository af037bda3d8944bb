#include "Runtime/Storage/AssetBundles/AssetBundleManager.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/StaticObjectHolder.h"
#include "Runtime/Core/Utilities/StringComparison.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/Files/PathNameUtility.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace
{
constexpr std::uint32_t kSceneKeySeed = 0x8f37154b;
// Characters that no path holds, in this order: the deleted key of the scene maps.
constexpr char kDeletedSceneKey[] = "/\\?%*:|\"<>";
constexpr char kArchiveRoot[] = "archive:/";
constexpr char kScenePathPrefix[] = "Assets/";
constexpr char kSceneExtension[] = ".velta";

StaticObjectHolder<AssetBundleManager> s_AssetBundleManager(kMemManager,
                                                            alignof(AssetBundleManager),
                                                            "AssetBundle", "AssetBundleManager",
                                                            kStaticObjectCreateAtRuntimeInit, 1);

basic_string SceneShortName(const basic_string& path)
{
    return PathWithoutExtension(PathLeaf(path));
}

bool EqualsIgnoringAsciiCase(const basic_string& a, const basic_string& b)
{
    return a.size() == b.size() && CompareCaseInsensitiveN(a.c_str(), b.c_str(), a.size()) == 0;
}

// "Assets/" in front unless it starts there, ".velta" behind unless it ends so.
basic_string CompleteScenePath(const char* name)
{
    basic_string path;
    if (!StartsWithPath(name, kScenePathPrefix))
        path = kScenePathPrefix;
    path += name;
    const std::size_t extensionLength = sizeof(kSceneExtension) - 1;
    if (!EndsWithCaseInsensitive(path.c_str(), path.size(), kSceneExtension, extensionLength))
        path += kSceneExtension;
    return path;
}

void EraseIfHeldBy(
    google::dense_hash_map<basic_string, AssetBundle*, SceneKeyHash, SceneKeyEqual>& map,
    const basic_string& key, const AssetBundle* bundle)
{
    const auto found = map.find(key);
    if (found != map.end() && found->second == bundle)
        map.erase(found);
}
} // namespace

std::size_t SceneKeyHash::operator()(const basic_string& key) const
{
    return XXH32(key.c_str(), key.size(), kSceneKeySeed);
}

bool SceneKeyEqual::operator()(const basic_string& a, const basic_string& b) const
{
    return a.size() == b.size() && std::memcmp(a.c_str(), b.c_str(), a.size()) == 0;
}

AssetBundleManager::AssetBundleManager()
{
    m_PendingOperations.set_empty_key(nullptr);
    m_PendingOperations.set_deleted_key(reinterpret_cast<const AssetBundlePendingLoad*>(1));
    for (SceneMap* map : {&m_ScenePathToBundle, &m_SceneNameToBundle})
    {
        map->set_empty_key(basic_string(""));
        map->set_deleted_key(basic_string(kDeletedSceneKey));
    }
}

AssetBundleManager::~AssetBundleManager() = default;

std::vector<AssetBundleManager::BundleNameEntry>::iterator
AssetBundleManager::LowerBoundByName(const char* name)
{
    return std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name,
                            [](const BundleNameEntry& entry, const char* key)
                            { return std::strcmp(entry.first.c_str(), key) < 0; });
}

void AssetBundleManager::RegisterBundle(AssetBundle* bundle)
{
    if (bundle == nullptr)
        return;
    std::vector<basic_string> scenePaths;
    bundle->GetScenePaths(scenePaths);

    WriteLockScope scope(m_Lock);
    if (!bundle->IsStreamedSceneAssetBundle())
    {
        const char* name = bundle->GetAssetBundleName().c_str();
        auto position = LowerBoundByName(name);
        if (position != m_BundlesByName.end() && std::strcmp(position->first.c_str(), name) == 0)
            position->second = bundle;
        else
            m_BundlesByName.insert(position, BundleNameEntry(bundle->GetAssetBundleName(), bundle));
    }
    for (const basic_string& path : scenePaths)
        RegisterScenePath(bundle, path);
}

void AssetBundleManager::RegisterScenePath(AssetBundle* bundle, const basic_string& path)
{
    // The two reserved keys of the maps cannot be stored; no scene has such a path.
    if (path.empty() || path.Equals(kDeletedSceneKey))
        return;
    const auto inserted = m_ScenePathToBundle.insert(SceneMap::value_type(path, bundle));
    if (!inserted.second)
    {
        const AssetBundle* holder = inserted.first->second;
        const basic_string message =
            FormatString("Scene '%s' from AssetBundle '%s' is already registered with another "
                         "AssetBundle '%s'.",
                         path.c_str(), bundle->GetName(), holder->GetName());
        EmitLogEntry(message.c_str(), 0, "", 0, kLogFlagWarning, 0, 0, nullptr);
        return;
    }
    const basic_string shortName = SceneShortName(path);
    if (!shortName.empty() && !shortName.Equals(kDeletedSceneKey))
        m_SceneNameToBundle.insert(SceneMap::value_type(shortName, bundle));
}

void AssetBundleManager::UnregisterBundle(AssetBundle* bundle)
{
    if (bundle == nullptr)
        return;
    std::vector<basic_string> scenePaths;
    bundle->GetScenePaths(scenePaths);

    WriteLockScope scope(m_Lock);
    if (!bundle->IsStreamedSceneAssetBundle())
    {
        const char* name = bundle->GetAssetBundleName().c_str();
        auto position = LowerBoundByName(name);
        if (position != m_BundlesByName.end() && std::strcmp(position->first.c_str(), name) == 0)
            m_BundlesByName.erase(position);
    }
    for (const basic_string& path : scenePaths)
    {
        if (path.empty() || path.Equals(kDeletedSceneKey))
            continue;
        EraseIfHeldBy(m_ScenePathToBundle, path, bundle);
        const basic_string shortName = SceneShortName(path);
        if (!shortName.empty() && !shortName.Equals(kDeletedSceneKey))
            EraseIfHeldBy(m_SceneNameToBundle, shortName, bundle);
    }
}

AssetBundle* AssetBundleManager::FindBundleByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto& self = const_cast<AssetBundleManager&>(*this);
    const auto position = self.LowerBoundByName(name);
    if (position != self.m_BundlesByName.end() && std::strcmp(position->first.c_str(), name) == 0)
        return position->second;
    return nullptr;
}

AssetBundle* AssetBundleManager::FindSceneBundle(const char* sceneName,
                                                 basic_string& outScenePath) const
{
    if (sceneName == nullptr)
        return nullptr;
    if (std::strchr(sceneName, '/') == nullptr)
    {
        const basic_string name(sceneName);
        const auto found = m_SceneNameToBundle.find(name);
        if (found == m_SceneNameToBundle.end())
            return nullptr;
        AssetBundle* bundle = found->second;
        const AssetBundleRange all = bundle->GetContainerRange();
        for (auto entry = all.first; entry != all.second; ++entry)
        {
            if (EqualsIgnoringAsciiCase(SceneShortName(entry->first), name))
            {
                outScenePath = entry->first;
                break;
            }
        }
        return bundle;
    }
    const basic_string path = CompleteScenePath(sceneName);
    const auto found = m_ScenePathToBundle.find(path);
    if (found == m_ScenePathToBundle.end())
        return nullptr;
    outScenePath = found->first;
    return found->second;
}

bool AssetBundleManager::GetSceneArchivePath(const char* sceneName, basic_string& outScenePath,
                                             basic_string& outArchivePath)
{
    basic_string firstNodePath;
    {
        ReadLockScope scope(m_Lock);
        const AssetBundle* bundle = FindSceneBundle(sceneName, outScenePath);
        if (bundle == nullptr)
            return false;
        const ArchiveStorageReader* reader = bundle->GetArchiveReader();
        if (reader == nullptr || !reader->IsDirectoryLoaded() || reader->GetNodes().empty())
            return false;
        firstNodePath = reader->GetNodes()[0].m_Path;
    }
    const basic_string leaf = basic_string::CStringConcat(
        "BuildPlayer-", PathWithoutExtension(PathLeaf(basic_string(sceneName))));
    outArchivePath = AppendPathName(ArchiveMountPath(firstNodePath), leaf);
    return true;
}

void AssetBundleManager::AddPendingLoad(const AssetBundlePendingLoad* load)
{
    if (load == nullptr)
        return;
    WriteLockScope scope(m_Lock);
    m_PendingOperations.insert(load);
}

void AssetBundleManager::RemovePendingLoad(const AssetBundlePendingLoad* load)
{
    WriteLockScope scope(m_Lock);
    m_PendingOperations.erase(load);
}

void AssetBundleManager::CollectPendingObjectIds(dynamic_array<std::int32_t>& out)
{
    std::set<std::int32_t> ids;
    {
        ReadLockScope scope(m_Lock);
        for (const AssetBundlePendingLoad* load : m_PendingOperations)
        {
            if (!load->IsDone())
                continue;
            ids.insert(load->IdsToLoad().begin(), load->IdsToLoad().end());
            ids.insert(load->AssetIds().begin(), load->AssetIds().end());
        }
    }
    for (std::int32_t id : ids)
        out.PushBack(id);
}

AssetBundleManager& GetAssetBundleManager()
{
    return *s_AssetBundleManager.EnsureCreated();
}

basic_string ArchiveMountName(const basic_string& firstNodePath)
{
    const char* path = firstNodePath.c_str();
    if (BeginsWith(path, "CustomAssetBundle") || BeginsWith(path, "CAB"))
        return basic_string::ConcatCString(firstNodePath, "/");
    if (BeginsWith(path, "BuildPlayer"))
        return basic_string::ConcatCString(PathWithoutExtension(PathLeaf(firstNodePath)), "/");
    return basic_string();
}

basic_string ArchiveMountPath(const basic_string& firstNodePath)
{
    return basic_string::CStringConcat(kArchiveRoot, ArchiveMountName(firstNodePath));
}

bool StartsWithPath(const char* text, const char* prefix)
{
    const std::size_t textLength = std::strlen(text);
    const std::size_t prefixLength = std::strlen(prefix);
    if (prefixLength > textLength)
        return false;
    if (prefixLength == 0)
        return true;
    if (CompareCaseInsensitiveN(text, prefix, prefixLength) != 0)
        return false;
    return prefixLength == textLength || text[prefixLength] == '/' ||
           prefix[prefixLength - 1] == '/';
}
