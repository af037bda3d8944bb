#include "Runtime/Storage/Cache/AssetCache.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/FolderSize.h"
#include "Runtime/Storage/Cache/AssetCacheFolders.h"
#include "Runtime/Storage/Cache/AssetCacheInfoFiles.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "Runtime/Storage/Files/PathNameUtility.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
std::int32_t FolderNumber(const basic_string& folder)
{
    const basic_string leaf = PathLeaf(folder);
    const char* at = std::strrchr(leaf.c_str(), '@');
    return at != nullptr ? static_cast<std::int32_t>(std::strtol(at + 1, nullptr, 10)) : 0;
}
} // namespace

AssetCache::AssetCache() : m_Path(kMemString)
{
    m_IndexThread.SetName("ReadCacheIndex");
}

AssetCache::~AssetCache()
{
    StopIndexThread();
}

basic_string AssetCache::FolderPath(const basic_string& relativePath, bool create) const
{
    return CachePath(AppendPathName(m_Path, relativePath), create);
}

void AssetCache::AddEntry(const basic_string& folder, std::uint64_t size)
{
    std::uint64_t lastUse = 0;
    if (!ReadEntryInfo(folder, &lastUse, nullptr))
        lastUse = 0;
    const std::uint64_t now = CacheTimeNow();
    const std::uint64_t delay = static_cast<std::uint64_t>(std::max(m_ExpirationDelay, 0));
    if (lastUse > 0 && now > delay && lastUse < now - delay)
    {
        DeletePathRecursive(folder);
        return;
    }
    EngineMutexLock lock(m_Mutex);
    // A folder written anew replaces its old record instead of being counted twice.
    RemoveEntryOf(folder);
    m_BytesUsed += size;
    AssetCacheEntry entry;
    entry.m_Folder = folder;
    entry.m_Size = size;
    entry.m_Number = FolderNumber(folder);
    entry.m_LastUseTime = lastUse;
    m_Entries.insert(entry);
}

void AssetCache::RemoveEntryOf(const basic_string& folder)
{
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->m_Folder == folder)
        {
            m_BytesUsed -= std::min(m_BytesUsed, it->m_Size);
            m_Entries.erase(it);
            return;
        }
    }
}

void AssetCache::UpdateEntryTime(const basic_string& folder, std::uint64_t time)
{
    EngineMutexLock lock(m_Mutex);
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (!(it->m_Folder == folder))
            continue;
        AssetCacheEntry entry = *it;
        m_Entries.erase(it);
        entry.m_LastUseTime = time;
        m_Entries.insert(entry);
        return;
    }
}

void AssetCache::MarkInUse(const basic_string& folder)
{
    EngineMutexLock lock(m_Mutex);
    m_InUseFolders.insert(folder);
}

void AssetCache::ReleaseInUse(const basic_string& folder)
{
    EngineMutexLock lock(m_Mutex);
    m_InUseFolders.erase(folder);
}

bool AssetCache::IsInUse(const basic_string& folder)
{
    EngineMutexLock lock(m_Mutex);
    return m_InUseFolders.count(folder) != 0;
}

std::uint64_t AssetCache::AvailableSpace()
{
    std::uint64_t available = 0;
    {
        // The scan thread may be adding entries meanwhile; the mutex is recursive, so callers
        // that hold it already may call this too.
        EngineMutexLock lock(m_Mutex);
        available = m_MaximumSpace > m_BytesUsed ? m_MaximumSpace - m_BytesUsed : 0;
    }
    FileSystemRegistry* registry = FileSystemInstance();
    const basic_string root = CachePath(basic_string(), true);
    std::uint64_t diskFree = 0;
    if (registry != nullptr && !root.empty() && registry->FreeDiskSpace(root.c_str(), &diskFree))
        available = std::min(available, diskFree);
    return available;
}

bool AssetCache::DeleteIfEvictable(const AssetCacheEntry& entry) const
{
    return FolderExists(entry.m_Folder) && m_InUseFolders.count(entry.m_Folder) == 0 &&
           !PathIsLocked(FileSystemAbsolutePath(entry.m_Folder)) &&
           DeletePathRecursive(entry.m_Folder);
}

template <class Enough>
void AssetCache::EvictOldestUntil(Enough enough)
{
    for (auto it = m_Entries.begin(); it != m_Entries.end() && !enough();)
    {
        if (!DeleteIfEvictable(*it))
        {
            ++it;
            continue;
        }
        m_BytesUsed -= std::min(m_BytesUsed, it->m_Size);
        it = m_Entries.erase(it);
    }
}

bool AssetCache::FreeSpace(std::uint64_t needed)
{
    EngineMutexLock lock(m_Mutex);
    std::uint64_t available = AvailableSpace();
    if (available >= needed)
        return true;
    // Evicting adds the entry's bytes to what is available.
    std::uint64_t usedBefore = m_BytesUsed;
    EvictOldestUntil(
        [&]
        {
            available += usedBefore - m_BytesUsed;
            usedBefore = m_BytesUsed;
            return available >= needed;
        });
    return available >= needed;
}

bool AssetCache::FreeSpaceWithinLimit(std::uint64_t needed)
{
    EngineMutexLock lock(m_Mutex);
    auto enough = [&]
    { return m_MaximumSpace >= m_BytesUsed && m_MaximumSpace - m_BytesUsed >= needed; };
    EvictOldestUntil(enough);
    return enough();
}

void AssetCache::ReadIndex(const basic_string& path, bool scan)
{
    StopIndexThread();
    m_Path = path;
    m_ExpirationTime = CacheTimeNow() + static_cast<std::uint64_t>(std::max(m_ExpirationDelay, 0));
    ReadCacheRootInfo(FolderPath(basic_string(), false), &m_ExpirationTime);
    if (!scan)
    {
        m_IndexComplete.store(true);
        return;
    }
    m_IndexComplete.store(false);
    {
        EngineMutexLock lock(m_Mutex);
        m_BytesUsed = 0;
        m_Entries.clear();
    }
    m_IndexThread.Run(&AssetCache::IndexThreadMain, this);
}

void* AssetCache::IndexThreadMain(void* cache)
{
    static_cast<AssetCache*>(cache)->ScanFolder();
    return nullptr;
}

void AssetCache::ScanFolder()
{
    std::set<basic_string> listed;
    const basic_string folder = FolderPath(basic_string(), false);
    if (!folder.empty())
        ListFolder(folder, listed, kListFolderAsListed, basic_string());
    for (const basic_string& path : listed)
    {
        if (m_IndexComplete.load() || m_IndexThread.IsQuitRequested())
            break;
        if (FolderExists(path))
            AddEntry(path, FolderSizeRecursive(path));
    }
    EngineMutexLock lock(m_Mutex);
    WriteCacheIndex(*this, false);
    m_IndexComplete.store(true);
}

void AssetCache::StopIndexThread()
{
    m_IndexComplete.store(true);
    if (m_IndexThread.IsRunning())
        m_IndexThread.WaitForExit(1);
}

std::uint64_t AssetCache::GetBytesUsed()
{
    EngineMutexLock lock(m_Mutex);
    return m_BytesUsed;
}

size_t AssetCache::EntryCount()
{
    EngineMutexLock lock(m_Mutex);
    return m_Entries.size();
}

std::vector<AssetCacheEntry> AssetCache::EntriesByTime()
{
    EngineMutexLock lock(m_Mutex);
    return std::vector<AssetCacheEntry>(m_Entries.begin(), m_Entries.end());
}

std::uint64_t AssetCache::OldestEntryTime()
{
    EngineMutexLock lock(m_Mutex);
    return m_Entries.empty() ? 0 : m_Entries.begin()->m_LastUseTime;
}

void ReadCacheIndex(AssetCache& cache, const basic_string& path, bool scan)
{
    cache.ReadIndex(path, scan);
}
