#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Storage/Archive/IArchiveStorageConverterListener.h"
#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Storage/Files/FileHandle.h"

#include <atomic>
#include <cstdint>

class ArchiveStorageConverter;

// Loads a bundle whose archive arrives as a stream (a download) or must be rewritten before it
// can be read at random: the bytes are converted into "__data" of a data folder, a new folder
// of the memory file system or, with a cache path, a folder of the asset cache; the result's
// CRC is checked and the converted archive opened for integration.
class AssetBundleLoadFromStreamAsyncOperation : public AssetBundleLoadFromAsyncOperation,
                                                public IArchiveStorageConverterListener
{
public:
    static constexpr std::uint32_t kConvertedChunkSize = 0x20000;

    explicit AssetBundleLoadFromStreamAsyncOperation(const basic_string& name);

    // One received piece; false once the load has failed or the archive is open already.
    bool FeedData(const void* data, std::uint64_t size);
    // All bytes were fed: finish the conversion, check the CRC, move a cached folder into
    // place and open the converted archive.
    bool Complete();
    // The size the archive's header announces, 0 until it is known.
    std::uint64_t GetArchiveSize() const;
    // Before a download: opens the bundle's cache folder instead when it holds a good archive.
    bool TryLoadFromCache();

    float GetProgress() const override;
    void SetPriority(std::int32_t priority) override;

    virtual bool OnHeaderRead(ArchiveStorageConverter& converter,
                              ArchiveStorageReader& reader) override;
    virtual bool OnDirectoryRead(ArchiveStorageConverter& converter,
                                 ArchiveStorageReader& reader) override;

    void SetCachePath(const basic_string& path) { m_CachePath = path; }
    const basic_string& GetCachePath() const { return m_CachePath; }
    void SetConvertOnThread(bool onThread) { m_ConvertOnThread = onThread; }
    bool GetConvertOnThread() const { return m_ConvertOnThread; }

protected:
    ~AssetBundleLoadFromStreamAsyncOperation() override;

    bool FinishConversion();
    bool PrepareCacheFolder();
    bool PrepareMemoryFolder();
    bool FinalizeCache();

    ArchiveStorageConverter* m_Converter = nullptr;
    std::atomic<float> m_ConversionProgress{0.0f};
    FileHandle m_LockFile;
    basic_string m_CachePath;
    bool m_ConvertOnThread = false;

private:
    basic_string ConvertedArchivePath() const;
    void DestroyConverter();
    // A temporary cache folder that never made it into place is deleted with the operation.
    void DeleteUnfinishedTemporaryFolder();

    bool m_DataFolderIsTemporary = false;
};
