#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Web/Cloud/CloudServiceHandler.h"
#include "Runtime/Web/Cloud/ConnectConfig.h"
#include "Runtime/Web/Cloud/DispatcherConfig.h"

#include <rapidjson/fwd.h>

#include <atomic>
#include <cstdint>
#include <deque>

namespace VeltaEngine::CloudWebService
{
class CloudServiceEvent;
struct EventRecord;
}

namespace VeltaEngine::Connect
{
using namespace VeltaEngine::CloudWebService;

// What must survive a restart: the configuration's ETag, the versions seen at install or the
// last update, the last device-info hash and whether appInstall was sent.
struct PersistentValues
{
    void Reset();
    // Members missing from the text leave their fields; text that is no object changes nothing.
    void Read(const basic_string& text);
    basic_string Write() const;

    basic_string configEtag;
    basic_string engineVersion;
    basic_string appVersion;
    std::uint32_t appInfoHash = 0;
    bool appInstalled = false;
    std::uint64_t customEventTime = 0;
    std::uint32_t customEventCount = 0;
};

// The fields sent with every event block and with the configuration request.
struct CommonHeader
{
    basic_string ToJson() const;

    basic_string appid;
    basic_string userid;
    std::uint64_t sessionid = 0;
    basic_string platform;
    std::uint32_t platformid = 0;
    basic_string sdkVersion;
    bool debugDevice = false;
    basic_string localProjectId;
    basic_string buildGuid;
    basic_string deviceId;
};

// Follows the play sessions, fetches and applies the service's configuration, and turns the
// application's life into events for the analytics handler, which batches and sends them.
// Main thread, except where the configuration file is read (the handler's worker).
class VeltaConnectClient : public ICloudServiceHandlerListener
{
public:
    enum State : std::int32_t
    {
        kNotStarted = 0,
        kStarted = 1,
        kConfigPending = 2,
        kRunning = 3,
        kPaused = 4,
        kStopped = 5,
    };
    static constexpr std::uint32_t kDefaultTimerPeriod = 3600;

    VeltaConnectClient();
    ~VeltaConnectClient() override;
    VeltaConnectClient(const VeltaConnectClient&) = delete;
    VeltaConnectClient& operator=(const VeltaConnectClient&) = delete;

    void OnSessionStateChanged(std::int32_t state, std::uint64_t sessionId);
    bool SendEvent(CloudServiceEvent& event, bool immediate);
    bool SendEventAs(CloudServiceEvent& event, const char* serviceName, std::uint32_t version,
                     bool immediate);
    // Takes over the caller's reference.
    bool QueueEventRecord(EventRecord* record, bool immediate);
    void SetServiceEnabled(bool enabled);
    bool Shutdown();
    // The body of the early per-frame slot: the app-running reports.
    void UpdateAppRunningTimer();

    void OnDownloadComplete(const basic_string& fileName, const basic_string& etag, bool changed,
                            std::uint32_t responseCode) override;
    void OnFileRead(const basic_string& fileName, const basic_string& content, bool ok) override;

    State GetState() const { return State(m_State.load()); }
    const CommonHeader& GetHeader() const { return m_Header; }
    const PersistentValues& GetValues() const { return m_Values; }
    const ConnectConfigValue& GetConfig() const { return m_Config; }
    ConfigListenerRegistry& Listeners() { return *m_Listeners; }
    RemoteSettingsValues& RemoteSettings() { return m_Remote; }
    CloudServiceHandler* GetHandler() const { return m_Handler; }
    std::size_t PendingCount() const;
    void SetTimerEnabled(bool enabled) { m_TimerEnabled = enabled; }
    std::int32_t GetEventVersion() const { return m_EventVersion; }

private:
    static void SessionListener(void* client, int state, std::uint64_t sessionId,
                                std::uint64_t elapsed);
    static void ConnectSectionListener(void* client, const char* section, const rapidjson::Value& root);
    static void PrefsSectionListener(void* client, const char* section, const rapidjson::Value& root);
    static void ApplyConfigJob(void* client);
    static void RequestConfigJob(void* client);

    bool InitializeFromSettings();
    bool ChangeState(State target);
    bool IsTransitionAllowed(State target, State& entered) const;
    void SetState(State state) { m_State.store(state); }
    void EnterStarted();
    void EnterConfigPending();
    void EnterRunning();
    void EnterPaused();
    void EnterStopped();
    void ReportRunning();
    void SendAppRunning();
    void RequestConfig();
    void ReadCachedConfig();
    void ApplyConfig();
    void ConfigureHandler();
    void CheckDeviceInfo(bool wasInstalled);
    void LoadPersistentValues();
    void SavePersistentValues();
    void RequestAdsId();

    std::atomic<std::int32_t> m_State{kNotStarted};
    std::int32_t m_BaseVersion = 0;
    std::int32_t m_EventVersion = 1;
    const char* m_ServiceName = "analytics";
    basic_string m_AppId;
    basic_string m_LocalProjectId;
    std::uint64_t m_FocusMs = 0;
    std::uint64_t m_PlayMs = 0;
    std::uint64_t m_UserMs = 0;
    std::int32_t m_TimerStart = 0;
    std::uint32_t m_TimerIndex = 0;
    std::int32_t m_TimerPeriod = kDefaultTimerPeriod;
    bool m_TimerEnabled = false;
    bool m_NewSession = false;
    bool m_FilesUsable = false;
    bool m_ConfigReceived = false;
    std::atomic<bool> m_ConfigReadOnce{false};
    bool m_Enabled = true;
    bool m_Changing = false;
    basic_string m_TestConfigUrl;
    basic_string m_TestEventUrl;
    basic_string m_TestEventUrl2;
    DispatcherConfig m_Dispatch;
    CloudServiceHandler* m_Handler = nullptr;
    mutable EngineMutex m_Mutex;
    std::int32_t m_InitFlags = 0;
    struct Identity
    {
        basic_string osVersion;
        basic_string appVersion;
        basic_string engineVersion;
        bool rooted = false;
        bool debugBuild = false;
    } m_LastIdentity;
    CommonHeader m_Header;
    ConfigListenerRegistry* m_Listeners;
    bool m_ConnectListenerOn = false;
    ConnectConfigValue m_Config;
    PersistentValues m_Values;
    RemoteSettingsValues m_Remote;
    bool m_DeviceIdWithheld = false;
    std::int32_t m_ServicesWanting = 1;
    std::deque<EventRecord*> m_Pending;
};

// The process's client, made on first use; destroyed at engine cleanup.
VeltaConnectClient& GetVeltaConnectClient();
void DestroyVeltaConnectClient();
// The device identifier the connect client sends ("unknown" without a running client or while
// the id is withheld).
basic_string ConnectDeviceIdentifier();
// The cloud user id of the project: cached, else stored, else left by an older store, else new.
basic_string GetCloudUserId();
} // namespace VeltaEngine::Connect
