#pragma once

#include "Runtime/Web/Cloud/ConnectConfig.h"

#include <rapidjson/fwd.h>

#include <atomic>
#include <cstdint>

class AwakeFromLoadQueue;

namespace VeltaEngine::Connect
{
class VeltaConnectClient;
}

// Sends a custom event naming each scene of the build when it has been loaded, while the
// "analytics" section of the configuration leaves it enabled. Main thread, except the
// section listener (the cloud worker).
class VeltaAnalytics
{
public:
    explicit VeltaAnalytics(VeltaEngine::Connect::VeltaConnectClient& client);

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    void SetEnabled(bool enabled);
    void Start();
    void Stop();
    bool IsEnabled() const { return m_Config.enabled && m_Enabled; }
    const VeltaEngine::CloudWebService::AnalyticsConfigValue& GetConfig() const { return m_Config; }

    // The scene-loaded notification's body.
    void OnSceneLoaded(int sceneHandle);

private:
    ~VeltaAnalytics();
    static void SceneLoadedListener(void* analytics, int sceneHandle, AwakeFromLoadQueue& queue,
                                    int loadKind);
    static void SectionListener(void* analytics, const char* section, const rapidjson::Value& root);

    VeltaEngine::Connect::VeltaConnectClient& m_Client;
    std::atomic<std::int32_t> m_RefCount{1};
    bool m_Started = false;
    bool m_Enabled = false;
    VeltaEngine::CloudWebService::ConfigListenerRegistry* m_Registry = nullptr;
    bool m_ListenerOn = false;
    VeltaEngine::CloudWebService::AnalyticsConfigValue m_Config;
};

// Creates the analytics object at the first session start and keeps it until destroyed.
class VeltaAnalyticsManager
{
public:
    VeltaAnalyticsManager();
    ~VeltaAnalyticsManager();
    VeltaAnalyticsManager(const VeltaAnalyticsManager&) = delete;
    VeltaAnalyticsManager& operator=(const VeltaAnalyticsManager&) = delete;

    VeltaAnalytics* GetAnalytics() const { return m_Analytics; }

private:
    static void SessionListener(void* manager, int state, std::uint64_t sessionId,
                                std::uint64_t elapsed);

    VeltaAnalytics* m_Analytics = nullptr;
    bool m_Listening = false;
};
