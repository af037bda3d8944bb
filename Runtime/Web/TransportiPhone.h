#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Web/HeaderHelper.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class DownloadHandler;
class StatusHelper;
class UploadHandler;
class VeltaWWWConnectionDelegate;

// Moves one HTTP exchange through the platform's URL loading: creates and starts the
// connection, receives its callbacks (on the loading thread), maps platform errors to request
// codes, enforces its own time-out and feeds the response record and the handlers, which it
// does not own.
class TransportiPhone
{
public:
    static constexpr std::uint64_t kNoTimeout = ~std::uint64_t(0);

    TransportiPhone() = default;
    ~TransportiPhone();
    TransportiPhone(const TransportiPhone&) = delete;
    TransportiPhone& operator=(const TransportiPhone&) = delete;

    // Starts the exchange; with blocking, returns when the connection has ended, redirects
    // reported instead of followed. timeoutMilliseconds 0 is none, kNoTimeout is none and also
    // makes the transport complete the download handler at the end.
    int Send(const char* url, std::uint64_t timeoutMilliseconds, int method,
             const basic_string& customVerb, bool optionA, bool optionB, const HeaderMap* headers,
             UploadHandler* upload, DownloadHandler* download, StatusHelper* response,
             bool blocking);
    // Any thread: cancels a connection (waking a waiter) and marks the transport aborted, so
    // that no later Send starts one; the code becomes 17.
    void Abort();
    void Wait();
    int WaitAndGetCode();
    void WaitAndCancel();
    void ReleaseConnection();
    bool IsFinished() const;
    bool IsAborted() const { return m_Aborted.load(std::memory_order_acquire); }
    bool HasConnection() const { return m_Connection.load(std::memory_order_acquire) != nullptr; }

    std::int64_t GetStatus() const;
    int GetErrorCode() const { return m_ErrorCode.load(std::memory_order_acquire); }
    const basic_string& GetErrorText() const { return m_ErrorText; }

    // The request code of a platform URL-loading code, HTTP-stream code or HTTP status.
    static int MapPlatformError(std::int64_t platformCode);
    // "GET", "POST", "PUT", "HEAD", the custom verb for 4, else "unknown".
    static const char* VerbOfMethod(int method, const basic_string& customVerb);

    // The connection's reports.
    void OnResponse(std::int64_t status, std::uint64_t announcedLength, const char* headerText);
    void OnData(const void* bytes, std::size_t length, std::int32_t announcedLength);
    void OnBytesSent(std::uint64_t totalWritten, std::uint64_t totalExpected);
    int OnError(std::int64_t platformCode, const char* text);
    void OnFinished();

private:
    // True (after cancelling and reporting the time-out) once the exchange ran too long.
    bool HasTimedOut();
    void CancelConnection();

    UploadHandler* m_Upload = nullptr;
    DownloadHandler* m_Download = nullptr;
    StatusHelper* m_Response = nullptr;
    basic_string m_ErrorText;
    std::atomic<VeltaWWWConnectionDelegate*> m_Connection{nullptr};
    // Keeps an abort's cancel apart from the owner's release of the connection.
    std::mutex m_ConnectionMutex;
    std::atomic<bool> m_Aborted{false};
    bool m_CompleteAtEnd = false;
    std::atomic<int> m_ErrorCode{0};
    double m_StartTime = 0.0;
    double m_Timeout = 0.0;
};
