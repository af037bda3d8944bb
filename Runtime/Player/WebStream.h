#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Threads/EngineMutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class AssetBundle;
class AssetBundleLoadFromStreamAsyncOperation;

// The stream that an older download object feeds with an asset-bundle archive while it
// arrives: the bytes are converted by a bundle stream loader on its own thread, and once they
// are complete the loader is finalised on the main thread, which loads the bundle. Reference
// counted; every live stream is on one list, and the last release destroys a stream under the
// list's lock.
class WebStream
{
public:
    // useCache: the bundle is kept in (and first looked up in) the download cache under the
    // name made from the URL and the cache key. crc 0 means no check.
    static WebStream* Create(const char* url, bool useCache, std::uint64_t cacheKeyHigh,
                             std::uint64_t cacheKeyLow, std::uint32_t crc);

    void AddRef();
    void Release();

    // Download thread: the next received bytes; final once the transfer has ended. After a
    // failure, or once the data is complete, later feeds do nothing.
    void Feed(const void* bytes, std::size_t length, bool final);

    bool IsFailed() const { return m_Failed.load(std::memory_order_acquire); }
    // The loader's message, empty unless failed.
    basic_string GetErrorText() const;
    // Every byte arrived and was converted (or the bundle came from the cache).
    bool IsDataComplete() const { return m_DataComplete.load(std::memory_order_acquire); }
    bool IsFinalized() const { return m_Finalized.load(std::memory_order_acquire); }
    bool IsLoadedFromCache() const { return m_LoadedFromCache.load(std::memory_order_acquire); }
    // The size the archive's header announces, 0 until it is known.
    std::uint64_t GetLoaderByteCount() const;
    void SetPriority(std::int32_t priority);

    // Main thread: once the data is complete, loads the bundle (once); a load failure marks
    // the stream failed.
    void Finalize();
    // Main thread: the bundle the stream loaded, null before finalising or after a failure.
    AssetBundle* GetAssetBundle() const;
    const basic_string& GetUrl() const { return m_Url; }

    // Main thread, once a frame: finalises every stream whose data is complete.
    static void FinalizeFinishedStreams();
    // The number of live streams.
    static std::size_t LiveStreamCount();

private:
    WebStream(const char* url, bool useCache, std::uint64_t cacheKeyHigh,
              std::uint64_t cacheKeyLow, std::uint32_t crc);
    ~WebStream();

    void Fail();
    void CompleteLoad();

    basic_string m_Url;
    AssetBundleLoadFromStreamAsyncOperation* m_Loader;
    std::int32_t m_RefCount = 1;
    bool m_LookedInCache = false;
    bool m_Integrated = false;
    std::int32_t m_BundleInstanceId = 0;
    mutable EngineMutex m_ErrorLock;
    basic_string m_ErrorText;
    std::atomic<bool> m_Failed{false};
    std::atomic<bool> m_DataComplete{false};
    std::atomic<bool> m_Finalized{false};
    std::atomic<bool> m_LoadedFromCache{false};
};
