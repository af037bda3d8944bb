#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Web/HeaderHelper.h"
#include "Runtime/Web/RedirectHelper.h"
#include "Runtime/Web/StatusHelper.h"
#include "Runtime/Web/TransportiPhone.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

class DownloadHandler;
class UploadHandler;
class VeltaWebRequestAsyncOperation;

// The engine's HTTP request: a URL, a method, request headers, an optional upload handler that
// supplies the body and an optional download handler that takes the response body. Sending it
// runs the transfer as a stack of steps on the background job queue, one hop at a time; the
// request follows redirects itself (the target resolved on the main thread), keeps one
// response record per hop and ends done or in error with a code of WebRequestErrors.h.
//
// Reference counted with atomic counts: the creator holds the first reference, the async
// operation and the running step chain one each. Only a request that was never sent accepts
// changes.
class VeltaWebRequest
{
public:
    enum State : std::int32_t
    {
        kStateCreated = 1,
        kStateInProgress = 2,
        kStateDone = 3,
        kStateError = 4,
    };
    enum Method : std::int32_t
    {
        kMethodGet = 0,
        kMethodPost = 1,
        kMethodPut = 2,
        kMethodHead = 3,
        kMethodCustom = 4,
    };

    // Null, with the error "Cannot create web request without initializing the system", while
    // the web module is not running.
    static VeltaWebRequest* Create();

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release aborts the transport, tells the download handler and frees the request.
    void Release();
    std::int32_t RefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // False from Begin on, also before the worker has moved the state on.
    bool CanBeModified() const { return !m_Sent.load() && GetState() == kStateCreated; }
    // Each answers 31 ("Cannot modify request at this time") once the request was sent.
    int SetUrl(const char* url);
    int SetMethod(std::int32_t method);
    int SetCustomMethod(const char* verb);
    int SetRequestHeader(const basic_string& name, const basic_string& value, bool replace);
    int SetUploadHandler(UploadHandler* handler);
    int SetDownloadHandler(DownloadHandler* handler);
    int SetRedirectLimit(std::int32_t limit);
    // The time-out of each hop in milliseconds, 0 for none (the default).
    int SetTimeoutMilliseconds(std::uint64_t milliseconds);

    // 35 ("Request already transmitted") unless the request is still unsent; otherwise starts
    // the step chain and answers 0.
    int Begin();
    // Any thread: cancels the connection and tells the download handler; the transfer then
    // ends with 17.
    void Abort();
    // The request's async operation for script code (one reference for the caller).
    VeltaWebRequestAsyncOperation* CreateAsyncOperation();
    // Lets go of the async operation, for a Begin that failed.
    void ForgetAsyncOperation();

    State GetState() const { return m_State.load(std::memory_order_acquire); }
    bool IsDone() const { return GetState() == kStateDone || GetState() == kStateError; }
    bool IsError() const { return GetState() == kStateError; }
    int GetErrorCode() const { return m_ErrorCode.load(std::memory_order_acquire); }
    // The message of the error code in the error state, else null.
    const char* GetErrorMessage() const;
    const basic_string& GetUrl() const { return m_Url; }
    std::int32_t GetMethod() const { return m_Method; }
    const basic_string& GetCustomMethod() const { return m_CustomMethod; }
    const HeaderMap& GetRequestHeaders() const { return m_RequestHeaders; }
    UploadHandler* GetUploadHandler() const { return m_UploadHandler; }
    DownloadHandler* GetDownloadHandler() const { return m_DownloadHandler; }
    std::int32_t GetRedirectLimit() const { return m_Redirects.GetRedirectLimit(); }
    std::uint32_t GetRedirectCount() const { return m_Redirects.GetRedirectCount(); }
    // One record per hop; read them once the request is done.
    const std::deque<StatusHelper>& GetResponses() const { return m_Responses; }
    // The status of the last response, 0 before one.
    std::int64_t GetResponseCode() const;

    virtual float GetDownloadProgress() const;
    virtual std::uint64_t GetDownloadedBytes() const;
    virtual float GetUploadProgress() const;
    virtual std::uint64_t GetUploadedBytes() const;

    // For the module's shutdown: abort when in progress.
    void AbortIfInProgress();

protected:
    VeltaWebRequest();
    virtual ~VeltaWebRequest();

private:
    using Step = void (*)(VeltaWebRequest& request);

    void PushStep(Step step) { m_Steps.PushBack(step); }
    void ScheduleStepRunner();
    static void RunSteps(void* self);
    static void Prepare(VeltaWebRequest& request);
    static void Perform(VeltaWebRequest& request);
    static void MethodAfterRedirect(VeltaWebRequest& request);
    static void Finish(VeltaWebRequest& request);
    static void FinalState(VeltaWebRequest& request);
    static void ResolveRedirectOnMainThread(void* self);
    static void CompleteOnMainThread(void* self);
    void AbortDownloadHandler();

    std::atomic<std::int32_t> m_RefCount{1};
    TransportiPhone m_Transport;
    RedirectHelper m_Redirects;
    HeaderMap m_RequestHeaders;
    // A deque keeps every record where the transport was told it is.
    std::deque<StatusHelper> m_Responses;
    DownloadHandler* m_DownloadHandler = nullptr;
    UploadHandler* m_UploadHandler = nullptr;
    basic_string m_Url;
    std::int32_t m_Method = kMethodGet;
    basic_string m_CustomMethod;
    std::atomic<int> m_ErrorCode{0};
    std::atomic<State> m_State{kStateCreated};
    // Set by Begin: the steps read what the setters would change from then on.
    std::atomic<bool> m_Sent{false};
    dynamic_array<Step> m_Steps;
    EngineMutex m_StepLock;
    // Keeps the handler calls of an abort apart from those of the running steps.
    std::mutex m_HandlerMutex;
    std::atomic<VeltaWebRequestAsyncOperation*> m_AsyncOperation{nullptr};
    JobFence m_ContinuationFence;
    std::uint64_t m_TimeoutMilliseconds = 0;
    bool m_TransferOptionA = true;
    bool m_TransferOptionB = true;
};
