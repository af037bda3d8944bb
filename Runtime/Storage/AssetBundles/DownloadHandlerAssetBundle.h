#pragma once

#include "Runtime/Storage/AssetBundles/DownloadHandler.h"

#include <cstdint>

class AssetBundleLoadFromStreamAsyncOperation;

// The download handler of a web request that fetches an asset bundle: the received bytes go to
// a stream loader instead of a buffer. The handler holds one reference to its loader, which
// lives at least as long as the handler.
class DownloadHandlerAssetBundle : public DownloadHandler
{
public:
    // url names the bundle in messages; crc 0 means no check.
    DownloadHandlerAssetBundle(const char* url, std::uint32_t crc);

    AssetBundleLoadFromStreamAsyncOperation* GetLoader() const { return m_Loader; }
    // Integrates the loader once (the bundle is asked for); later calls do nothing.
    void IntegrateLoader();

protected:
    // A loader that was never integrated is cancelled and ended, so that it does not outlive
    // everyone who could still finish it.
    ~DownloadHandlerAssetBundle() override;

private:
    AssetBundleLoadFromStreamAsyncOperation* m_Loader = nullptr;
    bool m_LoaderIntegrated = false;
};
