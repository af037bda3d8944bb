#include "Runtime/Storage/FileSystem/AssetBundleFileSystem.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Storage/FileSystem/ArchiveFileSystem.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/Files/PathNameUtility.h"

#include <cstring>
#include <mutex>
#include <new>

namespace
{
std::mutex g_InstanceMutex;
AssetBundleFileSystem* g_Instance = nullptr;

void DestroyAtShutdown(void*)
{
    DestroyAssetBundleFileSystem();
}

StaticInitCleanupRegistrar s_AssetBundleFileSystemRegistrar(nullptr, &DestroyAtShutdown);
} // namespace

AssetBundleFileSystem* GetAssetBundleFileSystem()
{
    // Bundles may be loaded from several threads; the first use must make one instance only.
    std::lock_guard lock(g_InstanceMutex);
    if (g_Instance == nullptr)
    {
        void* memory = VELTA_MALLOC_ALIGNED(kMemFile, sizeof(AssetBundleFileSystem),
                                            alignof(AssetBundleFileSystem));
        g_Instance = new (memory) AssetBundleFileSystem("archive:/");
    }
    return g_Instance;
}

void DestroyAssetBundleFileSystem()
{
    std::lock_guard lock(g_InstanceMutex);
    if (g_Instance == nullptr)
        return;
    g_Instance->~AssetBundleFileSystem();
    VELTA_FREE(kMemFile, g_Instance);
    g_Instance = nullptr;
}

AssetBundleFileSystem::AssetBundleFileSystem(const char* prefix) : m_Prefix(prefix) {}

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    if (m_Registered && FileSystemInstance() != nullptr)
        FileSystemInstance()->RemoveHandler(this);
    if (m_ArchiveFileSystem != nullptr)
    {
        m_ArchiveFileSystem->~ArchiveFileSystem();
        VELTA_FREE(kMemFile, m_ArchiveFileSystem);
    }
}

bool AssetBundleFileSystem::MountArchive(ArchiveStorageReader* reader)
{
    if (!m_Registered && FileSystemInstance() != nullptr)
        m_Registered = FileSystemInstance()->AddHandler(this);
    if (m_ArchiveFileSystem == nullptr)
    {
        void* memory =
            VELTA_MALLOC_ALIGNED(kMemFile, sizeof(ArchiveFileSystem), alignof(ArchiveFileSystem));
        m_ArchiveFileSystem = new (memory) ArchiveFileSystem(m_Prefix.c_str());
    }
    m_ArchiveFileSystem->MountReader(reader);
    return true;
}

void AssetBundleFileSystem::UnmountArchive(ArchiveStorageReader* reader)
{
    if (m_ArchiveFileSystem == nullptr)
        return;
    m_ArchiveFileSystem->UnmountReader(reader);
    UnregisterWhenUnused();
}

void AssetBundleFileSystem::UnregisterWhenUnused()
{
    if (!m_Registered || m_ArchiveFileSystem->HasMountedArchives())
        return;
    if (FileSystemInstance() != nullptr)
        FileSystemInstance()->RemoveHandler(this);
    m_Registered = false;
}

bool AssetBundleFileSystem::HandlesPath(const char* path)
{
    return path != nullptr && std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

basic_string AssetBundleFileSystem::AbsolutePath(const char* path)
{
    if (HandlesPath(path))
        return basic_string(path);
    return AppendPathName(m_Prefix, basic_string(path != nullptr ? path : ""));
}

void AssetBundleFileSystem::AttachEntry(FileEntry& entry)
{
    if (m_ArchiveFileSystem != nullptr)
    {
        m_ArchiveFileSystem->AttachEntry(entry);
        return;
    }
    // Before the first mount the entry goes where the registry would send an unclaimed path.
    FileSystemRegistry* registry = FileSystemInstance();
    FileSystemHandler* fallback = registry != nullptr ? registry->DefaultHandler() : nullptr;
    if (fallback != nullptr && fallback != this)
        fallback->AttachEntry(entry);
}

bool AssetBundleFileSystem::MoveFile(FileEntry& from, FileEntry&)
{
    from.SetError(kFileSystemErrorNotSupported);
    return false;
}

bool AssetBundleFileSystem::ExistsUnlessFlag(FileEntry& entry, std::uint32_t)
{
    entry.SetError(kFileSystemErrorNotSupported);
    return false;
}
