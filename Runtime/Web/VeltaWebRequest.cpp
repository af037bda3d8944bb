#include "Runtime/Web/VeltaWebRequest.h"

#include "Runtime/Core/Jobs/BackgroundWorker.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/AssetBundles/DownloadHandler.h"
#include "Runtime/Web/UploadHandler.h"
#include "Runtime/Web/VeltaWebRequestAsyncOperation.h"
#include "Runtime/Web/WebRequestErrors.h"
#include "Runtime/Web/WebRequestModule.h"
#include "Runtime/Web/WebScriptMethods.h"

#include <chrono>
#include <new>
#include <thread>

namespace
{
constexpr auto kPendingDataPoll = std::chrono::milliseconds(10);

// The request holds a reference on the handler it is given and gives back the one it held.
template <class Handler>
void HoldHandler(Handler*& held, Handler* handler)
{
    if (handler != nullptr)
        handler->Retain();
    if (held != nullptr)
        held->ReleaseReference();
    held = handler;
}
} // namespace

VeltaWebRequest* VeltaWebRequest::Create()
{
    if (!IsWebRequestModuleInitialized())
    {
        ErrorString("Cannot create web request without initializing the system");
        return nullptr;
    }
    void* storage = LabelAllocate(sizeof(VeltaWebRequest), alignof(VeltaWebRequest),
                                  kMemWebRequest, kAllocateOptionNone, __FILE__, __LINE__);
    return new (storage) VeltaWebRequest();
}

VeltaWebRequest::VeltaWebRequest() : m_Steps(kMemWebRequest)
{
    SetRedirectLimit(RedirectHelper::kDefaultRedirectLimit);
    AddLiveWebRequest(this);
}

VeltaWebRequest::~VeltaWebRequest()
{
    RemoveLiveWebRequest(this);
    ForgetAsyncOperation();
    if (m_UploadHandler != nullptr)
        m_UploadHandler->ReleaseReference();
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->ReleaseReference();
}

void VeltaWebRequest::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    m_Transport.Abort();
    AbortDownloadHandler();
    this->~VeltaWebRequest();
    LabelFree(this, kMemWebRequest);
}

int VeltaWebRequest::SetUrl(const char* url)
{
    if (!CanBeModified())
        return kWebErrorCannotModifyRequest;
    m_Url = url != nullptr ? url : "";
    return kWebErrorOK;
}

int VeltaWebRequest::SetMethod(std::int32_t method)
{
    if (!CanBeModified())
        return kWebErrorCannotModifyRequest;
    m_Method = method;
    m_CustomMethod = "";
    return kWebErrorOK;
}

int VeltaWebRequest::SetCustomMethod(const char* verb)
{
    if (!CanBeModified())
        return kWebErrorCannotModifyRequest;
    m_Method = kMethodCustom;
    m_CustomMethod = verb != nullptr ? verb : "";
    return kWebErrorOK;
}

int VeltaWebRequest::SetRequestHeader(const basic_string& name, const basic_string& value,
                                      bool replace)
{
    if (!CanBeModified())
        return kWebErrorCannotModifyRequest;
    return HeaderHelper::SetRequestHeader(m_RequestHeaders, name, value, replace);
}

int VeltaWebRequest::SetUploadHandler(UploadHandler* handler)
{
    if (!CanBeModified())
        return kWebErrorCannotModifyRequest;
    HoldHandler(m_UploadHandler, handler);
    return kWebErrorOK;
}

int VeltaWebRequest::SetDownloadHandler(DownloadHandler* handler)
{
    if (!CanBeModified())
        return kWebErrorCannotModifyRequest;
    HoldHandler(m_DownloadHandler, handler);
    return kWebErrorOK;
}

int VeltaWebRequest::SetRedirectLimit(std::int32_t limit)
{
    if (!CanBeModified())
        return kWebErrorCannotModifyRequest;
    return m_Redirects.SetRedirectLimit(limit);
}

int VeltaWebRequest::SetTimeoutMilliseconds(std::uint64_t milliseconds)
{
    if (!CanBeModified())
        return kWebErrorCannotModifyRequest;
    m_TimeoutMilliseconds = milliseconds;
    return kWebErrorOK;
}

int VeltaWebRequest::Begin()
{
    if (GetState() != kStateCreated || m_Sent.load())
        return kWebErrorAlreadySent;
    if (BackgroundWorkerInstance() == nullptr)
        return kWebErrorSDKError;
    if (m_Sent.exchange(true))
        return kWebErrorAlreadySent;
    PushStep(&Finish);
    PushStep(&Perform);
    PushStep(&Prepare);
    Retain();
    ScheduleStepRunner();
    return kWebErrorOK;
}

VeltaWebRequestAsyncOperation* VeltaWebRequest::CreateAsyncOperation()
{
    VeltaWebRequestAsyncOperation* operation = VeltaWebRequestAsyncOperation::Create(this);
    operation->Retain();
    if (VeltaWebRequestAsyncOperation* previous = m_AsyncOperation.exchange(operation))
        previous->Release();
    return operation;
}

void VeltaWebRequest::ForgetAsyncOperation()
{
    if (VeltaWebRequestAsyncOperation* operation = m_AsyncOperation.exchange(nullptr))
        operation->Release();
}

void VeltaWebRequest::Abort()
{
    m_Transport.Abort();
    AbortDownloadHandler();
}

void VeltaWebRequest::AbortIfInProgress()
{
    if (GetState() == kStateInProgress)
        Abort();
}

void VeltaWebRequest::AbortDownloadHandler()
{
    std::lock_guard<std::mutex> lock(m_HandlerMutex);
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->OnAbort();
}

const char* VeltaWebRequest::GetErrorMessage() const
{
    return IsError() ? GetWebErrorString(GetErrorCode()) : nullptr;
}

std::int64_t VeltaWebRequest::GetResponseCode() const
{
    return m_Responses.empty() ? 0 : m_Responses.back().GetStatusCode();
}

float VeltaWebRequest::GetDownloadProgress() const
{
    if (IsDone())
        return 1.0f;
    return m_DownloadHandler != nullptr ? m_DownloadHandler->GetProgress() : 0.0f;
}

std::uint64_t VeltaWebRequest::GetDownloadedBytes() const
{
    return m_DownloadHandler != nullptr ? m_DownloadHandler->GetReceivedBytes() : 0;
}

float VeltaWebRequest::GetUploadProgress() const
{
    if (IsDone())
        return 1.0f;
    return m_UploadHandler != nullptr ? m_UploadHandler->GetProgress() : 0.0f;
}

std::uint64_t VeltaWebRequest::GetUploadedBytes() const
{
    return m_UploadHandler != nullptr ? m_UploadHandler->GetBytesSent() : 0;
}

void VeltaWebRequest::ScheduleStepRunner()
{
    m_ContinuationFence = BackgroundWorkerInstance()->ScheduleJob(&RunSteps, this, JobFence{});
}

// One run of the chain on a background worker: steps until an empty marker (a main-thread
// step will schedule the next run) or the end of the chain (its reference is given back).
void VeltaWebRequest::RunSteps(void* self)
{
    auto* request = static_cast<VeltaWebRequest*>(self);
    request->m_StepLock.Lock();
    for (;;)
    {
        if (request->m_Steps.empty())
        {
            request->m_StepLock.Unlock();
            request->Release();
            return;
        }
        const Step step = request->m_Steps.back();
        request->m_Steps.Resize(request->m_Steps.size() - 1);
        if (step == nullptr)
        {
            request->m_StepLock.Unlock();
            return;
        }
        step(*request);
    }
}

void VeltaWebRequest::Prepare(VeltaWebRequest& request)
{
    UploadHandler* upload = request.m_UploadHandler;
    if (upload != nullptr)
    {
        upload->Reset();
        if (HeaderHelper::Find(request.m_RequestHeaders, "Content-Type") == nullptr &&
            request.GetState() == kStateCreated)
        {
            const basic_string& type = upload->GetContentType();
            HeaderHelper::SetRequestHeader(
                request.m_RequestHeaders, basic_string("Content-Type"),
                type.empty() ? basic_string("application/octet-stream") : type, true);
        }
    }
    HeaderHelper::SetHeader(request.m_RequestHeaders, basic_string("X-Velta-Version"),
                            basic_string(GetEngineVersionText()), true);
    const int cached =
        request.m_DownloadHandler != nullptr ? request.m_DownloadHandler->TryLoadFromCache() : 0;
    request.m_ErrorCode = cached != kWebErrorOK ? cached : request.m_Transport.GetErrorCode();
}

void VeltaWebRequest::Perform(VeltaWebRequest& request)
{
    if (request.GetErrorCode() != kWebErrorOK)
        return;
    std::deque<StatusHelper>& responses = request.m_Responses;
    if (!responses.empty() && responses.back().IsFinalStatus())
        return;
    UploadHandler* upload = request.m_UploadHandler;
    if (upload != nullptr)
        upload->Reset();
    // Only a 307 sends the body again.
    const bool sendBody = responses.empty() || !responses.back().IsRedirectStatus() ||
                          responses.back().GetStatusCode() == 307;
    responses.emplace_back();
    request.m_State = kStateInProgress;
    int code = request.m_Transport.Send(
        request.m_Url.c_str(), request.m_TimeoutMilliseconds, request.m_Method,
        request.m_CustomMethod, request.m_TransferOptionA, request.m_TransferOptionB,
        &request.m_RequestHeaders, sendBody ? upload : nullptr, request.m_DownloadHandler,
        &responses.back(), true);
    request.m_ErrorCode = code;
    if (!IsWebRequestSuccess(code))
        return;
    const StatusHelper& response = responses.back();
    if (!response.IsRedirectStatus())
    {
        request.m_ErrorCode = request.m_Transport.WaitAndGetCode();
        return;
    }
    code = request.m_Redirects.CountRedirect(response.GetStatusCode());
    if (code != kWebErrorOK)
    {
        request.m_ErrorCode = code;
        return;
    }
    if (HeaderHelper::Find(response.Headers(), "Location") == nullptr)
    {
        request.m_ErrorCode = kWebErrorInvalidRedirect;
        return;
    }
    if (BackgroundWorkerInstance() == nullptr)
    {
        // The engine is going down: no main thread will resolve the target.
        request.m_ErrorCode = kWebErrorAborted;
        return;
    }
    request.PushStep(&Perform);
    request.PushStep(&MethodAfterRedirect);
    request.PushStep(nullptr);
    BackgroundWorkerInstance()->PostToMainThread(&ResolveRedirectOnMainThread, &request);
}

void VeltaWebRequest::ResolveRedirectOnMainThread(void* self)
{
    auto* request = static_cast<VeltaWebRequest*>(self);
    const basic_string* location =
        HeaderHelper::Find(request->m_Responses.back().Headers(), "Location");
    request->m_Url = ResolveRedirectUrl(request->m_Url, location != nullptr ? *location : "");
    request->ScheduleStepRunner();
}

void VeltaWebRequest::MethodAfterRedirect(VeltaWebRequest& request)
{
    if (RedirectHelper::ForcesGet(request.m_Responses.back().GetStatusCode()))
    {
        request.m_Method = kMethodGet;
        if (request.m_DownloadHandler == nullptr)
            WarningString(FormatString("Redirect to %s expects a GET, but DownloadHandler is not set",
                                       request.m_Url.c_str()));
    }
    request.m_Transport.Wait();
    request.m_ErrorCode = request.m_Transport.GetErrorCode();
}

void VeltaWebRequest::Finish(VeltaWebRequest& request)
{
    if (IsWebRequestSuccess(request.GetErrorCode()))
        request.m_Transport.WaitAndCancel();
    request.m_Transport.ReleaseConnection();
    DownloadHandler* download = request.m_DownloadHandler;
    if (download != nullptr)
    {
        while (download->HasPendingData())
            std::this_thread::sleep_for(kPendingDataPoll);
        if (!IsWebRequestSuccess(request.GetErrorCode()))
            request.AbortDownloadHandler();
        else
        {
            download->OnTransferEnd();
            if (download->NeedsMainThreadCompletion() && BackgroundWorkerInstance() != nullptr)
            {
                request.PushStep(&FinalState);
                request.PushStep(nullptr);
                BackgroundWorkerInstance()->PostToMainThread(&CompleteOnMainThread, &request);
                return;
            }
            std::lock_guard<std::mutex> lock(request.m_HandlerMutex);
            download->CompleteContent();
        }
    }
    FinalState(request);
}

void VeltaWebRequest::CompleteOnMainThread(void* self)
{
    auto* request = static_cast<VeltaWebRequest*>(self);
    {
        std::lock_guard<std::mutex> lock(request->m_HandlerMutex);
        request->m_DownloadHandler->CompleteContent();
    }
    request->ScheduleStepRunner();
}

void VeltaWebRequest::FinalState(VeltaWebRequest& request)
{
    int code = request.GetErrorCode();
    if (request.m_DownloadHandler != nullptr && IsWebRequestSuccess(code))
        code = request.m_DownloadHandler->GetErrorCode();
    request.m_ErrorCode = code;
    request.m_State = IsWebRequestSuccess(code) ? kStateDone : kStateError;
    VeltaWebRequestAsyncOperation* operation = request.m_AsyncOperation.exchange(nullptr);
    if (operation == nullptr)
        return;
    if (BackgroundWorker* worker = BackgroundWorkerInstance())
        worker->PostToMainThread(&VeltaWebRequestAsyncOperation::CompleteOnMainThread, operation);
    else
        operation->Release();
}
