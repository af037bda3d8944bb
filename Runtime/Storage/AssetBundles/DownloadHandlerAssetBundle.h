#pragma once

#include "Runtime/Storage/AssetBundles/DownloadHandler.h"

#include <atomic>
#include <cstdint>

class AssetBundle;
class AssetBundleLoadFromStreamAsyncOperation;

// The download handler of a web request that fetches an asset bundle: the received bytes go to
// a stream loader instead of a buffer. The handler holds one reference to its loader until it
// gives the loader up (an abort, or its destruction).
class DownloadHandlerAssetBundle : public DownloadHandler
{
public:
    enum State : std::int32_t
    {
        kStateFailed = -1,
        kStateInitial = 0,
        kStateReceiving = 1,
        // The loader holds a complete bundle, from the stream or the cache.
        kStateReady = 2,
        kStateHandedOut = 3,
    };

    // url names the bundle in messages; crc 0 means no check.
    DownloadHandlerAssetBundle(const char* url, std::uint32_t crc);

    AssetBundleLoadFromStreamAsyncOperation* GetLoader() const { return m_Loader; }
    // Integrates the loader once (the bundle is asked for); later calls do nothing.
    void IntegrateLoader();
    State GetState() const { return m_State.load(); }

    std::size_t ReceiveData(const void* bytes, std::size_t length) override;
    void OnContentLength(std::uint64_t length) override { (void)length; }
    void CompleteContent() override;
    const std::uint8_t* GetData() const override { return nullptr; }
    std::uint64_t GetCapacity() const override;
    std::uint64_t GetDataLength() const override { return GetCapacity(); }
    float GetProgress() const override;
    int TryLoadFromCache() override;
    void OnAbort() override;
    bool IsDone() const override;
    int GetErrorCode() const override;

    // Main thread: the bundle the download produced, integrating it on the first call; null
    // when there is none (yet).
    AssetBundle* GetAssetBundle();

protected:
    // A loader still held is given up.
    ~DownloadHandlerAssetBundle() override;

private:
    // Ends the loader's part: a loader never integrated is cancelled and ended, so that it does
    // not outlive everyone who could still finish it.
    void GiveUpLoader();

    AssetBundleLoadFromStreamAsyncOperation* m_Loader = nullptr;
    AssetBundle* m_AssetBundle = nullptr;
    std::atomic<State> m_State{kStateInitial};
    bool m_LoaderIntegrated = false;
};
