#include "Runtime/Web/Cloud/CloudJobScheduler.h"
#include "Runtime/Web/Cloud/DataDispatcher.h"
#include "Runtime/Web/Cloud/DataProducer.h"
#include "Runtime/Web/Cloud/DispatcherConfig.h"
#include "Runtime/Web/Cloud/EventRecord.h"
#include "Runtime/Web/Cloud/SessionContainer.h"
#include "Runtime/Web/Cloud/WWWRestClient.h"
#include "tests/Runtime/Web/WebRequestTestSupport.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

using namespace VeltaEngine::CloudWebService;

namespace
{
// A producer, a dispatcher and a REST client on one scheduler, sending to an events endpoint
// of the loopback server that answers with the statuses the test lines up (200 when none
// are left) and records what it received.
class DataDispatcherTest : public WebRequestTest
{
protected:
    void SetUp() override
    {
        WebRequestTest::SetUp();
        char pattern[] = "/tmp/velta-dispatch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Archive = pattern;
        m_Server.AddRoute("/events", [this](const HttpTestRequest&, HttpTestResponder& responder) {
            int status = 200;
            {
                std::lock_guard<std::mutex> lock(m_StatusMutex);
                if (!m_Statuses.empty())
                {
                    status = m_Statuses.front();
                    m_Statuses.erase(m_Statuses.begin());
                }
            }
            responder.SendResponse(status, {}, "{}");
        });
        m_Config.url1 = m_Server.Url("/events").c_str();
        m_Config.url2 = m_Config.url1;
        m_Config.maxEventsPerBlock = 0;
        ASSERT_TRUE(m_Scheduler.Start());
        ASSERT_TRUE(m_Producer.Initialize(m_Archive.c_str(), &m_Scheduler));
        ASSERT_TRUE(m_Dispatcher.Initialize(m_Archive.c_str(), m_ReadBuffer, sizeof(m_ReadBuffer),
                                            &m_Scheduler, &m_Client));
        m_Producer.SetListener(&m_Dispatcher);
    }
    void TearDown() override
    {
        m_Dispatcher.Stop();
        m_Producer.Stop();
        m_Scheduler.Stop();
        m_Dispatcher.Shutdown();
        m_Producer.Shutdown();
        m_Client.ResetResponse();
        m_Server.Stop();
        std::filesystem::remove_all(m_Archive);
        WebRequestTest::TearDown();
    }

    void Start(const char* header = R"({"sessionid":"s1"})", std::int32_t perContainer = 3)
    {
        ASSERT_TRUE(m_Producer.Start(header, perContainer, 1000));
        ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    }
    void Queue(const char* text, std::int32_t mode = EventRecord::kModeDefault)
    {
        EventRecord* record = EventRecord::Create(text, 0, mode);
        EXPECT_TRUE(m_Producer.QueueEvent(record));
        record->Release();
    }
    // Runs frames until the condition holds with the dispatcher idle and its worker done.
    void RunUntil(const std::function<bool()>& condition)
    {
        PumpUntil([&] {
            m_Dispatcher.Update();
            m_Producer.Update();
            if (!condition())
                return false;
            m_Scheduler.WaitUntilIdle();
            return condition();
        });
    }
    std::size_t ArchivedSessions() const
    {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_Archive))
            ++count;
        return count;
    }
    void Answer(std::vector<int> statuses)
    {
        std::lock_guard<std::mutex> lock(m_StatusMutex);
        m_Statuses = std::move(statuses);
    }
    std::vector<HttpTestRequest> Posts() const { return m_Server.Requests(); }
    static std::string HeaderOf(const HttpTestRequest& request, const char* name)
    {
        const std::string* value = request.Header(name);
        return value != nullptr ? *value : std::string("<none>");
    }
    // Writes an archived session as an earlier run would have left it.
    void Archive(const char* folder, const std::string& events, const std::string& header)
    {
        const std::string path = m_Archive + "/" + folder;
        std::filesystem::create_directories(path);
        std::ofstream(path + "/e", std::ios::binary) << events;
        if (!header.empty())
            std::ofstream(path + "/s", std::ios::binary) << header;
    }

    std::string m_Archive;
    LoopbackHttpServer m_Server;
    std::mutex m_StatusMutex;
    std::vector<int> m_Statuses;
    DispatcherConfig m_Config;
    CloudJobScheduler m_Scheduler;
    DataProducer m_Producer;
    DataDispatcher m_Dispatcher;
    WWWRestClient m_Client;
    char m_ReadBuffer[2048];
};
} // namespace

TEST_F(DataDispatcherTest, FullContainerIsPostedAsOneObjectBlockAndItsFolderDeleted)
{
    Start();
    Queue(R"({"n":1})");
    Queue("not an object");
    Queue(R"({"n":3})");
    RunUntil([&] { return Posts().size() == 1 && m_Dispatcher.IsIdle() && ArchivedSessions() == 0; });
    const HttpTestRequest post = Posts()[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.body, R"({"header":{"sessionid":"s1"},"events":[{"n":1},{"n":3}]})");
    EXPECT_EQ(HeaderOf(post, "event_count"), "2");
    EXPECT_EQ(HeaderOf(post, "data_retry_count"), "1");
    EXPECT_EQ(HeaderOf(post, "continuous_request"), "1");
    EXPECT_EQ(HeaderOf(post, "expired_session_dropped"), "0");
    EXPECT_EQ(HeaderOf(post, "Content-Type"), "application/json");
    EXPECT_EQ(HeaderOf(post, "data_block_id").size(), 32u);
}

TEST_F(DataDispatcherTest, LineModeSendsOneEventPerRequestUnderTheCommonLine)
{
    m_Config.maxEventsPerBlock = 1;
    Start(R"({"h":1})", 2);
    Queue(R"({"n":1})", EventRecord::kModeLines);
    Queue(R"({"n":2})", EventRecord::kModeLines);
    RunUntil([&] { return Posts().size() == 2 && m_Dispatcher.IsIdle() && ArchivedSessions() == 0; });
    EXPECT_EQ(Posts()[0].body, "{\"common\":{\"h\":1}}\n{\"n\":1}\n");
    EXPECT_EQ(Posts()[1].body, "{\"common\":{\"h\":1}}\n{\"n\":2}\n");
    EXPECT_NE(HeaderOf(Posts()[0], "data_block_id"), HeaderOf(Posts()[1], "data_block_id"));
    EXPECT_EQ(HeaderOf(Posts()[1], "continuous_request"), "2");
}

TEST_F(DataDispatcherTest, FailedPostKeepsTheSessionAndPostsTheSameBlockAfterTheWait)
{
    m_Config.retryIntervals = {1, 1};
    Answer({500});
    Start(R"({"h":1})", 1);
    Queue(R"({"n":1})");
    RunUntil([&] { return Posts().size() == 1 && m_Dispatcher.PendingWait() != 0; });
    EXPECT_EQ(ArchivedSessions(), 1u);
    RunUntil([&] { return Posts().size() == 2 && m_Dispatcher.IsIdle() && ArchivedSessions() == 0; });
    const std::vector<HttpTestRequest> posts = Posts();
    EXPECT_EQ(posts[1].body, posts[0].body);
    EXPECT_EQ(HeaderOf(posts[1], "data_block_id"), HeaderOf(posts[0], "data_block_id"));
    EXPECT_EQ(HeaderOf(posts[1], "data_retry_count"), "2");
}

TEST_F(DataDispatcherTest, ClientErrorAnswerCountsAsDeliveredAndIsNotRetried)
{
    Answer({404});
    Start(R"({"h":1})", 1);
    Queue(R"({"n":1})");
    RunUntil([&] { return Posts().size() == 1 && m_Dispatcher.IsIdle() && ArchivedSessions() == 0; });
    EXPECT_EQ(m_Dispatcher.PendingWait(), 0u);
}

TEST_F(DataDispatcherTest, EarlierRunsAreSentExpiredAndUnusableSessionsDroppedUnsent)
{
    Archive("1000000000.0", "{\"old\":1}\n", "{}");          // 1970: long expired
    const std::string recent = std::to_string(std::uint64_t(std::time(nullptr)) * 100000 + 1) + ".0";
    Archive(recent.c_str(), "{\"kept\":1}\n(2){\"kept\":2}\n", "{\"h\":2}");
    Archive("junk", "not json\n", "");                       // nothing sendable
    Start();
    RunUntil([&] { return Posts().size() == 1 && m_Dispatcher.IsIdle() && ArchivedSessions() == 0; });
    const HttpTestRequest post = Posts()[0];
    EXPECT_EQ(post.body, R"({"header":{"h":2},"events":[{"kept":1},{"kept":2}]})");
    EXPECT_EQ(HeaderOf(post, "expired_session_dropped"), "1");
}
