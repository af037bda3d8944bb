#include "Runtime/Web/Cloud/VeltaConnectClient.h"

#include "Runtime/Core/Jobs/BackgroundWorker.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Player/PlatformServices.h"
#include "Runtime/Player/PlayerHelpers.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "Runtime/Storage/Files/GUID.h"
#include "Runtime/Web/Cloud/ConnectEvents.h"
#include "Runtime/Web/Cloud/CrashReportPayload.h"
#include "Runtime/Web/Cloud/EventRecord.h"
#include "Runtime/Web/Cloud/VeltaConnectService.h"
#include "Runtime/Web/Cloud/VeltaConnectSettings.h"
#include "Runtime/Web/TimeSinceStartup.h"

#include <rapidjson/document.h>

#include <sys/time.h>

namespace VeltaEngine::Connect
{
namespace
{
constexpr int kAppRunningTimerSlot = 8;
constexpr const char* kPlatformText = "vEruvaRerovu";
constexpr const char* kValuesKey = "velta.analytics_values";
constexpr const char* kCloudUserIdKey = "velta.cloud_userid";
constexpr const char* kZeroUserId = "00000000000000000000000000000000";

VeltaConnectClient* s_Client = nullptr;

std::uint64_t WallClockMs()
{
    timeval now = {};
    if (gettimeofday(&now, nullptr) != 0)
        return 0;
    return std::uint64_t(now.tv_sec) * 1000 + std::uint64_t(now.tv_usec) / 1000;
}

basic_string GuidWordsText(const std::uint32_t (&words)[4])
{
    GUID guid;
    for (int i = 0; i < 4; ++i)
        guid.data[i] = words[i];
    return GUIDText(guid);
}

bool IsDevelopmentBuild()
{
    const BuildSettings* settings = GetBuildSettingsInstance();
    return settings != nullptr && settings->isDebugBuild;
}

basic_string BuildGuidText()
{
    const BuildSettings* settings = GetBuildSettingsInstance();
    if (settings == nullptr)
        return basic_string();
    const basic_string text = GuidWordsText(settings->buildGUID.data);
    return text.Equals(kZeroUserId) ? basic_string() : text;
}

basic_string ApplicationVersion()
{
    PlatformInfoCache facts;
    return GetBundleVersion(facts);
}

void ReadText(const rapidjson::Value& object, const char* name, basic_string& field)
{
    const auto found = object.FindMember(name);
    if (found != object.MemberEnd() && found->value.IsString())
        field.AssignRange(found->value.GetString(),
                          found->value.GetString() + found->value.GetStringLength());
}

void UpdateAppRunningTimerSlot()
{
    if (s_Client != nullptr)
        s_Client->UpdateAppRunningTimer();
}
} // namespace

void PersistentValues::Reset()
{
    appInfoHash = 0;
    appInstalled = false;
    configEtag = basic_string();
    customEventTime = 0;
    customEventCount = 0;
}

void PersistentValues::Read(const basic_string& text)
{
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return;
    ReadText(document, "config_etag", configEtag);
    ReadText(document, "engine_ver", engineVersion);
    ReadText(document, "app_ver", appVersion);
    if (const auto found = document.FindMember("app_info_hash");
        found != document.MemberEnd() && found->value.IsUint())
        appInfoHash = found->value.GetUint();
    if (const auto found = document.FindMember("app_installed");
        found != document.MemberEnd() && found->value.IsBool())
        appInstalled = found->value.GetBool();
    if (const auto found = document.FindMember("custom_event_time");
        found != document.MemberEnd() && found->value.IsUint64())
        customEventTime = found->value.GetUint64();
    if (const auto found = document.FindMember("custom_event_count");
        found != document.MemberEnd() && found->value.IsUint())
        customEventCount = found->value.GetUint();
}

basic_string PersistentValues::Write() const
{
    PersistentValues copy = *this;
    JsonWriteTransfer transfer(0);
    transfer.Transfer(copy.configEtag, "config_etag");
    transfer.Transfer(copy.appInfoHash, "app_info_hash");
    transfer.Transfer(copy.appInstalled, "app_installed");
    transfer.Transfer(copy.engineVersion, "engine_ver");
    transfer.Transfer(copy.appVersion, "app_ver");
    transfer.Transfer(copy.customEventTime, "custom_event_time");
    transfer.Transfer(copy.customEventCount, "custom_event_count");
    basic_string text;
    transfer.OutputToString(text, 0);
    return text;
}

basic_string CommonHeader::ToJson() const
{
    CommonHeader copy = *this;
    JsonWriteTransfer transfer(0);
    transfer.Transfer(copy.appid, "appid");
    transfer.Transfer(copy.userid, "userid");
    transfer.Transfer(copy.sessionid, "sessionid");
    transfer.Transfer(copy.platform, "platform");
    transfer.Transfer(copy.platformid, "platformid");
    transfer.Transfer(copy.sdkVersion, "sdk_ver");
    if (copy.debugDevice)
        transfer.Transfer(copy.debugDevice, "debug_device");
    if (!copy.localProjectId.empty())
        transfer.Transfer(copy.localProjectId, "localprojectid");
    if (!copy.buildGuid.empty())
        transfer.Transfer(copy.buildGuid, "build_guid");
    if (!copy.deviceId.empty())
        transfer.Transfer(copy.deviceId, "deviceid");
    basic_string text;
    transfer.OutputToString(text, 0);
    return text;
}

VeltaConnectClient::VeltaConnectClient() : m_Listeners(new ConfigListenerRegistry)
{
    GetGlobalCallbacks().sessionStateChanged.Register(nullptr, &SessionListener, this);
    m_Listeners->GetOrAddList("prefs").Register(nullptr, &PrefsSectionListener, this);
    PlayerLoopSlotTable[kAppRunningTimerSlot] = &UpdateAppRunningTimerSlot;
}

VeltaConnectClient::~VeltaConnectClient()
{
    if (PlayerLoopSlotTable[kAppRunningTimerSlot] == &UpdateAppRunningTimerSlot)
        PlayerLoopSlotTable[kAppRunningTimerSlot] = nullptr;
    GetGlobalCallbacks().sessionStateChanged.Unregister(&SessionListener, this);
    m_Listeners->GetOrAddList("prefs").Unregister(&PrefsSectionListener, this);
    Shutdown();
    if (m_Handler != nullptr)
        m_Handler->Release();
    m_Listeners->Release();
    for (EventRecord* record : m_Pending)
        record->Release();
}

void VeltaConnectClient::SessionListener(void* client, int state, std::uint64_t sessionId,
                                         std::uint64_t)
{
    static_cast<VeltaConnectClient*>(client)->OnSessionStateChanged(state, sessionId);
}

void VeltaConnectClient::ConnectSectionListener(void* client, const char* section,
                                                const rapidjson::Value& root)
{
    static_cast<VeltaConnectClient*>(client)->m_Config.Read(root[section]);
}

void VeltaConnectClient::PrefsSectionListener(void* client, const char* section,
                                              const rapidjson::Value& root)
{
    if (basic_string(section).Equals("prefs"))
        static_cast<VeltaConnectClient*>(client)->m_Remote.Update(root);
}

void VeltaConnectClient::OnSessionStateChanged(std::int32_t state, std::uint64_t sessionId)
{
    m_NewSession = sessionId != m_Header.sessionid;
    m_Header.sessionid = sessionId;
    if (state == VeltaConnectService::kPaused)
    {
        ChangeState(kPaused);
        return;
    }
    if (state == VeltaConnectService::kStopped)
    {
        Shutdown();
        return;
    }
    const State current = GetState();
    if ((current == kNotStarted || current == kStopped) && !InitializeFromSettings())
        return;
    if (state == VeltaConnectService::kResumed && !m_NewSession)
    {
        ChangeState(kRunning);
        return;
    }
    if (ChangeState(kRunning))
        RequestAdsId();
}

bool VeltaConnectClient::InitializeFromSettings()
{
    const VeltaConnectSettings* settings = GetVeltaConnectSettings();
    if (settings == nullptr)
        return false;
    std::int32_t flags = 0;
    if (settings->m_TestMode)
    {
        if (!settings->m_TestConfigUrl.empty())
            m_TestConfigUrl = settings->m_TestConfigUrl;
        if (!settings->m_TestEventUrl.empty())
            m_TestEventUrl = m_TestEventUrl2 = settings->m_TestEventUrl;
        if (settings->m_TestInitMode >= 0 && settings->m_TestInitMode <= 2)
            flags = settings->m_TestInitMode;
    }
    else if (!IsHumanControlled())
        return false;
    basic_string projectId;
    basic_string guidText;
    if (const PlayerSettings* player = GetPlayerSettingsInstance())
    {
        projectId = player->cloudProjectId;
        guidText = GuidWordsText(player->productGUID.data);
    }
    m_AppId = !projectId.empty() ? projectId : FormatString("local.%s", guidText.c_str());
    m_LocalProjectId = guidText;
    m_InitFlags = flags;
    ChangeState(kStarted);
    return true;
}

bool VeltaConnectClient::IsTransitionAllowed(State target, State& entered) const
{
    const State current = GetState();
    if (target == current)
        return false;
    entered = target;
    switch (current)
    {
    case kNotStarted:
    case kStopped:
        return target == kStarted;
    case kStarted:
        if (target == kPaused)
            return false;
        if (target == kRunning)
            entered = kConfigPending;
        return true;
    case kConfigPending:
        if (target == kRunning && !m_Enabled)
            entered = kPaused;
        return true;
    case kPaused:
        if (target == kRunning && !(m_ConfigReceived && !m_NewSession))
            entered = kConfigPending;
        return true;
    default:
        return true;
    }
}

bool VeltaConnectClient::ChangeState(State target)
{
    if (m_Changing)
        return false;
    m_Changing = true;
    State entered = target;
    if (!IsTransitionAllowed(target, entered))
    {
        m_Changing = false;
        return false;
    }
    switch (entered)
    {
    case kStarted: EnterStarted(); break;
    case kConfigPending: EnterConfigPending(); break;
    case kRunning: EnterRunning(); break;
    case kPaused: EnterPaused(); break;
    case kStopped: EnterStopped(); break;
    default: break;
    }
    m_Changing = false;
    return true;
}

void VeltaConnectClient::EnterStarted()
{
    m_Header.deviceId = m_DeviceIdWithheld ? basic_string("unknown") : GetDeviceUniqueIdentifier();
    m_Header.buildGuid = BuildGuidText();
    SetState(kStarted);
    m_ConfigReceived = false;
    m_Header.appid = m_AppId;
    m_Header.sdkVersion = FormatString("u%s", GetEngineVersionText());
    m_Header.platform = kPlatformText;
    m_Header.platformid = std::uint32_t(RuntimePlatformId());
    m_Header.localProjectId = m_LocalProjectId;
    m_Header.debugDevice = IsDevelopmentBuild();
    m_Header.userid = GetCloudUserId();
    m_FilesUsable = !GetDocumentsPath().empty();
    if (m_Handler == nullptr)
    {
        m_Handler = GetCloudWebServicesManager().GetOrCreateHandler(kCloudServiceAnalytics);
        m_Handler->AddRef();
    }
    if (!m_ConnectListenerOn)
    {
        m_Listeners->GetOrAddList("connect").Register(nullptr, &ConnectSectionListener, this);
        m_ConnectListenerOn = true;
    }
    m_Handler->Initialize(m_AppId, m_InitFlags);
    m_Handler->SetListener(this);
}

void VeltaConnectClient::EnterConfigPending()
{
    const State previous = GetState();
    SetState(kConfigPending);
    if (previous == kPaused && !m_ConfigReceived)
        return; // an exchange is under way and will finish this
    m_ConfigReceived = false;
    if (m_ConfigReadOnce)
        RequestConfig();
    else
        ReadCachedConfig();
}

void VeltaConnectClient::RequestConfig()
{
    const basic_string url = !m_TestConfigUrl.empty() ? m_TestConfigUrl : m_Config.configUrl;
    WWWRestHeaderMap headers;
    headers["Accept"] = "*/*";
    headers["Content-Type"] = "application/json";
    const basic_string body = "{\"" + m_Dispatch.commonName + "\":" + m_Header.ToJson() + "}";
    m_Handler->DownloadFile("config", url, &headers, body);
}

void VeltaConnectClient::RequestConfigJob(void* client)
{
    auto* self = static_cast<VeltaConnectClient*>(client);
    if (self->GetState() != kStopped && self->m_Handler != nullptr)
        self->RequestConfig();
}

void VeltaConnectClient::ReadCachedConfig()
{
    m_Handler->LoadFileAsync("config");
}

void VeltaConnectClient::OnDownloadComplete(const basic_string&, const basic_string& etag, bool,
                                            std::uint32_t)
{
    if (GetState() == kStopped)
        return;
    if (!etag.empty())
        m_Values.configEtag = etag;
    ReadCachedConfig();
}

void VeltaConnectClient::OnFileRead(const basic_string&, const basic_string& content, bool ok)
{
    if (GetState() == kStopped)
        return;
    if (ok)
        m_Listeners->Dispatch(content);
    BackgroundWorker* worker = BackgroundWorkerInstance();
    if (worker == nullptr)
        return;
    if (m_ConfigReadOnce)
    {
        worker->PostToMainThread(&ApplyConfigJob, this);
        return;
    }
    m_ConfigReadOnce = true;
    LoadPersistentValues();
    // The download queue belongs to the main thread.
    worker->PostToMainThread(&RequestConfigJob, this);
}

void VeltaConnectClient::ApplyConfigJob(void* client)
{
    static_cast<VeltaConnectClient*>(client)->ApplyConfig();
}

void VeltaConnectClient::ApplyConfig()
{
    m_Enabled = m_Config.enabled;
    if (!m_Enabled)
    {
        EngineMutexLock lock(m_Mutex);
        for (EventRecord* record : m_Pending)
            record->Release();
        m_Pending.clear();
    }
    if (m_Config.protocolVersion >= 0)
        m_EventVersion = m_Config.protocolVersion;
    m_TimerIndex = 0;
    m_TimerPeriod = m_Config.appRunningTimeoutInSec.empty()
                        ? std::int32_t(kDefaultTimerPeriod)
                        : m_Config.appRunningTimeoutInSec[0];
    m_ConfigReceived = true;
    if (GetState() == kConfigPending)
        ChangeState(kRunning);
}

void VeltaConnectClient::ConfigureHandler()
{
    WWWRestHeaderMap extra;
    if (IsDevelopmentBuild())
        extra["debug_device"] = "true";
    const GroupingConfig& grouping = m_Config.session.grouping;
    m_Dispatch.url1 = !m_TestEventUrl.empty() ? m_TestEventUrl : m_Config.eventsEndPoint;
    m_Dispatch.url2 = !m_TestEventUrl2.empty() ? m_TestEventUrl2 : m_Config.eventsNewEndPoint;
    m_Dispatch.mode = m_BaseVersion != 0 ? 2 : 1;
    m_Dispatch.maxEventsPerBlock = std::uint32_t(grouping.maxNumInGroup);
    m_Dispatch.retryIntervals = m_Config.session.dispatchRetryInSec;
    m_Dispatch.sessionExpirySeconds = std::uint32_t(grouping.archivedSessionExpiryTimeInSec);
    m_Dispatch.maxContinuousRequests = std::uint32_t(grouping.maxContinuousRequest);
    m_Dispatch.pauseSeconds = std::uint32_t(grouping.maxContinuousRequestTimeoutInSec);
    m_Handler->Configure(m_Dispatch, extra);
}

void VeltaConnectClient::EnterRunning()
{
    SetState(kRunning);
    if (m_NewSession)
        m_Handler->ResetBackoff();
    const GroupingConfig& grouping = m_Config.session.grouping;
    m_Handler->StartProducer(m_Header.ToJson(), grouping.maxNumInQueue, grouping.maxTimeoutInSec);
    ConfigureHandler();
    const bool wasInstalled = m_Values.appInstalled;
    if (m_NewSession)
    {
        AppStartEvent start;
        SendEvent(start, true);
        if (!wasInstalled)
        {
            AppInstallEvent install;
            install.veltaVersion = GetEngineVersionText();
            install.appVersion = ApplicationVersion();
            SendEvent(install, true);
            m_Values.appInstalled = true;
        }
    }
    CheckDeviceInfo(wasInstalled);
    SavePersistentValues();
    {
        EngineMutexLock lock(m_Mutex);
        for (EventRecord* record : m_Pending)
        {
            m_Handler->QueueEvent(record);
            record->Release();
        }
        m_Pending.clear();
    }
    m_NewSession = false;
}

void VeltaConnectClient::CheckDeviceInfo(bool wasInstalled)
{
    DeviceInfoEvent event;
    const bool unchanged = event.osVersion.Equals(m_LastIdentity.osVersion) &&
                           event.appVersion.Equals(m_LastIdentity.appVersion) &&
                           event.engineVersion.Equals(m_LastIdentity.engineVersion) &&
                           event.rooted == m_LastIdentity.rooted &&
                           event.debugBuild == m_LastIdentity.debugBuild;
    m_LastIdentity = {event.osVersion, event.appVersion, event.engineVersion, event.rooted,
                      event.debugBuild};
    if (unchanged || event.hash == m_Values.appInfoHash)
        return;
    event.Collect();
    m_Values.appInfoHash = event.hash;
    bool sent = false;
    if (wasInstalled)
    {
        AppUpdateEvent update;
        if (!m_Values.engineVersion.Equals(event.engineVersion))
            update.veltaVersion = event.engineVersion;
        if (!m_Values.appVersion.Equals(event.appVersion))
            update.appVersion = event.appVersion;
        if (!update.veltaVersion.empty() || !update.appVersion.empty())
            sent = SendEvent(update, true);
    }
    SendEvent(event, true);
    if (sent || !wasInstalled)
    {
        m_Values.engineVersion = event.engineVersion;
        m_Values.appVersion = event.appVersion;
    }
}

void VeltaConnectClient::ReportRunning()
{
    SendAppRunning();
    SavePersistentValues();
}

void VeltaConnectClient::SendAppRunning()
{
    const VeltaConnectService* service = GetVeltaConnectService();
    const std::int64_t elapsed = service != nullptr ? service->GetElapsedMs() : 0;
    AppRunningEvent event(std::uint32_t(elapsed / 1000), std::uint32_t(m_FocusMs / 1000),
                          std::uint32_t(m_PlayMs / 1000), std::uint32_t(m_UserMs / 1000));
    event.localTimeOffset = AppRunningEvent::LocalTimeOffsetMs();
    SendEvent(event, false);
}

void VeltaConnectClient::EnterPaused()
{
    ReportRunning();
    SetState(kPaused);
    m_Handler->Flush();
    m_Handler->PauseProducer(true);
}

void VeltaConnectClient::EnterStopped()
{
    if (GetState() == kRunning)
        ReportRunning();
    AppStopEvent stop;
    SendEvent(stop, true);
    m_Handler->Flush();
    SetState(kStopped);
    m_Handler->StopProducer();
    m_Handler->StopDispatcher();
}

bool VeltaConnectClient::Shutdown()
{
    if (GetState() == kNotStarted || m_Handler == nullptr || m_Changing)
        return false;
    ChangeState(kStopped);
    if (m_ConnectListenerOn)
    {
        m_Listeners->GetOrAddList("connect").Unregister(&ConnectSectionListener, this);
        m_ConnectListenerOn = false;
    }
    m_Handler->Release();
    m_Handler = nullptr;
    return true;
}

bool VeltaConnectClient::SendEvent(CloudServiceEvent& event, bool immediate)
{
    if (m_ServicesWanting == 0)
        return false;
    return SendEventAs(event, m_ServiceName, std::uint32_t(m_EventVersion), immediate);
}

bool VeltaConnectClient::SendEventAs(CloudServiceEvent& event, const char* serviceName,
                                     std::uint32_t version, bool immediate)
{
    EventRecord* record = EventRecord::Create(basic_string());
    event.SetTimeStamp(WallClockMs());
    CloudServiceEvent::ToJson(event, record->text, version, serviceName);
    record->flags = std::uint32_t(event.GetFlags());
    if (std::int32_t(version) != m_BaseVersion)
        record->mode = version != 0 ? EventRecord::kModeLines : 1;
    return QueueEventRecord(record, immediate);
}

bool VeltaConnectClient::QueueEventRecord(EventRecord* record, bool immediate)
{
    if (m_Handler != nullptr && (immediate || GetState() == kRunning))
    {
        const bool queued = m_Handler->QueueEvent(record);
        record->Release();
        return queued;
    }
    EngineMutexLock lock(m_Mutex);
    m_Pending.push_back(record);
    return true;
}

std::size_t VeltaConnectClient::PendingCount() const
{
    EngineMutexLock lock(m_Mutex);
    return m_Pending.size();
}

void VeltaConnectClient::SetServiceEnabled(bool enabled)
{
    if (enabled)
        ++m_ServicesWanting;
    else if (m_ServicesWanting != 0)
        --m_ServicesWanting;
}

void VeltaConnectClient::UpdateAppRunningTimer()
{
    if (!m_TimerEnabled || GetState() != kRunning)
        return;
    const std::int32_t now = std::int32_t(GetTimeSinceStartup());
    if (m_TimerStart == 0)
    {
        m_TimerStart = now;
        return;
    }
    if (now - m_TimerStart < m_TimerPeriod)
        return;
    if (m_TimerIndex + 1 < m_Config.appRunningTimeoutInSec.size())
        ++m_TimerIndex;
    m_TimerPeriod = m_Config.appRunningTimeoutInSec.empty()
                        ? std::int32_t(kDefaultTimerPeriod)
                        : m_Config.appRunningTimeoutInSec[m_TimerIndex];
    m_TimerStart = now;
    SendAppRunning();
}

void VeltaConnectClient::LoadPersistentValues()
{
    basic_string text;
    if (m_FilesUsable && m_Handler->LoadFile("values", text) && !text.empty())
    {
        m_Values.Read(text);
        return;
    }
    text = PlayerPrefs::GetString(kValuesKey, basic_string());
    if (!text.empty())
        m_Values.Read(text);
}

void VeltaConnectClient::SavePersistentValues()
{
    const basic_string text = m_Values.Write();
    if (m_FilesUsable)
        m_Handler->SaveFile("values", text.c_str(), text.size());
    else
        PlayerPrefs::SetString(kValuesKey, text);
}

void VeltaConnectClient::RequestAdsId()
{
    // The advertising-identifier answer is not wired to this client yet: no advertising
    // deviceInfo is sent.
}

VeltaConnectClient& GetVeltaConnectClient()
{
    if (s_Client == nullptr)
        s_Client = new VeltaConnectClient;
    return *s_Client;
}

void DestroyVeltaConnectClient()
{
    VeltaConnectClient* client = s_Client;
    s_Client = nullptr;
    delete client;
}

basic_string ConnectDeviceIdentifier()
{
    if (s_Client == nullptr || s_Client->GetHeader().deviceId.empty())
        return basic_string("unknown");
    return s_Client->GetHeader().deviceId;
}

basic_string GetCloudUserId()
{
    VeltaConnectSettings* settings = GetVeltaConnectSettings();
    if (settings == nullptr)
        return basic_string();
    if (!settings->cloudUserId.empty())
        return settings->cloudUserId;
    settings->cloudUserId = PlayerPrefs::GetString(kCloudUserIdKey, basic_string());
    if (!settings->cloudUserId.empty() && !settings->cloudUserId.Equals(kZeroUserId))
        return settings->cloudUserId;
    basic_string cloudProjectId;
    if (const PlayerSettings* player = GetPlayerSettingsInstance())
        cloudProjectId = player->cloudProjectId;
    settings->cloudUserId = ReadLegacyCloudUserId(GetDocumentsPath(), cloudProjectId);
    if (settings->cloudUserId.empty())
    {
        GUID guid;
        NewGUID(guid);
        settings->cloudUserId = GUIDText(guid);
        PlayerPrefs::SetString(kCloudUserIdKey, settings->cloudUserId);
        PlayerPrefs::Sync();
        return settings->cloudUserId;
    }
    PlayerPrefs::SetString(kCloudUserIdKey, settings->cloudUserId);
    return settings->cloudUserId;
}
} // namespace VeltaEngine::Connect
