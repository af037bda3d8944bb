#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/Storage/Cache/AssetCacheEntry.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <vector>

// The bookkeeping of one cache folder: its entries ordered by last use, the bytes they take,
// the folders in use (never evicted) and the space limit. A background thread
// ("ReadCacheIndex") rebuilds the entries from the folder at start-up; every operation on the
// entries, the in-use set and the byte count holds the cache's mutex.
class AssetCache
{
public:
    static constexpr std::int32_t kDefaultExpirationDelay = 12960000; // 150 days

    AssetCache();
    ~AssetCache();
    AssetCache(const AssetCache&) = delete;
    AssetCache& operator=(const AssetCache&) = delete;

    // The cache folder joined with the relative path (see CachePath).
    basic_string FolderPath(const basic_string& relativePath, bool create) const;

    // Counts a folder; one whose entry index says it was last used longer ago than the
    // expiration delay is deleted instead.
    void AddEntry(const basic_string& folder, std::uint64_t size);
    void UpdateEntryTime(const basic_string& folder, std::uint64_t time);
    void MarkInUse(const basic_string& folder);
    void ReleaseInUse(const basic_string& folder);
    bool IsInUse(const basic_string& folder);

    // Below the limit, bounded by the free disk space at the cache root.
    std::uint64_t AvailableSpace();
    // Evicts the least recently used entries until `needed` bytes are available.
    bool FreeSpace(std::uint64_t needed);
    // The same against the byte limit only.
    bool FreeSpaceWithinLimit(std::uint64_t needed);

    // Starts the scan (or, without scan, marks the index complete).
    void ReadIndex(const basic_string& path, bool scan);
    bool IsIndexComplete() const { return m_IndexComplete.load(); }
    // Ends a running scan and waits for its thread; the entries found so far stay.
    void StopIndexThread();

    const basic_string& GetPath() const { return m_Path; }
    void SetPath(const basic_string& path) { m_Path = path; }
    std::uint64_t GetExpirationTime() const { return m_ExpirationTime; }
    void SetExpirationTime(std::uint64_t time) { m_ExpirationTime = time; }
    std::int32_t GetExpirationDelay() const { return m_ExpirationDelay; }
    void SetExpirationDelay(std::int32_t seconds) { m_ExpirationDelay = seconds; }
    std::uint64_t GetMaximumSpace() const { return m_MaximumSpace; }
    void SetMaximumSpace(std::uint64_t bytes) { m_MaximumSpace = bytes; }
    std::uint64_t GetBytesUsed();
    size_t EntryCount();
    // A copy of the entries, least recently used first.
    std::vector<AssetCacheEntry> EntriesByTime();
    // The last-use time of the least recently used entry, 0 without entries.
    std::uint64_t OldestEntryTime();

private:
    using EntrySet = std::multiset<AssetCacheEntry, AssetCacheEntryByTime>;

    static void* IndexThreadMain(void* cache);
    void ScanFolder();
    // Called with the mutex held. Deletes the entry's folder when it exists, is not in use and
    // holds no locked file; true when it was deleted.
    bool DeleteIfEvictable(const AssetCacheEntry& entry) const;
    void RemoveEntryOf(const basic_string& folder);
    template <class Enough>
    void EvictOldestUntil(Enough enough);

    basic_string m_Path;
    std::uint64_t m_ExpirationTime = 0x7fffffff;
    std::uint64_t m_BytesUsed = 0;
    std::uint64_t m_MaximumSpace = 0;
    std::int32_t m_ExpirationDelay = kDefaultExpirationDelay;
    EngineThread m_IndexThread;
    EngineMutex m_Mutex;
    std::atomic<bool> m_IndexComplete{false};
    EntrySet m_Entries;
    std::set<basic_string> m_InUseFolders;
};

// Sets the cache's path and expiration (from the cache index when there is one) and, with
// scan, rebuilds its entries from the folder on the index thread.
void ReadCacheIndex(AssetCache& cache, const basic_string& path, bool scan);
