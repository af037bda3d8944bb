#include "Runtime/Web/WWW.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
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

WWW::~WWW() = default;

void WWW::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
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
    return IsTransferDone();
}

const char* WWW::GetError()
{
    EngineMutexLock lock(m_ErrorLock);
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
