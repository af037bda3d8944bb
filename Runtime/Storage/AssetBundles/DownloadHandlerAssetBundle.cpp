#include "Runtime/Storage/AssetBundles/DownloadHandlerAssetBundle.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Storage/AssetBundles/AssetBundleUnload.h"

namespace
{
// The web request's codes that this handler answers with: success, success without a
// transfer, and "Received no data in response".
constexpr int kCodeOK = 0;
constexpr int kCodeLoadedWithoutTransfer = 1;
constexpr int kCodeReceivedNoData = 19;
} // namespace

DownloadHandlerAssetBundle::DownloadHandlerAssetBundle(const char* url, std::uint32_t crc)
    : m_Loader(new AssetBundleLoadFromStreamAsyncOperation(basic_string(url)))
{
    m_Loader->SetExpectedCrc(crc);
    // The loader's converter runs on its own thread and waits there for the bytes.
    m_Loader->SetConvertOnThread(true);
}

DownloadHandlerAssetBundle::~DownloadHandlerAssetBundle()
{
    GiveUpLoader();
}

void DownloadHandlerAssetBundle::GiveUpLoader()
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

int DownloadHandlerAssetBundle::TryLoadFromCache()
{
    if (m_Loader == nullptr)
        return kCodeOK;
    if (!m_Loader->GetCachePath().empty() && m_Loader->TryLoadFromCache())
    {
        m_State = kStateReady;
        return kCodeLoadedWithoutTransfer;
    }
    m_State = kStateReceiving;
    return kCodeOK;
}

std::size_t DownloadHandlerAssetBundle::ReceiveData(const void* bytes, std::size_t length)
{
    if (m_Loader == nullptr || m_AssetBundle != nullptr || m_State == kStateFailed)
        return 0;
    if (m_State != kStateReceiving)
        return length;
    if (!m_Loader->FeedData(bytes, length))
    {
        ErrorString(FormatString("Error while downloading Asset Bundle: %s",
                                 m_Loader->GetErrorMessage().c_str()));
        m_State = kStateFailed;
        return 0;
    }
    AddReceivedBytes(length);
    return length;
}

void DownloadHandlerAssetBundle::CompleteContent()
{
    if (m_Loader == nullptr || m_AssetBundle != nullptr || m_State != kStateReceiving)
        return;
    if (GetReceivedBytes() == 0)
    {
        m_State = kStateFailed;
        ErrorString("Asset Bundle download is complete, but no data have been received");
        return;
    }
    if (m_Loader->Complete())
    {
        m_State = kStateReady;
        return;
    }
    m_State = kStateFailed;
    ErrorString(FormatString("Error while downloading Asset Bundle: %s",
                             m_Loader->GetErrorMessage().c_str()));
}

std::uint64_t DownloadHandlerAssetBundle::GetCapacity() const
{
    return m_Loader != nullptr ? GetReceivedBytes() : 0;
}

float DownloadHandlerAssetBundle::GetProgress() const
{
    return m_Loader != nullptr ? m_Loader->GetProgress() : 0.0f;
}

bool DownloadHandlerAssetBundle::IsDone() const
{
    const State state = m_State;
    if (state == kStateReady || state == kStateHandedOut)
        return true;
    return m_Loader != nullptr && m_Loader->IsDone();
}

int DownloadHandlerAssetBundle::GetErrorCode() const
{
    if (m_State == kStateFailed && GetReceivedBytes() == 0)
        return kCodeReceivedNoData;
    return kCodeOK;
}

AssetBundle* DownloadHandlerAssetBundle::GetAssetBundle()
{
    if (m_Loader != nullptr && m_AssetBundle == nullptr && m_State == kStateReady)
    {
        IntegrateLoader();
        if (m_Loader->GetResult() != 0)
        {
            m_State = kStateFailed;
            ErrorString(FormatString("Error while getting Asset Bundle: %s",
                                     m_Loader->GetErrorMessage().c_str()));
        }
        else
        {
            m_AssetBundle =
                dynamic_cast<AssetBundle*>(InstanceIdToObject(m_Loader->GetBundleInstanceId()));
            m_State = kStateHandedOut;
        }
    }
    return m_AssetBundle;
}

void DownloadHandlerAssetBundle::OnAbort()
{
    if (m_State == kStateHandedOut)
        return;
    if (m_AssetBundle != nullptr)
    {
        UnloadAssetBundle(m_AssetBundle, true);
        m_AssetBundle = nullptr;
    }
    GiveUpLoader();
}
