#include "Runtime/Storage/Cache/CachingManager.h"

#include "Runtime/Objects/DefaultCacheName.h"
#include "Runtime/Storage/Cache/AssetCache.h"
#include "Runtime/Storage/Cache/AssetCacheFolders.h"
#include "Runtime/Storage/Cache/AssetCacheInfoFiles.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Storage/Files/FileUtilities.h"

namespace
{
constexpr std::uint64_t kUnlimitedSpace = 0x7fffffffffffffffull;

CachingManager* g_CachingManager = nullptr;

// The runtime shutdown destroys the file system registry after the cleanup functions; a scan
// still running then would read through freed handlers.
void StopCacheIndexing(void*)
{
    if (g_CachingManager != nullptr)
        g_CachingManager->StopIndexing();
}

StaticInitCleanupRegistrar s_CachingCleanup(nullptr, &StopCacheIndexing);
} // namespace

CachingManager::CachingManager() = default;

CachingManager::~CachingManager()
{
    DestroyCurrentCache();
}

void CachingManager::Initialize()
{
    DestroyCurrentCache();
    m_Ready = 1;
    SetCache(DefaultCacheName(), kUnlimitedSpace, 0);
    CleanCachingTempFolder();
    m_Initialized = true;
}

void CachingManager::SetCache(const basic_string& path, std::uint64_t maximumSpace, int)
{
    DestroyCurrentCache();
    m_CurrentCache = new AssetCache();
    // The refreshed index goes into the cache's own folder.
    m_CurrentCache->SetPath(path);
    if (FolderExists(CachePath(path, false)))
        WriteCacheIndex(*m_CurrentCache, true);
    m_CurrentCache->SetMaximumSpace(maximumSpace);
    ReadCacheIndex(*m_CurrentCache, path, true);
}

void CachingManager::ReleaseInUse(const basic_string& folder)
{
    if (m_CurrentCache != nullptr)
        m_CurrentCache->ReleaseInUse(folder);
}

void CachingManager::StopIndexing()
{
    if (m_CurrentCache != nullptr)
        m_CurrentCache->StopIndexThread();
}

void CachingManager::DestroyCurrentCache()
{
    delete m_CurrentCache;
    m_CurrentCache = nullptr;
}

CachingManager& CachingManagerInstance()
{
    static CachingManager* manager = []
    {
        auto* created = new CachingManager();
        created->Initialize();
        g_CachingManager = created;
        return created;
    }();
    return *manager;
}
