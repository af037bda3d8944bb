#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Objects/Scenes/PreloadManagerOperation.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ArchiveStorageReader;
class AssetBundle;

// The outcome of a bundle load; the first failure set stays.
enum AssetBundleLoadResult : std::int32_t
{
    kAssetBundleLoadPending = 0,
    kAssetBundleLoadCancelled = 1,
    kAssetBundleLoadInvalidCrc = 2,
    kAssetBundleLoadCacheFailed = 3,
    kAssetBundleLoadNotAnAssetBundle = 4,
    kAssetBundleLoadNoSerializedData = 5,
    kAssetBundleLoadIncompatible = 6,
    kAssetBundleLoadAlreadyLoaded = 7,
    kAssetBundleLoadReadFailed = 8,
    kAssetBundleLoadDecompressFailed = 9,
};

// What OpenArchive answers.
enum AssetBundleOpenResult : int
{
    kAssetBundleOpenFailed = -1,
    kAssetBundleOpened = 0,
    kAssetBundleOpenNeedsConversion = 1,
};

// Turns an archive file into a loaded asset bundle: opens the archive and checks its CRC, mounts
// it under "archive:/", opens every serialized file in it through the persistent manager, checks
// that they were built for this runtime, finds or creates the bundle's AssetBundle object, hands
// it the archive and the data folder and registers it. A failure leaves nothing behind: files
// opened are closed again, the archive is unmounted, and the destructor removes a data folder
// that no bundle took over.
//
// The streamed and file variants derive from it and first bring the archive into a loadable
// form (an open reader, or m_DataFolder holding a converted "__data").
class AssetBundleLoadFromAsyncOperation : public PreloadManagerOperation
{
public:
    // name: the file path or URL named in messages. The operation holds one extra reference
    // from here until Integrate.
    explicit AssetBundleLoadFromAsyncOperation(const char* name);

    bool IsDone() const override;
    void Perform() override {}
    void IntegrateMainThread() override;

    void Cancel() { SetResult(kAssetBundleLoadCancelled); }
    // Keeps the first code set; a null message takes the code's own text.
    void SetResult(std::int32_t code, const char* message = nullptr);
    std::int32_t GetResult() const { return m_Result.load(); }
    basic_string GetErrorMessage() const;
    basic_string FormatResultMessage(std::int32_t code) const;

    // An AssetBundleOpenResult. The reader stays open for the mount only when the archive can
    // be used in place.
    int OpenArchive(const char* path, std::uint64_t startOffset);
    bool VerifyCrc();
    // Main thread.
    bool MountAndLoad();
    void ReportError();
    // MountAndLoad, its error report, then the release of the construction reference.
    void Integrate();
    // True when the file stores type trees or every class and script it holds has the hash the
    // build settings know.
    static bool CheckSerializedFileTypes(const basic_string& file, const basic_string& bundleName,
                                         basic_string& outMessage);

    std::int32_t GetBundleInstanceId() const { return m_BundleInstanceId.load(); }
    std::uint32_t GetExpectedCrc() const { return m_ExpectedCrc; }
    void SetExpectedCrc(std::uint32_t crc) { m_ExpectedCrc = crc; }
    void DisableCompatibilityChecks() { m_CheckCompatibility = false; }
    const basic_string& GetName() const { return m_Name; }

protected:
    ~AssetBundleLoadFromAsyncOperation() override;

    void ReleaseArchiveReader();

    basic_string m_DataFolder;
    bool m_IsCached;
    ArchiveStorageReader* m_ArchiveReader;
    std::atomic<std::int32_t> m_BundleInstanceId;
    std::uint32_t m_ExpectedCrc;
    std::atomic<std::int32_t> m_Result;
    basic_string m_ErrorMessage;
    mutable EngineMutex m_ErrorMutex;
    basic_string m_Name;
    bool m_CheckCompatibility;

private:
    bool CreateBundleObject();
    AssetBundle* FindStoredBundleObject(const basic_string& firstFile) const;
    // Undoes steps of MountAndLoad after the archive was mounted.
    void UnloadFilesAndUnmount(const std::vector<basic_string>& files);
};
