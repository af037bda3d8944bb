#include "Runtime/Web/CrashReportManager.h"

#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Web/Cloud/VeltaConnectSettings.h"
#include "Runtime/Web/ExceptionReporter.h"

namespace
{
enum SessionState : std::int32_t
{
    kSessionStopped = 0,
    kSessionStarted = 1,
    kSessionPaused = 2,
};
} // namespace

CrashReportManager::CrashReportManager()
{
    GetGlobalCallbacks().sessionStateChanged.Register(nullptr, &SessionListener, this);
}

CrashReportManager::~CrashReportManager()
{
    GetGlobalCallbacks().sessionStateChanged.Unregister(&SessionListener, this);
    delete m_Reporter;
}

void CrashReportManager::SessionListener(void* manager, int state, std::uint64_t sessionId,
                                         std::uint64_t)
{
    static_cast<CrashReportManager*>(manager)->OnSessionStateChanged(state, sessionId);
}

void CrashReportManager::OnSessionStateChanged(std::int32_t state, std::uint64_t sessionId)
{
    switch (state)
    {
    case kSessionStarted:
    {
        const PlayerSettings* player = GetPlayerSettingsInstance();
        const CrashReportingSettings* settings = GetCrashReportingSettings();
        if (m_Reporter == nullptr && player != nullptr && !player->cloudProjectId.empty() &&
            settings != nullptr && settings->m_Enabled)
            m_Reporter = new ExceptionReporter(settings->m_EventUrl, player->cloudProjectId,
                                               sessionId);
        break;
    }
    case kSessionPaused:
        if (m_Reporter != nullptr)
            m_Reporter->Flush();
        break;
    case kSessionStopped:
        delete m_Reporter;
        m_Reporter = nullptr;
        break;
    default:
        break;
    }
}
