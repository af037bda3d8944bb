#include "Runtime/Storage/AssetBundles/DownloadHandlerAssetBundle.h"

#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"

DownloadHandlerAssetBundle::DownloadHandlerAssetBundle(const char* url, std::uint32_t crc)
    : m_Loader(new AssetBundleLoadFromStreamAsyncOperation(basic_string(url)))
{
    m_Loader->SetExpectedCrc(crc);
    // The loader's converter runs on its own thread and waits there for the bytes.
    m_Loader->SetConvertOnThread(true);
}

DownloadHandlerAssetBundle::~DownloadHandlerAssetBundle()
{
    if (m_Loader == nullptr)
        return;
    if (!m_LoaderIntegrated)
    {
        m_Loader->Cancel();
        m_Loader->Integrate();
    }
    m_Loader->Release();
    m_Loader = nullptr;
}

void DownloadHandlerAssetBundle::IntegrateLoader()
{
    if (m_Loader == nullptr || m_LoaderIntegrated)
        return;
    m_LoaderIntegrated = true;
    m_Loader->Integrate();
}
