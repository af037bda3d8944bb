#pragma once

#include "Platform/iOS/UrlLoading.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

typedef void CURL;
struct curl_slist;

// One request of the URL-loading backend: its libcurl transfer, the callbacks it turns the
// transfer's events into, and the condition a waiting engine thread blocks on. Shared between
// its owner and the loading thread by reference count.
class VeltaWWWConnectionDelegate
{
public:
    VeltaWWWConnectionDelegate(const ShellWwwTransportCallbacks* callbacks, void* transport,
                               const char* method, const ShellWwwHeaders& headers,
                               const char* url);
    VeltaWWWConnectionDelegate(const VeltaWWWConnectionDelegate&) = delete;
    VeltaWWWConnectionDelegate& operator=(const VeltaWWWConnectionDelegate&) = delete;

    void Retain() { m_References.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    // The URL the request goes to (without a user part) and the credentials taken from it.
    const std::string& Url() const { return m_Url; }
    const std::string& User() const { return m_User; }
    const std::string& Password() const { return m_Password; }

    void Start(const void* body, std::size_t length, bool wait, std::uint32_t timeoutSeconds);
    void StartConnection();
    // No callback reaches the transport once this returns.
    void CancelConnection();
    // Ends the request: waiters wake and HasNoRequest turns true.
    void FinishRequest();
    void Abort();
    void Cleanup();
    void WaitForCompletion();
    bool HasNoRequest() const { return m_RequestOver.load(std::memory_order_acquire); }

    CURL* EasyHandle() const { return m_Easy; }
    // Names under ".invalid" never resolve, and are not looked up at all.
    bool HasReservedInvalidHost() const { return m_HasReservedInvalidHost; }
    // The loading thread's report that the transfer ended with this libcurl result; the
    // transfer has left the loading thread's list by then.
    void OnTransferDone(int curlCode);

private:
    ~VeltaWWWConnectionDelegate();

    static std::size_t OnHeaderLine(char* text, std::size_t size, std::size_t count, void* self);
    static std::size_t OnBodyBytes(char* bytes, std::size_t size, std::size_t count, void* self);
    static int OnProgress(void* self, std::int64_t downloadTotal, std::int64_t downloaded,
                          std::int64_t uploadTotal, std::int64_t uploaded);

    void ConfigureTransfer(const void* body, std::size_t length, std::uint32_t timeoutSeconds);
    bool HandleHeaderLine(const std::string& line);
    bool HandleResponseEnd();
    void ReportResponse(const char* redirectLocation);
    void ReportNonHttpResponse();
    bool IsCancelled() const { return m_ConnectionCancelled.load(std::memory_order_acquire); }

    const ShellWwwTransportCallbacks* m_Callbacks;
    void* m_Transport;
    std::string m_Method;
    ShellWwwHeaders m_RequestHeaders;
    std::string m_Url;
    std::string m_User;
    std::string m_Password;
    bool m_IsFileUrl = false;
    bool m_IsHttpUrl = false;
    bool m_HasReservedInvalidHost = false;

    // The response being received.
    ShellWwwHeaders m_ResponseHeaders;
    std::int64_t m_Status = 200;
    std::uint64_t m_EstimatedLength = 0;
    std::int32_t m_RetryCount = 0;
    bool m_ResponseReported = false;
    // Set while a response that libcurl answers itself (an interim status, an authentication
    // challenge, a redirect it follows) arrives: its bytes go nowhere.
    bool m_SkippingResponse = false;
    std::uint64_t m_ReportedUpload = 0;

    bool m_ConnectionStarted = false;
    // Set on the loading thread when the transfer ended there (under the callback lock).
    bool m_TransferOver = false;
    std::atomic<bool> m_ConnectionCancelled{false};
    bool m_ManuallyHandleRedirect = false;

    CURL* m_Easy = nullptr;
    curl_slist* m_HeaderList = nullptr;
    std::string m_Body;
    std::string m_Authorities;

    // Held by the loading thread while it calls the transport, and by a cancel, so that a
    // cancel never overlaps a callback of another thread.
    std::recursive_mutex m_CallbackLock;
    std::mutex m_ConditionMutex;
    std::condition_variable m_Condition;
    std::atomic<bool> m_RequestOver{false};
    std::atomic<std::int32_t> m_References{1};
};
