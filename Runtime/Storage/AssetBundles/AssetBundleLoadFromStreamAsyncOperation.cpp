#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"

#include "Platform/iOS/DeviceFolders.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/Archive/ArchiveStorageConverter.h"
#include "Runtime/Storage/Archive/ArchiveStorageReader.h"
#include "Runtime/Storage/Cache/AssetCache.h"
#include "Runtime/Storage/Cache/AssetCacheFolders.h"
#include "Runtime/Storage/Cache/AssetCacheInfoFiles.h"
#include "Runtime/Storage/Cache/CachingManager.h"
#include "Runtime/Storage/Cache/UniqueTempFolder.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/FileSystem/FileSystemTypes.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "Runtime/Storage/Files/PathNameUtility.h"

#include <vector>

namespace
{
constexpr const char* kDataFileName = "__data";
constexpr const char* kLockFileName = "__lock";
constexpr int kMemoryFolderAttempts = 100;

AssetCache& CurrentCache()
{
    return CachingManagerInstance().CurrentCache();
}

// A cache name stays inside the cache: no absolute path and no ".." component, so that the
// folder a lookup deletes or a download replaces is always one of the cache's own.
bool IsPathInsideCache(const basic_string& relativePath)
{
    if (relativePath.empty() || relativePath[0] == '/' || relativePath[0] == '\\')
        return false;
    const char* component = relativePath.c_str();
    for (const char* at = component;; ++at)
    {
        if (*at != '/' && *at != '\\' && *at != '\0')
            continue;
        if (at - component == 2 && component[0] == '.' && component[1] == '.')
            return false;
        if (*at == '\0')
            return true;
        component = at + 1;
    }
}

bool HasSerializedFileNode(const dynamic_array<ArchiveStorageNode>* nodes)
{
    if (nodes == nullptr)
        return false;
    for (const ArchiveStorageNode& node : *nodes)
        if ((node.m_Flags & kNodeSerializedFile) != 0)
            return true;
    return false;
}
} // namespace

AssetBundleLoadFromStreamAsyncOperation::AssetBundleLoadFromStreamAsyncOperation(
    const basic_string& name)
    : AssetBundleLoadFromAsyncOperation(name.c_str())
{
}

AssetBundleLoadFromStreamAsyncOperation::~AssetBundleLoadFromStreamAsyncOperation()
{
    DestroyConverter();
    m_LockFile.Close();
    DeleteUnfinishedTemporaryFolder();
}

bool AssetBundleLoadFromStreamAsyncOperation::FeedData(const void* data, std::uint64_t size)
{
    if (m_Result != 0 || m_ArchiveReader != nullptr)
        return false;
    if (m_Converter == nullptr)
    {
        m_Converter = ArchiveStorageConverter::Create(this, m_ConvertOnThread);
        m_Converter->SetThreadPriority(GetPriority());
    }
    if (data != nullptr && size != 0 && m_Converter->Feed(data, size) < 0)
    {
        SetResult(kAssetBundleLoadDecompressFailed);
        return false;
    }
    m_ConversionProgress.store(m_Converter->GetProgress());
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::Complete()
{
    if (m_Result != 0 || m_ArchiveReader != nullptr)
        return false;
    if (FinishConversion())
    {
        m_ConversionProgress.store(1.0f);
        return true;
    }
    SetResult(kAssetBundleLoadDecompressFailed);
    return false;
}

std::uint64_t AssetBundleLoadFromStreamAsyncOperation::GetArchiveSize() const
{
    return m_Converter != nullptr ? m_Converter->GetArchiveSize() : 0;
}

float AssetBundleLoadFromStreamAsyncOperation::GetProgress() const
{
    if (m_BundleInstanceId != 0)
        return 1.0f;
    return AssetBundleLoadFromAsyncOperation::GetProgress() * 0.1f +
           m_ConversionProgress.load() * 0.9f;
}

void AssetBundleLoadFromStreamAsyncOperation::SetPriority(std::int32_t priority)
{
    AssetBundleLoadFromAsyncOperation::SetPriority(priority);
    if (m_Converter != nullptr)
        m_Converter->SetThreadPriority(priority);
}

bool AssetBundleLoadFromStreamAsyncOperation::FinishConversion()
{
    if (m_Converter == nullptr)
        return false;
    std::uint32_t crc = 0;
    const bool finished = m_Converter->Finish(&crc);
    DestroyConverter();
    if (!finished)
        return false;
    if (m_ExpectedCrc != 0)
    {
        if (crc == 0)
        {
            // A verbatim copy has no checksum of its own: read the copy back to check it.
            if (OpenArchive(ConvertedArchivePath().c_str(), 0) != kAssetBundleOpened)
                return false;
            ReleaseArchiveReader();
        }
        else if (crc != m_ExpectedCrc)
        {
            SetResult(kAssetBundleLoadInvalidCrc,
                      FormatString("CRC Mismatch. Provided %x, calculated %x from data. Will "
                                   "not load AssetBundle '%s'",
                                   m_ExpectedCrc, crc, m_Name.c_str())
                          .c_str());
            return false;
        }
        m_ExpectedCrc = 0;
    }
    if (!FinalizeCache())
        return false;
    return OpenArchive(ConvertedArchivePath().c_str(), 0) == kAssetBundleOpened;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnHeaderRead(ArchiveStorageConverter& converter,
                                                           ArchiveStorageReader&)
{
    std::int32_t code = kAssetBundleLoadCacheFailed;
    if (PrepareCacheFolder() || PrepareMemoryFolder())
    {
        ChangeFileFlags(m_DataFolder, 3, 3);
        if (m_LockFile.Open(AppendPathName(m_DataFolder, kLockFileName), kFileOpenWrite, 1))
        {
            // Keeps the temporary-folder clean-up away; a failed lock changes nothing here.
            m_LockFile.Lock(kFileLockExclusive);
            const std::uint32_t compression =
                CachingManagerInstance().GetCompressionEnabled() ? 2 : 0;
            if (converter.Initialize(ConvertedArchivePath().c_str(), compression,
                                     kConvertedChunkSize))
                return true;
            code = kAssetBundleLoadDecompressFailed;
        }
    }
    SetResult(code);
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnDirectoryRead(ArchiveStorageConverter& converter,
                                                              ArchiveStorageReader&)
{
    if (HasSerializedFileNode(converter.GetNodes()))
        return true;
    SetResult(kAssetBundleLoadNotAnAssetBundle);
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::TryLoadFromCache()
{
    if (!IsPathInsideCache(m_CachePath))
        return false;
    AssetCache& cache = CurrentCache();
    const basic_string folder = cache.FolderPath(m_CachePath, false);
    if (folder.empty())
        return false;
    std::vector<basic_string> files;
    if (ReadEntryInfo(folder, nullptr, &files))
    {
        const std::uint64_t now = CacheTimeNow();
        WriteEntryInfo(folder, files, now);
        cache.UpdateEntryTime(folder, now);
        if (OpenArchive(AppendPathName(folder, kDataFileName).c_str(), 0) == kAssetBundleOpened)
        {
            cache.MarkInUse(folder);
            m_DataFolder = folder;
            m_IsCached = true;
            return true;
        }
    }
    DeletePathRecursive(folder);
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::PrepareCacheFolder()
{
    if (!IsPathInsideCache(m_CachePath))
        return false;
    AssetCache& cache = CurrentCache();
    const basic_string folder = cache.FolderPath(m_CachePath, false);
    if (folder.empty())
        return false;
    if (FolderExists(folder) && !DeletePathRecursive(folder))
    {
        WarningString(FormatString("Couldn't remove existing cached file '%s'.", folder.c_str()));
        return false;
    }
    const std::uint64_t needed = m_Converter->EstimateOutputSize();
    if (cache.AvailableSpace() < needed && !cache.FreeSpace(needed))
    {
        WarningString("Not enough space in cache to write file.");
        return false;
    }
    const basic_string temp = GetCachingTempFolder();
    if (temp.empty() || !CreateDirectory(temp))
    {
        WarningString(
            FormatString("Couldn't create temporary cache directory '%s'!", temp.c_str()));
        return false;
    }
    m_DataFolder = temp;
    m_IsCached = true;
    m_DataFolderIsTemporary = true;
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::PrepareMemoryFolder()
{
    m_CachePath = basic_string();
    FileSystemRegistry* registry = FileSystemInstance();
    if (registry == nullptr)
        return false;
    registry->AcquireMemoryFileSystem();
    const dynamic_array<ArchiveStorageNode>* nodes =
        m_Converter != nullptr ? m_Converter->GetNodes() : nullptr;
    const basic_string name =
        nodes != nullptr && !nodes->empty() ? (*nodes)[0].m_Path : basic_string("VeltaAssetBundle");
    m_DataFolder = CreateUniqueTempFolder(AppendPathName("mem:/", name), kMemoryFolderAttempts);
    if (m_DataFolder.empty())
    {
        // Nobody will release the memory file system for a folder that was never made.
        registry->ReleaseMemoryFileSystem();
        return false;
    }
    m_IsCached = false;
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::FinalizeCache()
{
    if (m_CachePath.empty())
        return true;
    const std::uint32_t infoBytes = WriteEntryInfoNow(m_DataFolder, {basic_string(kDataFileName)});
    if (infoBytes == 0)
    {
        SetResult(kAssetBundleLoadCacheFailed,
                  FormatString("Couldn't write cache header file when caching AssetBundle '%s'.",
                               m_Name.c_str())
                      .c_str());
        return false;
    }
    const std::uint64_t dataBytes = FileSizeAtPath(ConvertedArchivePath());
    m_LockFile.Lock(kFileUnlock);
    m_LockFile.Close();
    DeletePathRecursive(AppendPathName(m_DataFolder, kLockFileName));

    AssetCache& cache = CurrentCache();
    if (cache.FolderPath(basic_string(), true).empty())
    {
        SetResult(3,
                  FormatString("Couldn't create cache folder '%s' when caching AssetBundle '%s'.",
                               m_DataFolder.c_str(), m_Name.c_str())
                      .c_str());
        return false;
    }
    const basic_string target = cache.FolderPath(m_CachePath, false);
    if (!MoveCacheFolder(m_DataFolder, target))
    {
        SetResult(kAssetBundleLoadCacheFailed,
                  FormatString("Couldn't move cache data '%s' into place '%s' when caching "
                               "AssetBundle '%s'.",
                               m_DataFolder.c_str(), target.c_str(), m_Name.c_str())
                      .c_str());
        return false;
    }
    ShellSetExcludedFromBackup(AppendPathName(target, kDataFileName).c_str(), true);
    cache.MarkInUse(target);
    cache.AddEntry(target, infoBytes + dataBytes);
    m_DataFolder = target;
    m_IsCached = true;
    m_DataFolderIsTemporary = false;
    return true;
}

basic_string AssetBundleLoadFromStreamAsyncOperation::ConvertedArchivePath() const
{
    return AppendPathName(m_DataFolder, kDataFileName);
}

void AssetBundleLoadFromStreamAsyncOperation::DestroyConverter()
{
    ArchiveStorageConverter::Destroy(m_Converter);
    m_Converter = nullptr;
}

void AssetBundleLoadFromStreamAsyncOperation::DeleteUnfinishedTemporaryFolder()
{
    if (!m_DataFolderIsTemporary || m_DataFolder.empty())
        return;
    DeletePathRecursive(m_DataFolder);
    m_DataFolder = basic_string();
    m_IsCached = false;
    m_DataFolderIsTemporary = false;
}
