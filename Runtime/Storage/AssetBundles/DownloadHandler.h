#pragma once

#include "Runtime/Scripting/ScriptingObjectHandle.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

// The base of the sinks that take the body a web request receives. Shared by reference count
// between the script object that made it and the web requests that use it; counts change
// atomically, so any thread may retain and release. Handlers are allocated with the WebRequest
// label.
//
// The transport calls OnContentLength and ReceiveData for every piece of the body and sets the
// headers-received flag; the request asks TryLoadFromCache before a transfer, then
// OnTransferEnd, NeedsMainThreadCompletion and CompleteContent (or OnAbort after a failure),
// HasPendingData before completing and GetErrorCode for the final code.
class DownloadHandler
{
public:
    DownloadHandler() = default;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    void Retain();
    // The last release destroys the handler and frees it with the WebRequest label.
    void ReleaseReference();
    std::int32_t RefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    ScriptingObjectHandle& ScriptObject() { return m_ScriptObject; }
    // Detaches the object held (its hook first), then holds the new one strongly and tells the
    // attach hook; null only detaches.
    void AttachScriptObject(ScriptingObject* object);

    virtual void OnScriptObjectDetached(ScriptingObject* object) { (void)object; }
    virtual void OnScriptObjectAttached(ScriptingObject* object) { (void)object; }
    // The bytes accepted; fewer than offered refuses the rest.
    virtual std::size_t ReceiveData(const void* bytes, std::size_t length) = 0;
    // The announced length of the body, before every piece; 0 when none is known.
    virtual void OnContentLength(std::uint64_t length) = 0;
    virtual void OnTransferEnd() {}
    virtual void CompleteContent() = 0;
    virtual bool NeedsMainThreadCompletion() const { return false; }
    virtual const std::uint8_t* GetData() const = 0;
    virtual std::uint64_t GetCapacity() const = 0;
    virtual std::uint64_t GetDataLength() const = 0;
    virtual float GetProgress() const = 0;
    // 1 (or a failure code from 2 up) when no transfer is needed or possible; else 0.
    virtual int TryLoadFromCache() { return 0; }
    virtual void OnAbort() {}
    virtual bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    virtual int GetErrorCode() const { return 0; }
    virtual bool HasPendingData() const { return false; }

    void SetHeadersReceived() { m_HeadersReceived.store(true, std::memory_order_release); }
    bool HeadersReceived() const { return m_HeadersReceived.load(std::memory_order_acquire); }
    std::uint64_t GetReceivedBytes() const { return m_ReceivedBytes.load(std::memory_order_acquire); }

    // Allocates a handler of kind T with the WebRequest label.
    template <class T, class... Arguments>
    static T* Create(Arguments&&... arguments);

protected:
    virtual ~DownloadHandler();

    void SetDone() { m_Done.store(true, std::memory_order_release); }
    void AddReceivedBytes(std::uint64_t count)
    {
        m_ReceivedBytes.fetch_add(count, std::memory_order_acq_rel);
    }

private:
    static void* Allocate(std::size_t size, std::size_t alignment);

    ScriptingObjectHandle m_ScriptObject;
    std::atomic<bool> m_HeadersReceived{false};
    std::atomic<bool> m_Done{false};
    std::atomic<std::int32_t> m_RefCount{1};
    std::atomic<std::uint64_t> m_ReceivedBytes{0};
};

// The progress of a download: 1 when done, 0 while the expected size is unknown, else the
// received share, at most 1.
float DownloadProgress(bool done, std::uint64_t received, std::uint64_t expected);

template <class T, class... Arguments>
T* DownloadHandler::Create(Arguments&&... arguments)
{
    return new (Allocate(sizeof(T), alignof(T))) T(static_cast<Arguments&&>(arguments)...);
}
