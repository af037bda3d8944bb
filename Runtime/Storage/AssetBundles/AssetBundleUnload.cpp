#include "Runtime/Storage/AssetBundles/AssetBundleUnload.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/AssetBundleManager.h"
#include "Runtime/Storage/Cache/CachingManager.h"
#include "Runtime/Storage/FileSystem/AssetBundleFileSystem.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "Runtime/Storage/Files/PathNameUtility.h"
#include "Runtime/Storage/PersistentManager.h"

#include <set>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> SerializedFilesOf(const ArchiveStorageReader& reader)
{
    std::vector<std::string> files;
    const dynamic_array<ArchiveStorageNode>& nodes = reader.GetNodes();
    if (nodes.empty())
        return files;
    const basic_string mountPath = ArchiveMountPath(nodes[0].m_Path);
    for (const ArchiveStorageNode& node : nodes)
        if ((node.m_Flags & kNodeSerializedFile) != 0)
            files.emplace_back(AppendPathName(mountPath, node.m_Path).c_str());
    return files;
}

// The bundle object itself is left to the caller, which destroys it after the others.
void DestroyLoadedObjectsOfFile(PersistentManager& manager, const std::string& file,
                                const AssetBundle* bundle)
{
    std::set<std::int32_t> ids;
    manager.CollectLoadedInstanceIds(file, ids);
    for (std::int32_t id : ids)
    {
        // Destroying a game object takes its components along: look every id up again.
        const InstanceIdMap* map = GetInstanceIdMap();
        Object* object = map != nullptr ? map->Find(id) : nullptr;
        if (object != nullptr && object != bundle)
            DestroyObjectChecked(object, true);
    }
}

void ReleaseDataFolder(const basic_string& folder, bool cached)
{
    if (folder.empty())
        return;
    if (cached)
    {
        CachingManagerInstance().ReleaseInUse(folder);
        return;
    }
    DeletePathRecursive(folder);
    if (FileSystemRegistry* fileSystem = FileSystemInstance())
        fileSystem->ReleaseMemoryFileSystem();
}
} // namespace

void UnloadAssetBundle(AssetBundle* bundle, bool unloadAllLoadedObjects)
{
    if (bundle == nullptr)
        return;
    GetAssetBundleManager().UnregisterBundle(bundle);
    ArchiveStorageReader* reader = bundle->GetArchiveReader();
    if (reader == nullptr)
    {
        EmitLogEntry("Resource file has already been unloaded.", 0, "", 0, kLogFlagError,
                     bundle->GetInstanceID(), 0, nullptr);
        return;
    }
    const basic_string dataFolder = bundle->GetDataFolder();
    const bool cached = bundle->IsCached();
    bundle->SetArchiveReader(nullptr);

    PersistentManager& manager = GetPersistentManager();
    const std::vector<std::string> files = SerializedFilesOf(*reader);
    for (const std::string& file : files)
    {
        if (unloadAllLoadedObjects)
            DestroyLoadedObjectsOfFile(manager, file, bundle);
        manager.ForgetFileInstanceIds(file);
    }
    // The checked destruction refuses bundles: unloading is their one way out.
    DeleteObjectAndFree(bundle);
    for (const std::string& file : files)
        manager.UnloadStream(file, true);
    GetAssetBundleFileSystem()->UnmountArchive(reader);
    reader->Release();
    ReleaseDataFolder(dataFolder, cached);
}
