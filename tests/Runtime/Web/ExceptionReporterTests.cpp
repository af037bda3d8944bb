#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Web/Cloud/CrashReportPayload.h"
#include "Runtime/Web/ExceptionReporter.h"
#include "tests/Runtime/Web/WebRequestTestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// A reporter posting to a crash endpoint of the loopback server.
class ExceptionReporterTest : public WebRequestTest
{
protected:
    void SetUp() override
    {
        WebRequestTest::SetUp();
        m_Server.AddRoute("/crash/proj", [](const HttpTestRequest&, HttpTestResponder& responder) {
            responder.SendResponse(204, {}, "");
        });
        m_Reporter = new ExceptionReporter(m_Server.Url("/crash").c_str(), "proj", 77);
    }
    void TearDown() override
    {
        delete m_Reporter;
        m_Server.Stop();
        WebRequestTest::TearDown();
    }
    void WaitForReports(std::size_t count)
    {
        PumpUntil([&] { return m_Server.Requests().size() >= count; });
    }
    static std::string Counter(const HttpTestRequest& report)
    {
        const std::size_t at = report.body.find("\"counter\":");
        return at == std::string::npos ? "<none>" : report.body.substr(at + 10, report.body.size() - at - 11);
    }

    LoopbackHttpServer m_Server;
    ExceptionReporter* m_Reporter = nullptr;
};
} // namespace

TEST_F(ExceptionReporterTest, FirstSightingIsSentAtOnceAndRepeatsAtTheFlush)
{
    for (int i = 0; i < 5; ++i)
        m_Reporter->OnLogEntry("NullReferenceException: boom", "at Game.Update ()", kLogTypeException);
    m_Reporter->OnLogEntry("NullReferenceException: boom", "at Game.Start ()", kLogTypeException);
    m_Reporter->OnLogEntry("not an exception", "", kLogTypeError);
    WaitForReports(2);
    EXPECT_EQ(m_Reporter->Flush(), 1u);
    WaitForReports(3);
    const std::vector<HttpTestRequest> reports = m_Server.Requests();
    ASSERT_EQ(reports.size(), 3u);
    std::multiset<std::string> counters;
    for (const HttpTestRequest& report : reports)
    {
        EXPECT_EQ(report.method, "POST");
        EXPECT_EQ(*report.Header("Content-Type"), "application/json");
        EXPECT_NE(report.body.find("\"project_id\":\"proj\""), std::string::npos);
        EXPECT_NE(report.body.find("\"sessionid\":77"), std::string::npos);
        counters.insert(Counter(report));
    }
    EXPECT_EQ(counters, (std::multiset<std::string>{"1", "1", "4"}));
    // The flush forgot every entry: the next sighting is a first one again.
    EXPECT_EQ(m_Reporter->Flush(), 0u);
}

TEST_F(ExceptionReporterTest, LoggedExceptionsReachTheReporter)
{
    ScopedLogCapture log;
    EmitLogEntry("InvalidOperationException: logged", 0, "", 0, kLogFlagException, 0, 0, nullptr);
    WaitForReports(1);
    EXPECT_NE(m_Server.Requests()[0].body.find("InvalidOperationException: logged"),
              std::string::npos);
}

TEST_F(ExceptionReporterTest, TooManyDistinctExceptionsStopTheListening)
{
    for (int i = 0; i <= int(ExceptionReporter::kMostDistinctReports); ++i)
        m_Reporter->OnLogEntry(("Exception " + std::to_string(i)).c_str(), "", kLogTypeException);
    EXPECT_FALSE(m_Reporter->IsEnabled());
    m_Reporter->OnLogEntry("Exception after the stop", "", kLogTypeException);
    WaitForReports(ExceptionReporter::kMostDistinctReports + 1);
    EXPECT_EQ(m_Server.Requests().size(), ExceptionReporter::kMostDistinctReports + 1);
}

TEST(CrashReportPayloadTest, MessagesAndTracesAreCutAndFingerprintedByTheirPrefixes)
{
    const std::string exact(255, 'm');
    const std::string longer = exact + "x";
    EXPECT_EQ(std::string(CrashReportPayload::Make("p", 1, exact.c_str(), "").message.c_str()), exact);
    EXPECT_EQ(std::string(CrashReportPayload::Make("p", 1, longer.c_str(), "").message.c_str()), exact);

    const std::string trace(4096, 't');
    EXPECT_EQ(CrashReportPayload::Fingerprint("m", (trace + "a").c_str()),
              CrashReportPayload::Fingerprint("m", (trace + "b").c_str()));
    EXPECT_EQ(CrashReportPayload::Fingerprint((exact + "a").c_str(), ""),
              CrashReportPayload::Fingerprint((exact + "b").c_str(), ""));
    EXPECT_NE(CrashReportPayload::Fingerprint("m", "one"), CrashReportPayload::Fingerprint("m", "two"));
}

TEST(CrashReportPayloadTest, JsonListsTheMembersInOrderWithEscapedTexts)
{
    CrashReportPayload payload = CrashReportPayload::Make("p", 18446744073709551615ull,
                                                          "say \"hi\"", "line\nline");
    const std::string json = CrashReportPayload::ToJson(payload).c_str();
    std::size_t previous = 0;
    for (const char* member : {"\"project_id\":\"p\"", "\"deviceid\":\"unknown\"", "\"clouduserid\"",
                               "\"sdk_ver\":\"u", "\"platformid\"",
                               "\"sessionid\":18446744073709551615", R"("message":"say \"hi\"")",
                               R"("stack_trace":"line\nline")", "\"version\"", "\"build_guid\"",
                               "\"os\"", "\"cpu\"", "\"gfx\"", "\"counter\":1"})
    {
        const std::size_t at = json.find(member);
        ASSERT_NE(at, std::string::npos) << member << " in " << json;
        EXPECT_GE(at, previous) << member;
        previous = at;
    }
}

TEST(CrashReportPayloadTest, LegacyUserIdIsReadFromEitherValuesFile)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "velta-legacy-id";
    std::filesystem::remove_all(root);
    const struct
    {
        const char* folder;
        const char* contents;
        const char* expected;
    } cases[] = {
        {"Velta/proj/Analytics", R"({"a":1,"userid":"abc","b":2})", "abc"},
        {"Velta/proj/Cloud/Analytics", R"({"userid":"older"})", "older"},
        {"Velta/proj/Analytics", R"({"user":"abc"})", ""},
        {"Velta/proj/Analytics", R"({"userid":"unterminated)", ""},
        {"Velta/other/Analytics", R"({"userid":"abc"})", ""},
    };
    for (const auto& c : cases)
    {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / c.folder);
        std::ofstream(root / c.folder / "values") << c.contents;
        EXPECT_STREQ(ReadLegacyCloudUserId(root.c_str(), "proj").c_str(), c.expected) << c.folder;
    }
    std::filesystem::remove_all(root);
}
