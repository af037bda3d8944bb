#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

class AssetCache;

// The process's asset cache: one current cache, created on first use and never destroyed.
class CachingManager
{
public:
    CachingManager();
    ~CachingManager();
    CachingManager(const CachingManager&) = delete;
    CachingManager& operator=(const CachingManager&) = delete;

    // Sets up the default cache and cleans the temporary folders.
    void Initialize();
    // Replaces the current cache with one over the cache folder `path`.
    void SetCache(const basic_string& path, std::uint64_t maximumSpace, int mode);
    AssetCache& CurrentCache() { return *m_CurrentCache; }
    void ReleaseInUse(const basic_string& folder);
    // Ends the current cache's folder scan, which reads through the file system registry.
    void StopIndexing();

    bool IsReady() const { return m_Ready != 0; }
    bool IsInitialized() const { return m_Initialized; }
    // Cached archives are written LZ4-compressed while set.
    bool GetCompressionEnabled() const { return m_CompressionEnabled; }
    void SetCompressionEnabled(bool enabled) { m_CompressionEnabled = enabled; }

private:
    void DestroyCurrentCache();

    std::int32_t m_Ready = 0;
    AssetCache* m_CurrentCache = nullptr;
    bool m_Initialized = false;
    bool m_CompressionEnabled = true;
};

// Creates and initialises the manager on the first call.
CachingManager& CachingManagerInstance();
