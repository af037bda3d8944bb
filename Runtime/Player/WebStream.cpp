#include "Runtime/Player/WebStream.h"

#include "Runtime/Objects/CacheFileName.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Storage/Cache/DownloadCacheSettings.h"

#include <algorithm>
#include <vector>

namespace
{
EngineMutex& StreamListLock()
{
    static EngineMutex lock;
    return lock;
}

std::vector<WebStream*>& StreamList()
{
    static std::vector<WebStream*> streams;
    return streams;
}
} // namespace

WebStream* WebStream::Create(const char* url, bool useCache, std::uint64_t cacheKeyHigh,
                             std::uint64_t cacheKeyLow, std::uint32_t crc)
{
    auto* stream = new WebStream(url, useCache, cacheKeyHigh, cacheKeyLow, crc);
    EngineMutexLock lock(StreamListLock());
    StreamList().push_back(stream);
    return stream;
}

WebStream::WebStream(const char* url, bool useCache, std::uint64_t cacheKeyHigh,
                     std::uint64_t cacheKeyLow, std::uint32_t crc)
    : m_Url(url != nullptr ? url : ""), m_Loader(new AssetBundleLoadFromStreamAsyncOperation(m_Url))
{
    m_Loader->SetExpectedCrc(crc);
    m_Loader->SetConvertOnThread(true);
    if (useCache)
        m_Loader->SetCachePath(
            CachedFileNameForUrl(DownloadCacheSettings(), m_Url, cacheKeyHigh, cacheKeyLow));
}

WebStream::~WebStream()
{
    // A loader never integrated is cancelled and ended, so that nothing it made outlives it.
    if (!m_Integrated)
    {
        m_Loader->Cancel();
        m_Loader->Integrate();
    }
    m_Loader->Release();
}

void WebStream::AddRef()
{
    EngineMutexLock lock(StreamListLock());
    ++m_RefCount;
}

void WebStream::Release()
{
    EngineMutexLock lock(StreamListLock());
    if (--m_RefCount != 0)
        return;
    std::vector<WebStream*>& streams = StreamList();
    streams.erase(std::remove(streams.begin(), streams.end(), this), streams.end());
    delete this;
}

void WebStream::Feed(const void* bytes, std::size_t length, bool final)
{
    if (IsFailed() || IsDataComplete())
        return;
    if (!m_LookedInCache)
    {
        m_LookedInCache = true;
        if (!m_Loader->GetCachePath().empty() && m_Loader->TryLoadFromCache())
        {
            m_LoadedFromCache.store(true, std::memory_order_release);
            m_DataComplete.store(true, std::memory_order_release);
            return;
        }
    }
    if (length != 0 && !m_Loader->FeedData(bytes, length))
    {
        Fail();
        return;
    }
    if (final)
        CompleteLoad();
}

void WebStream::CompleteLoad()
{
    if (!m_Loader->Complete())
    {
        Fail();
        return;
    }
    m_DataComplete.store(true, std::memory_order_release);
}

void WebStream::Fail()
{
    {
        EngineMutexLock lock(m_ErrorLock);
        m_ErrorText = m_Loader->GetErrorMessage();
        if (m_ErrorText.empty())
            m_ErrorText = "The downloaded data is not a loadable asset bundle.";
    }
    m_Failed.store(true, std::memory_order_release);
}

basic_string WebStream::GetErrorText() const
{
    EngineMutexLock lock(m_ErrorLock);
    return m_ErrorText;
}

std::uint64_t WebStream::GetLoaderByteCount() const
{
    return m_Loader->GetArchiveSize();
}

void WebStream::SetPriority(std::int32_t priority)
{
    m_Loader->SetPriority(priority);
}

void WebStream::Finalize()
{
    if (IsFinalized() || IsFailed() || !IsDataComplete())
        return;
    m_Integrated = true;
    m_Loader->Integrate();
    if (m_Loader->GetResult() != 0)
        Fail();
    else
        m_BundleInstanceId = m_Loader->GetBundleInstanceId();
    m_Finalized.store(true, std::memory_order_release);
}

AssetBundle* WebStream::GetAssetBundle() const
{
    if (!IsFinalized() || m_BundleInstanceId == 0)
        return nullptr;
    return dynamic_cast<AssetBundle*>(InstanceIdToObject(m_BundleInstanceId));
}

void WebStream::FinalizeFinishedStreams()
{
    std::vector<WebStream*> finished;
    {
        EngineMutexLock lock(StreamListLock());
        for (WebStream* stream : StreamList())
        {
            if (stream->IsDataComplete() && !stream->IsFinalized() && !stream->IsFailed())
            {
                ++stream->m_RefCount;
                finished.push_back(stream);
            }
        }
    }
    for (WebStream* stream : finished)
    {
        stream->Finalize();
        stream->Release();
    }
}

std::size_t WebStream::LiveStreamCount()
{
    EngineMutexLock lock(StreamListLock());
    return StreamList().size();
}
