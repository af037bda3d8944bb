#include "Runtime/Web/Cloud/ConnectConfig.h"
#include "tests/Runtime/Web/WebRequestTestSupport.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

using namespace VeltaEngine::CloudWebService;

namespace
{
// Dispatches one document to a connect section value and a remote-settings store.
class ConnectConfigTest : public WebRequestTest
{
protected:
    void SetUp() override
    {
        WebRequestTest::SetUp();
        m_Registry = new ConfigListenerRegistry;
        m_Registry->GetOrAddList("connect").Register(nullptr, &ReadConnect, this);
        m_Registry->GetOrAddList("prefs").Register(nullptr, &ReadPrefs, this);
        m_Registry->GetOrAddList("absent").Register(nullptr, &Absent, this);
        RemoteSettingsValues::UpdatedCallbacks().Register(nullptr, &Updated, this);
    }
    void TearDown() override
    {
        RemoteSettingsValues::UpdatedCallbacks().Unregister(&Updated, this);
        m_Registry->Release();
        WebRequestTest::TearDown();
    }
    static void ReadConnect(void* test, const char* section, const rapidjson::Value& root)
    {
        auto* self = static_cast<ConnectConfigTest*>(test);
        self->m_Sections.push_back(section);
        self->m_Connect.Read(root[section]);
    }
    static void ReadPrefs(void* test, const char* section, const rapidjson::Value& root)
    {
        auto* self = static_cast<ConnectConfigTest*>(test);
        self->m_Sections.push_back(section);
        self->m_Remote.Update(root);
    }
    static void Absent(void* test, const char*, const rapidjson::Value&)
    {
        static_cast<ConnectConfigTest*>(test)->m_Sections.push_back("absent");
    }
    static void Updated(void* test) { ++static_cast<ConnectConfigTest*>(test)->m_Updates; }

    ConfigListenerRegistry* m_Registry = nullptr;
    ConnectConfigValue m_Connect;
    RemoteSettingsValues m_Remote;
    std::vector<std::string> m_Sections;
    int m_Updates = 0;
};
} // namespace

TEST_F(ConnectConfigTest, SectionsReachTheirListenersInNameOrderAndChangeOnlyWhatTheyName)
{
    ASSERT_TRUE(m_Registry->Dispatch(
        R"({"prefs":{},"connect":{"enabled":false,"protocol_version":2,)"
        R"("events_end_point":"http://127.0.0.1/e","app_running_timeout_in_sec":[0,0],)"
        R"("session":{"resume_timeout_in_sec":0,"dispatch_retry_in_sec":[5,0,7],)"
        R"("grouping":{"max_num_in_group":4}}}})"));
    EXPECT_EQ(m_Sections, (std::vector<std::string>{"connect", "prefs"}));
    EXPECT_FALSE(m_Connect.enabled);
    EXPECT_EQ(m_Connect.protocolVersion, 2);
    EXPECT_STREQ(m_Connect.eventsEndPoint.c_str(), "http://127.0.0.1/e");
    EXPECT_STREQ(m_Connect.eventsNewEndPoint.c_str(), GetConnectServiceUrls().eventsNewUrl.c_str());
    EXPECT_EQ(m_Connect.appRunningTimeoutInSec, (std::vector<std::int32_t>{60, 120, 120, 300, 600, 900}));
    EXPECT_EQ(m_Connect.session.resumeTimeoutInSec, 1800);
    EXPECT_EQ(m_Connect.session.dispatchRetryInSec, (std::vector<std::int32_t>{5, 7}));
    EXPECT_EQ(m_Connect.session.grouping.maxNumInGroup, 4);
    EXPECT_EQ(m_Connect.session.grouping.maxNumInQueue, 300);

    std::string many = R"({"connect":{"app_running_timeout_in_sec":[)";
    for (int i = 1; i <= 25; ++i)
        many += std::to_string(i) + (i < 25 ? "," : "]}}");
    ASSERT_TRUE(m_Registry->Dispatch(many.c_str()));
    EXPECT_EQ(m_Connect.appRunningTimeoutInSec.size(), 20u);
    EXPECT_EQ(m_Connect.appRunningTimeoutInSec.back(), 20);
    EXPECT_FALSE(m_Connect.enabled); // not named again: unchanged
}

TEST_F(ConnectConfigTest, UnparsableDocumentKeepsThePreviousValues)
{
    ASSERT_TRUE(m_Registry->Dispatch(R"({"prefs":{"level":3}})"));
    const std::string deep = "{\"prefs\":" + std::string(100000, '[');
    for (const std::string& broken : {std::string(), std::string("{\"prefs\":"), std::string("[1,2]"),
                                      std::string("{\"prefs\":{\"level\":4}"), deep})
        EXPECT_FALSE(m_Registry->Dispatch(broken.c_str())) << broken.substr(0, 20);
    RemoteSettingsValues::Entry entry;
    ASSERT_TRUE(m_Remote.Get("level", entry));
    EXPECT_EQ(entry.intValue, 3);
}

TEST_F(ConnectConfigTest, RemoteSettingsKeepTheirKindsAndAnnounceTheUpdateOnTheMainThread)
{
    ASSERT_TRUE(m_Registry->Dispatch(
        R"({"prefs":{"i":1,"f":1.5,"b":true,"s":"short","n":null,"a":[1]}})"));
    EXPECT_EQ(m_Remote.Count(), 4u);
    const struct
    {
        const char* key;
        RemoteSettingsValues::Kind kind;
    } kinds[] = {{"i", RemoteSettingsValues::kInt},
                 {"f", RemoteSettingsValues::kFloat},
                 {"b", RemoteSettingsValues::kBool},
                 {"s", RemoteSettingsValues::kText}};
    for (const auto& k : kinds)
    {
        RemoteSettingsValues::Entry entry;
        ASSERT_TRUE(m_Remote.Get(k.key, entry)) << k.key;
        EXPECT_EQ(entry.kind, k.kind) << k.key;
    }
    RemoteSettingsValues::Entry entry;
    m_Remote.Get("f", entry);
    EXPECT_EQ(entry.floatValue, 1.5);
    m_Remote.Get("s", entry);
    EXPECT_STREQ(entry.text.c_str(), "short");
    EXPECT_EQ(m_Updates, 0);
    PumpUntil([&] { return m_Updates == 1; });

    // A later section replaces the whole set.
    ASSERT_TRUE(m_Registry->Dispatch(R"({"prefs":{"only":2}})"));
    EXPECT_EQ(m_Remote.Count(), 1u);
}
