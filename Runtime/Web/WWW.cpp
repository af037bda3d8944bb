#include "Runtime/Web/WWW.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/WebStream.h"
#include "Runtime/Web/iPhoneWWW.h"

#include <cstring>

WWW* WWW::Create(const char* url, const void* body, std::int64_t bodyLength,
                 const WWWHeaders& headers, bool useCache, std::uint64_t cacheKeyHigh,
                 std::uint64_t cacheKeyLow, std::uint32_t crc)
{
    const char* text = url != nullptr ? url : "";
    WWWHeaders copy = headers;
    if (std::strlen(text) > 3 && std::strncmp(text, "http", 4) == 0)
        copy[basic_string("X-Velta-Version")] = GetEngineVersionText();
    return new iPhoneWWW(text, body, bodyLength, copy, useCache, cacheKeyHigh, cacheKeyLow, crc);
}

WWW::WWW(bool useCache, std::uint64_t cacheKeyHigh, std::uint64_t cacheKeyLow, std::uint32_t crc)
    : m_UseCache(useCache), m_CacheKey{cacheKeyHigh, cacheKeyLow}, m_Crc(crc)
{
}

WWW::~WWW()
{
    if (WebStream* stream = GetStream())
        stream->Release();
}

void WWW::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

namespace
{
// One coroutine waiting for a download.
struct CoroutineWait
{
    WWW* www;
    WWW::CoroutineResume resume;
    void* coroutine;
    WWW::CoroutineCleanup cleanup;
    WWW::CoroutineOwnerLost ownerLost;
    std::int32_t ownerInstanceId;
    bool resumed = false;
};

void EndCoroutineWait(void* userData)
{
    auto* wait = static_cast<CoroutineWait*>(userData);
    // A wait that ends without resuming (its owner went) leaves nobody for the download.
    if (!wait->resumed && !wait->www->IsDone())
        wait->www->Cancel();
    wait->www->Release();
    wait->cleanup(wait->coroutine);
    delete wait;
}

std::int32_t IsCoroutineWait(void* userData, void* matchData)
{
    return userData == matchData ? 1 : 0;
}

std::int32_t PollCoroutineWait(Object* owner, void* userData)
{
    auto* wait = static_cast<CoroutineWait*>(userData);
    const bool ownerLost = wait->ownerLost(wait->coroutine);
    if (ownerLost)
        wait->www->Cancel();
    else if (!wait->www->IsDone())
        return 0;
    else
    {
        wait->resumed = true;
        wait->resume(owner, wait->coroutine);
    }
    // Ends this wait, which runs its cleanup; the resumption may have ended the manager's
    // pass over the call, so the call is looked up by its record.
    if (DelayedCallManager* manager = GetDelayedCallManagerInstance())
        manager->CancelCalls(wait->ownerInstanceId, &PollCoroutineWait, &IsCoroutineWait, wait);
    return 0;
}
} // namespace

void WWW::WaitInCoroutine(WWW* www, CoroutineResume resume, Object* owner, void* coroutine,
                          CoroutineCleanup cleanup, CoroutineOwnerLost ownerLost)
{
    DelayedCallManager* manager = GetDelayedCallManagerInstance();
    if (manager == nullptr)
    {
        cleanup(coroutine);
        return;
    }
    www->AddRef();
    const std::int32_t ownerInstanceId = owner != nullptr ? owner->GetInstanceID() : 0;
    auto* wait = new CoroutineWait{www, resume, coroutine, cleanup, ownerLost, ownerInstanceId};
    manager->AddCall(&PollCoroutineWait, ownerInstanceId, wait, &EndCoroutineWait,
                     DelayedCallManager::kFromFrameClock | DelayedCallManager::kNotBeforeNextFrame, 0.0f, -1.0f);
}

void WWW::ReleaseWithCancel(bool cancel)
{
    if (!cancel || !JobSystemExists())
    {
        if (cancel)
            Cancel();
        Release();
        return;
    }
    JobFence fence;
    ScheduleJob(
        fence,
        [](void* self) {
            auto* www = static_cast<WWW*>(self);
            www->Cancel();
            www->Release();
        },
        this);
}

bool WWW::IsDone() const
{
    const WebStream* stream = GetStream();
    if (stream == nullptr)
        return IsTransferDone();
    if (stream->IsFailed() || (stream->IsDataComplete() && stream->IsFinalized()))
        return true;
    // A transfer that ended without its final data (an abort, a failure) leaves the stream
    // waiting for bytes that never come.
    return IsTransferDone() && !IsDownloadDone();
}

bool WWW::IsCached() const
{
    const WebStream* stream = GetStream();
    return stream != nullptr ? stream->IsLoadedFromCache() : m_UseCache;
}

void WWW::SetThreadPriority(std::int32_t priority)
{
    m_ThreadPriority = priority;
    if (WebStream* stream = GetStream())
        stream->SetPriority(priority);
}

const char* WWW::GetError()
{
    EngineMutexLock lock(m_ErrorLock);
    const WebStream* stream = GetStream();
    if (m_ErrorText.empty() && stream != nullptr && stream->IsFailed())
    {
        m_ErrorText = stream->GetErrorText();
        m_ErrorText += " URL: ";
        m_ErrorText += GetUrl();
    }
    return m_ErrorText.empty() ? nullptr : m_ErrorText.c_str();
}

void WWW::SetError(const char* text)
{
    EngineMutexLock lock(m_ErrorLock);
    m_ErrorText = text != nullptr ? text : "";
}

basic_string WWW::GetResponseHeaders()
{
    return m_ResponseText;
}
