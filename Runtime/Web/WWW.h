#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Threads/EngineMutex.h"

#include <atomic>
#include <cstdint>
#include <map>

class Object;
class WebStream;

// Orders the header names that script code hands over byte by byte, so that names differing
// in letter case stay apart until the download copies them.
struct ByteWiseNameLess
{
    bool operator()(const basic_string& left, const basic_string& right) const
    {
        return left.Compare(right) < 0;
    }
};
using WWWHeaders = std::map<basic_string, basic_string, ByteWiseNameLess>;

// The engine's older download object: one GET (a POST when a body is given) started at
// construction, its bytes kept in memory, its response headers as text, an error text, progress
// and an estimated time to completion. Reference counted with atomic counts; the last release
// destroys it (which waits for its transfer to end).
class WWW
{
public:
    enum Kind
    {
        kKindDownload = 1,
        kKindCached = 2,
    };

    // A GET, or a POST when the body has bytes (bodyLength -1: no body). An "http..." URL
    // longer than three characters gets the "X-Velta-Version" header in the copy of the
    // headers. The download starts at once.
    static WWW* Create(const char* url, const void* body, std::int64_t bodyLength,
                       const WWWHeaders& headers, bool useCache = false,
                       std::uint64_t cacheKeyHigh = 0, std::uint64_t cacheKeyLow = 0,
                       std::uint32_t crc = 0);

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    // With cancel, a job cancels the transfer and then releases; else releases at once.
    void ReleaseWithCancel(bool cancel);
    std::int32_t RefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    using CoroutineResume = std::int32_t (*)(Object* owner, void* coroutine);
    using CoroutineCleanup = void (*)(void* coroutine);
    using CoroutineOwnerLost = bool (*)(void* coroutine);
    // A script coroutine waits for the download: polled once a frame from the next one, on the
    // owner's delayed calls, holding a reference to the download. When done, the coroutine is
    // resumed with its owner unless it has lost it (then the download is cancelled instead);
    // either way the wait ends and the cleanup runs with the coroutine. The wait also ends,
    // with its cleanup, when the owner is destroyed.
    static void WaitInCoroutine(WWW* www, CoroutineResume resume, Object* owner, void* coroutine,
                                CoroutineCleanup cleanup, CoroutineOwnerLost ownerLost);

    virtual const std::uint8_t* GetData() = 0;
    virtual std::size_t GetSize() = 0;
    virtual double GetETA() const = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    // With an asset-bundle stream: the stream failed or loaded its bundle, or the transfer
    // ended before the stream had all its data.
    virtual bool IsDone() const;
    virtual float GetProgress() const = 0;
    virtual float GetUploadProgress() const = 0;
    // The error text, or null when there is none. A failed asset-bundle stream gives its own
    // text followed by " URL: " and the URL.
    virtual const char* GetError();
    virtual void SetError(const char* text);
    virtual const char* GetUrl() const = 0;
    virtual basic_string GetResponseHeaders();
    virtual bool IsDownloadDone() const = 0;
    virtual void BlockUntilDone() = 0;
    virtual int GetKind() const = 0;
    virtual WebStream* GetStream() const { return m_Stream.load(std::memory_order_acquire); }
    virtual bool IsCached() const;
    virtual std::int32_t GetThreadPriority() const { return m_ThreadPriority; }
    virtual void SetThreadPriority(std::int32_t priority);
    virtual void* GetScriptPointer() const { return m_ScriptPointer; }
    virtual void SetScriptPointer(void* pointer) { m_ScriptPointer = pointer; }
    virtual bool IsTransferDone() const = 0;
    // The HTTP status of the response, 0 before one arrived (or for a transport failure).
    virtual std::int64_t GetStatusCode() const { return 0; }

protected:
    WWW(bool useCache, std::uint64_t cacheKeyHigh, std::uint64_t cacheKeyLow, std::uint32_t crc);
    virtual ~WWW();

    // Set once, on the transfer's thread, when the first data is an asset-bundle archive.
    std::atomic<WebStream*> m_Stream{nullptr};
    bool m_DataExamined = false;
    std::int32_t m_FedBytes = 0;
    void* m_ScriptPointer = nullptr;
    basic_string m_ErrorText;
    EngineMutex m_ErrorLock;
    bool m_UseCache;
    std::uint64_t m_CacheKey[2];
    std::uint32_t m_Crc;
    std::int32_t m_ThreadPriority = 2;
    basic_string m_ResponseText;

private:
    std::atomic<std::int32_t> m_RefCount{1};
};
