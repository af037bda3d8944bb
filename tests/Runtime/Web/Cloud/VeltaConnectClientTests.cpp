#include "Platform/iOS/ApplicationDataFolder.h"
#include "Platform/iOS/UserDefaults.h"
#include "Runtime/Web/Cloud/CloudServiceHandler.h"
#include "Runtime/Web/Cloud/ConnectEvents.h"
#include "Runtime/Web/Cloud/UserCustomEvent.h"
#include "Runtime/Web/Cloud/VeltaAnalytics.h"
#include "Runtime/Web/Cloud/VeltaConnectClient.h"
#include "Runtime/Web/Cloud/VeltaConnectService.h"
#include "Runtime/Web/Cloud/VeltaConnectSettings.h"
#include "tests/Platform/iOS/TemporaryFolder.h"
#include "tests/Runtime/Web/WebRequestTestSupport.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace VeltaEngine::Connect;

namespace
{
// The connect client in test mode against stand-ins for the configuration and events
// services on the loopback server, driven by a real session tracker.
class VeltaConnectClientTest : public WebRequestTest
{
protected:
    void SetUp() override
    {
        WebRequestTest::SetUp();
        SetApplicationDataFolder(m_Folder.Path());
        UserDefaults::ResetStandard();
        m_Server.AddRoute("/config", [](const HttpTestRequest&, HttpTestResponder& responder) {
            responder.SendResponse(
                200, {{"ETag", "cfg-1"}},
                R"({"connect":{"session":{"grouping":{"max_num_in_group":0}}},)"
                R"("prefs":{"level":3}})");
        });
        m_Server.AddRoute("/events", [](const HttpTestRequest&, HttpTestResponder& responder) {
            responder.SendResponse(200, {}, "{}");
        });
        m_Settings.m_TestMode = true;
        m_Settings.m_TestConfigUrl = m_Server.Url("/config").c_str();
        m_Settings.m_TestEventUrl = m_Server.Url("/events").c_str();
        SetVeltaConnectSettings(&m_Settings);
        m_Client = &GetVeltaConnectClient();
    }
    void TearDown() override
    {
        m_Service.reset();
        DestroyVeltaConnectClient();
        DestroyCloudWebServicesManager();
        SetVeltaConnectSettings(nullptr);
        m_Server.Stop();
        UserDefaults::ResetStandard();
        SetApplicationDataFolder("");
        WebRequestTest::TearDown();
    }

    void RunUntil(const std::function<bool()>& condition)
    {
        PumpUntil([&] {
            GetCloudWebServicesManager().UpdateAll();
            return condition();
        });
    }
    // Every event line posted so far, in order, with the common line of each block.
    std::vector<std::string> PostedLines() const
    {
        std::vector<std::string> lines;
        const std::vector<HttpTestRequest> requests = m_Server.Requests();
        for (std::size_t i = m_FirstRequest; i < requests.size(); ++i)
        {
            const HttpTestRequest& request = requests[i];
            if (request.path != "/events")
                continue;
            std::size_t start = 0;
            for (std::size_t end; (end = request.body.find('\n', start)) != std::string::npos; start = end + 1)
                lines.push_back(request.body.substr(start, end - start));
        }
        return lines;
    }
    std::size_t Count(const char* type) const
    {
        std::size_t count = 0;
        for (const std::string& line : PostedLines())
            if (line.find(std::string("\"type\":\"analytics.") + type + ".v1\"") != std::string::npos)
                ++count;
        return count;
    }
    bool Posted(const char* type) const { return Count(type) != 0; }
    bool EverythingSent() const
    {
        CloudServiceHandler* handler = m_Client->GetHandler();
        return handler != nullptr && handler->Dispatcher().IsIdle() &&
               std::filesystem::is_empty(handler->GetArchiveFolder().c_str());
    }

    TemporaryFolder m_Folder;
    LoopbackHttpServer m_Server;
    std::size_t m_FirstRequest = 0;
    VeltaConnectSettings m_Settings;
    VeltaConnectClient* m_Client = nullptr;
    std::unique_ptr<VeltaConnectService> m_Service = std::make_unique<VeltaConnectService>();
};
} // namespace

TEST_F(VeltaConnectClientTest, SessionRunsOnTheDownloadedConfigurationAndReportsItsLife)
{
    AppStartEvent early; // sent before the client runs: waits, then goes out in order
    m_Client->SendEvent(early, false);
    EXPECT_EQ(m_Client->PendingCount(), 1u);

    m_Service->SetSessionState(VeltaConnectService::kStarted);
    RunUntil([&] { return m_Client->GetState() == VeltaConnectClient::kRunning; });
    EXPECT_EQ(m_Client->PendingCount(), 0u);
    EXPECT_EQ(m_Client->GetConfig().session.grouping.maxNumInGroup, 0);
    EXPECT_STREQ(m_Client->GetValues().configEtag.c_str(), "cfg-1");
    RemoteSettingsValues::Entry level;
    ASSERT_TRUE(m_Client->RemoteSettings().Get("level", level));
    EXPECT_EQ(level.intValue, 3);

    // The configuration request carries the common header.
    const HttpTestRequest request = m_Server.Requests()[0];
    EXPECT_EQ(request.path, "/config");
    EXPECT_EQ(request.body.rfind("{\"common\":{\"appid\":\"local.", 0), 0u) << request.body;

    RunUntil([&] { return Posted("appStart") && Posted("appInstall") && Posted("deviceInfo"); });
    const std::vector<std::string> lines = PostedLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("{\"common\":{\"appid\":\"local.", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("\"sessionid\":" + std::to_string(m_Service->GetSessionId())),
              std::string::npos);
    EXPECT_TRUE(m_Client->GetValues().appInstalled);

    // Some foreground time, then a pause reports the running time; the stop ends the session.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    m_Service->SetSessionState(VeltaConnectService::kPaused);
    EXPECT_EQ(m_Client->GetState(), VeltaConnectClient::kPaused);
    RunUntil([&] { return Posted("appRunning"); });
    m_Service->SetSessionState(VeltaConnectService::kResumed);
    EXPECT_EQ(m_Client->GetState(), VeltaConnectClient::kRunning);
    m_Service->SetSessionState(VeltaConnectService::kStopped);
    EXPECT_EQ(m_Client->GetState(), VeltaConnectClient::kStopped);
}

TEST_F(VeltaConnectClientTest, InstallIsReportedOncePerInstallation)
{
    // Two runs of the application, each paused (which sends everything queued) and stopped.
    for (int run = 1; run <= 2; ++run)
    {
        m_Service->SetSessionState(VeltaConnectService::kStarted);
        RunUntil([&] { return m_Client->GetState() == VeltaConnectClient::kRunning; });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        m_Service->SetSessionState(VeltaConnectService::kPaused);
        RunUntil([&] { return Count("appRunning") == std::size_t(run) && EverythingSent(); });
        m_Service->SetSessionState(VeltaConnectService::kStopped);
        DestroyVeltaConnectClient();
        m_Client = &GetVeltaConnectClient();
    }
    EXPECT_EQ(Count("appStart"), 2u);
    EXPECT_EQ(Count("appInstall"), 1u);
    EXPECT_EQ(Count("deviceInfo"), 1u); // same device, same hash
}

TEST(ConnectEventTextTest, OptionalMembersAreLeftOutWhenUnset)
{
    AppInstallEvent install;
    AppRunningEvent running(12, 0, 0, 0);
    DeviceInfoEvent ads("ad-id", true);
    ads.osVersion = "filled anyway";
    const struct
    {
        CloudServiceEvent* event;
        const char* expected;
    } cases[] = {
        {&install, R"({"type":"appInstall","ts":0})"},
        {&running, R"({"type":"appRunning","ts":0,"duration":12,"local_time_offset":0})"},
        {&ads, R"({"type":"deviceInfo","ts":0,"adsid":"ad-id","ads_tracking":true})"},
    };
    for (const auto& c : cases)
    {
        basic_string text;
        CloudServiceEvent::ToJson(*c.event, text, 0, nullptr);
        EXPECT_STREQ(text.c_str(), c.expected);
    }
}

TEST(ConnectEventTextTest, CustomEventParametersKeepTheirOrderAndTheirFirstValue)
{
    VeltaEngine::Analytics::UserCustomEvent empty("velta.sceneLoad");
    VeltaEngine::Analytics::UserCustomEvent scene("velta.sceneLoad");
    EXPECT_TRUE(scene.AddText("level_name", "Stadium"));
    EXPECT_TRUE(scene.AddInt("level_num", 0));
    const std::int64_t size = scene.GetTotalSize();
    EXPECT_FALSE(scene.AddText("level_name", "Other"));
    EXPECT_EQ(scene.GetTotalSize(), size);
    EXPECT_TRUE(scene.AddUInt("b", 4000000000u));
    EXPECT_TRUE(scene.AddInt("a", -1));
    const struct
    {
        CloudServiceEvent* event;
        const char* expected;
    } cases[] = {
        {&empty, R"({"type":"analytics.custom.v1","msg":{"ts":0,"name":"velta.sceneLoad"}})"},
        {&scene, R"({"type":"analytics.custom.v1","msg":{"ts":0,"name":"velta.sceneLoad",)"
                 R"("custom_params":{"level_name":"Stadium","level_num":0,"b":4000000000,"a":-1}}})"},
    };
    for (const auto& c : cases)
    {
        basic_string text;
        CloudServiceEvent::ToJson(*c.event, text, 1, "analytics");
        EXPECT_STREQ(text.c_str(), c.expected);
    }
    EXPECT_EQ(size, std::int64_t(std::string("level_name").size() + 7 + std::string("level_num").size() + 4));
}

TEST_F(VeltaConnectClientTest, AnalyticsStartsWithTheFirstSessionAndFollowsItsSection)
{
    VeltaAnalyticsManager manager;
    EXPECT_EQ(manager.GetAnalytics(), nullptr);
    m_Service->SetSessionState(VeltaConnectService::kStarted);
    ASSERT_NE(manager.GetAnalytics(), nullptr);
    EXPECT_TRUE(manager.GetAnalytics()->IsEnabled());
    RunUntil([&] { return m_Client->GetState() == VeltaConnectClient::kRunning; });
    ASSERT_TRUE(m_Client->Listeners().Dispatch(
        R"({"analytics":{"enabled":false,"events":{"custom_event":{"max_num_of_items":3}}}})"));
    EXPECT_FALSE(manager.GetAnalytics()->IsEnabled());
    EXPECT_EQ(manager.GetAnalytics()->GetConfig().maxNumOfItems, 3);
    EXPECT_EQ(manager.GetAnalytics()->GetConfig().maxNameSize, 100);
}
