#include "Runtime/Web/Cloud/VeltaAnalytics.h"

#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Scenes/VeltaScene.h"
#include "Runtime/Web/Cloud/UserCustomEvent.h"
#include "Runtime/Web/Cloud/VeltaConnectClient.h"

#include <rapidjson/document.h>

using VeltaEngine::Connect::VeltaConnectClient;

VeltaAnalytics::VeltaAnalytics(VeltaConnectClient& client) : m_Client(client)
{
    SetEnabled(true);
}

VeltaAnalytics::~VeltaAnalytics()
{
    Stop();
}

void VeltaAnalytics::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void VeltaAnalytics::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    m_Client.SetServiceEnabled(enabled);
}

void VeltaAnalytics::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    GetGlobalCallbacks().sceneObjectsAwakened.Register(nullptr, &SceneLoadedListener, this);
    if (m_Registry == nullptr)
    {
        m_Registry = &m_Client.Listeners();
        m_Registry->AddRef();
    }
    m_Client.SetTimerEnabled(true);
    if (!m_ListenerOn)
    {
        m_Registry->GetOrAddList("analytics").Register(nullptr, &SectionListener, this);
        m_ListenerOn = true;
    }
}

void VeltaAnalytics::Stop()
{
    if (!m_Started)
        return;
    m_Started = false;
    GetGlobalCallbacks().sceneObjectsAwakened.Unregister(&SceneLoadedListener, this);
    if (m_Registry != nullptr)
    {
        m_Registry->GetOrAddList("analytics").Unregister(&SectionListener, this);
        m_ListenerOn = false;
        m_Registry->Release();
        m_Registry = nullptr;
    }
}

void VeltaAnalytics::SceneLoadedListener(void* analytics, int sceneHandle, AwakeFromLoadQueue&, int)
{
    static_cast<VeltaAnalytics*>(analytics)->OnSceneLoaded(sceneHandle);
}

void VeltaAnalytics::SectionListener(void* analytics, const char* section,
                                     const rapidjson::Value& root)
{
    static_cast<VeltaAnalytics*>(analytics)->m_Config.Read(root[section]);
}

void VeltaAnalytics::OnSceneLoaded(int sceneHandle)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManager();
    VeltaScene* scene = scenes != nullptr ? scenes->GetSceneByHandle(sceneHandle) : nullptr;
    if (scene == nullptr || !IsEnabled())
        return;
    if (scene->GetBuildIndex() < 0 || scene->GetName().empty())
        return;
    VeltaEngine::Analytics::UserCustomEvent event("velta.sceneLoad");
    event.AddText("level_name", scene->GetName());
    event.AddInt("level_num", scene->GetBuildIndex());
    const BuildSettings* build = GetBuildSettingsInstance();
    event.AddUInt("total_levels", build != nullptr ? std::uint32_t(build->scenes.size()) : 0u);
    m_Client.SendEventAs(event, "analytics", std::uint32_t(m_Client.GetEventVersion()), false);
}

VeltaAnalyticsManager::VeltaAnalyticsManager()
{
    GetGlobalCallbacks().sessionStateChanged.Register(nullptr, &SessionListener, this);
    m_Listening = true;
}

VeltaAnalyticsManager::~VeltaAnalyticsManager()
{
    if (m_Listening)
        GetGlobalCallbacks().sessionStateChanged.Unregister(&SessionListener, this);
    if (m_Analytics != nullptr)
        m_Analytics->Release();
}

void VeltaAnalyticsManager::SessionListener(void* manager, int state, std::uint64_t, std::uint64_t)
{
    auto* self = static_cast<VeltaAnalyticsManager*>(manager);
    if (state != 1 || self->m_Analytics != nullptr)
        return;
    self->m_Analytics = new VeltaAnalytics(VeltaEngine::Connect::GetVeltaConnectClient());
    self->m_Analytics->Start();
}
