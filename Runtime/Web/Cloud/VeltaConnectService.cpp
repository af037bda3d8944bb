#include "Runtime/Web/Cloud/VeltaConnectService.h"

#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Player/PlayerPrefs.h"

#include <chrono>
#include <cstdlib>
#include <sys/time.h>

namespace
{
constexpr const char* kSessionIdKey = "velta.player_sessionid";
constexpr const char* kElapsedKey = "velta.player_session_elapsed_time";
constexpr const char* kBackgroundKey = "velta.player_session_background_time";
constexpr const char* kCloudUserIdKey = "velta.cloud_userid";

VeltaConnectService* s_Service = nullptr;

struct KeptValues
{
    basic_string cloudUserId;
    std::uint64_t sessionId = 0;
    std::uint64_t elapsed = 0;
    std::uint64_t background = 0;
};
KeptValues s_Kept;

std::int64_t WallClockMs()
{
    timeval now = {};
    if (gettimeofday(&now, nullptr) != 0)
        return 0;
    return std::int64_t(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

std::uint64_t ReadNumber(const char* key)
{
    const basic_string text = PlayerPrefs::GetString(key, basic_string());
    const char* digits = text.c_str();
    if (*digits < '0' || *digits > '9')
        return 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(digits, &end, 10);
    return *end == '\0' ? std::uint64_t(value) : 0;
}

void WriteNumber(const char* key, std::uint64_t value)
{
    PlayerPrefs::SetString(key, FormatString("%llu", static_cast<unsigned long long>(value)));
}
} // namespace

VeltaConnectService::VeltaConnectService()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.applicationPauseChanged.Register(nullptr, &OnPlayerPause, this);
    callbacks.playerQuitting.Register(nullptr, &OnStop, this);
    callbacks.beforeShutdownDestroy.Register(nullptr, &OnStop, this);
    callbacks.sceneObjectsLoaded.Register(nullptr, &OnSceneLoaded, this);
    m_Registered = true;
}

VeltaConnectService::~VeltaConnectService()
{
    if (!m_Registered)
        return;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.applicationPauseChanged.Unregister(&OnPlayerPause, this);
    callbacks.playerQuitting.Unregister(&OnStop, this);
    callbacks.beforeShutdownDestroy.Unregister(&OnStop, this);
    callbacks.sceneObjectsLoaded.Unregister(&OnSceneLoaded, this);
}

void VeltaConnectService::OnPlayerPause(void* service, bool paused)
{
    static_cast<VeltaConnectService*>(service)->SetSessionState(paused ? kPaused : kResumed);
}

void VeltaConnectService::OnStop(void* service)
{
    static_cast<VeltaConnectService*>(service)->SetSessionState(kStopped);
}

void VeltaConnectService::OnSceneLoaded(void* service, int, AwakeFromLoadQueue&, int loadKind)
{
    if (loadKind == 2 || loadKind == 4)
        static_cast<VeltaConnectService*>(service)->SetSessionState(kStarted);
}

void VeltaConnectService::SetSessionState(ConnectSessionState state)
{
    if (state == m_State || (m_State == kStopped && state != kStarted))
        return;
    const std::int64_t now = WallClockMs();
    m_State = state;
    if (state == kStarted || state == kResumed)
    {
        if (state == kStarted)
        {
            m_SessionId = ReadNumber(kSessionIdKey);
            m_ElapsedMs = std::int64_t(ReadNumber(kElapsedKey));
            m_BackgroundTime = std::int64_t(ReadNumber(kBackgroundKey));
        }
        m_ResumeTime = now;
        if (m_SessionId == 0 || now - m_BackgroundTime > kSessionTimeoutMs || m_ElapsedMs == 0)
        {
            m_ElapsedMs = 0;
            m_SessionId = NewSessionId();
            WriteNumber(kSessionIdKey, m_SessionId);
            WriteNumber(kElapsedKey, 0);
        }
    }
    else
    {
        if (m_ResumeTime != 0)
            m_ElapsedMs += now - m_ResumeTime;
        m_BackgroundTime = now;
        WriteNumber(kElapsedKey, std::uint64_t(m_ElapsedMs));
        WriteNumber(kBackgroundKey, std::uint64_t(m_BackgroundTime));
    }
    GetGlobalCallbacks().sessionStateChanged.Invoke(int(state), m_SessionId,
                                                    std::uint64_t(m_ElapsedMs));
}

std::int64_t VeltaConnectService::GetElapsedMs() const
{
    if ((m_State == kStarted || m_State == kResumed) && m_ResumeTime != 0)
        return m_ElapsedMs + (WallClockMs() - m_ResumeTime);
    return m_ElapsedMs;
}

std::uint64_t VeltaConnectService::NewSessionId()
{
    const std::uint32_t seed = std::uint32_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count());
    const std::uint32_t x = seed;
    const std::uint32_t w = seed * 1790253981u + 1900727103u;
    const std::uint32_t t = x ^ (x << 11);
    const std::uint32_t r = w ^ (w >> 19) ^ t ^ (t >> 8);
    return (std::uint64_t(r & 0x7FFFFFFFu) << 32) | r;
}

void VeltaConnectService::KeepValues(bool restore)
{
    if (!restore)
    {
        s_Kept.cloudUserId = PlayerPrefs::GetString(kCloudUserIdKey, basic_string());
        s_Kept.sessionId = ReadNumber(kSessionIdKey);
        s_Kept.elapsed = ReadNumber(kElapsedKey);
        s_Kept.background = ReadNumber(kBackgroundKey);
        return;
    }
    if (!s_Kept.cloudUserId.empty())
        PlayerPrefs::SetString(kCloudUserIdKey, s_Kept.cloudUserId);
    if (s_Kept.sessionId != 0)
        WriteNumber(kSessionIdKey, s_Kept.sessionId);
    if (s_Kept.elapsed != 0)
        WriteNumber(kElapsedKey, s_Kept.elapsed);
    if (s_Kept.background != 0)
        WriteNumber(kBackgroundKey, s_Kept.background);
}

VeltaConnectService* GetVeltaConnectService()
{
    return s_Service;
}

void CreateVeltaConnectService()
{
    if (s_Service == nullptr)
        s_Service = new VeltaConnectService;
}

void DestroyVeltaConnectService()
{
    delete s_Service;
    s_Service = nullptr;
}
