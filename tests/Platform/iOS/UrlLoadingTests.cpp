#include "Platform/iOS/UrlLoading.h"
#include "Platform/iOS/UrlLoadingErrors.h"
#include "Platform/iOS/WwwConnectionDelegate.h"
#include "tests/Platform/iOS/TemporaryFolder.h"
#include "tests/Support/Servers/ClosedLoopbackPort.h"
#include "tests/Support/Servers/LoopbackHttpServer.h"
#include "tests/Support/Servers/TestCertificates.h"

#include <gtest/gtest.h>


#include <fstream>
#include <thread>

namespace
{
// A transport that records what its connection reports, in order.
struct RecordingTransport
{
    std::mutex mutex;
    std::vector<std::string> events;
    std::int64_t status = -1;
    std::uint64_t expectedLength = 0;
    std::string headerText;
    bool hadHeaderText = false;
    std::string body;
    std::vector<std::pair<std::int64_t, std::string>> errors;
    std::uint64_t lastSent = 0;
    std::uint64_t sentTotal = 0;
    int finishedCount = 0;
    std::thread::id callbackThread;

    static RecordingTransport& Of(void* transport) { return *static_cast<RecordingTransport*>(transport); }

    static const ShellWwwTransportCallbacks* Callbacks()
    {
        static const ShellWwwTransportCallbacks callbacks = {
            [](void* transport, std::int64_t status, std::uint64_t expected, const char* text) {
                RecordingTransport& self = Of(transport);
                std::lock_guard<std::mutex> lock(self.mutex);
                self.events.push_back("response");
                self.status = status;
                self.expectedLength = expected;
                self.hadHeaderText = text != nullptr;
                self.headerText = text ? text : "";
                self.callbackThread = std::this_thread::get_id();
            },
            [](void* transport, const void* bytes, std::size_t length, std::int32_t) {
                RecordingTransport& self = Of(transport);
                std::lock_guard<std::mutex> lock(self.mutex);
                if (self.events.empty() || self.events.back() != "data")
                    self.events.push_back("data");
                self.body.append(static_cast<const char*>(bytes), length);
            },
            [](void* transport, std::uint64_t written, std::uint64_t total) {
                RecordingTransport& self = Of(transport);
                std::lock_guard<std::mutex> lock(self.mutex);
                self.lastSent = written;
                self.sentTotal = total;
            },
            [](void* transport, std::int64_t code, const char* message) {
                RecordingTransport& self = Of(transport);
                std::lock_guard<std::mutex> lock(self.mutex);
                self.events.push_back("error");
                self.errors.emplace_back(code, message ? message : "");
                return 0;
            },
            [](void* transport) {
                RecordingTransport& self = Of(transport);
                std::lock_guard<std::mutex> lock(self.mutex);
                self.events.push_back("finished");
                ++self.finishedCount;
            },
        };
        return &callbacks;
    }
};

// Runs one request to its end and keeps what the transport saw.
struct Exchange
{
    RecordingTransport transport;

    void Run(const std::string& url, const char* method = "GET", const std::string& body = "",
             bool manualRedirects = true, std::uint32_t timeout = kShellWwwNoTimeout,
             const ShellWwwHeaders& headers = {})
    {
        VeltaWWWConnectionDelegate* delegate = ShellWwwCreateConnection(
            RecordingTransport::Callbacks(), &transport, method, headers, url.c_str());
        ShellWwwStartRequest(delegate, body.data(), body.size(), manualRedirects, timeout);
        if (!manualRedirects)
            ShellWwwWaitForCompletion(delegate);
        EXPECT_TRUE(ShellWwwHasNoRequest(delegate));
        ShellWwwCleanupConnection(delegate);
    }

    std::int64_t ErrorCode() const { return transport.errors.empty() ? 0 : transport.errors[0].first; }
};

} // namespace

TEST(UrlLoading, GetDeliversStatusHeaderTextAndBodyOnTheLoadingThread)
{
    LoopbackHttpServer server;
    Exchange exchange;
    exchange.Run(server.Url("/bytes/5000?piece=700"));
    const RecordingTransport& seen = exchange.transport;
    EXPECT_EQ(seen.events, (std::vector<std::string>{"response", "data", "finished"}));
    EXPECT_EQ(seen.status, 200);
    EXPECT_EQ(seen.expectedLength, 5000u);
    EXPECT_EQ(seen.headerText.rfind("Status: HTTP/1.1 200 no error\n", 0), 0u);
    EXPECT_NE(seen.headerText.find("Content-Length: 5000\n"), std::string::npos);
    EXPECT_EQ(seen.body, TestPatternBytes(5000));
    EXPECT_NE(seen.callbackThread, std::this_thread::get_id());
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("Expect"), nullptr);
}

TEST(UrlLoading, ErrorStatusReportsTheErrorBeforeTheResponseAndStillDeliversTheBody)
{
    LoopbackHttpServer server;
    Exchange exchange;
    exchange.Run(server.Url("/status/404"));
    const RecordingTransport& seen = exchange.transport;
    EXPECT_EQ(seen.events, (std::vector<std::string>{"error", "response", "data", "finished"}));
    ASSERT_EQ(seen.errors.size(), 1u);
    EXPECT_EQ(seen.errors[0], std::make_pair(std::int64_t(404), std::string("not found")));
    EXPECT_EQ(seen.body, "status 404");
}

TEST(UrlLoading, ManualRedirectReportsTheAbsoluteLocationAndEndsTheRequest)
{
    LoopbackHttpServer server;
    Exchange exchange;
    exchange.Run(server.Url("/redirect/1"));
    const RecordingTransport& seen = exchange.transport;
    EXPECT_EQ(seen.events, (std::vector<std::string>{"response"}));
    EXPECT_EQ(seen.status, 302);
    EXPECT_EQ(seen.expectedLength, 0u);
    EXPECT_NE(seen.headerText.find("Location: " + server.Url("/redirect/0") + "\n"),
              std::string::npos);
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST(UrlLoading, WithoutManualRedirectsOnlyTheTargetIsReported)
{
    LoopbackHttpServer server;
    Exchange exchange;
    exchange.Run(server.Url("/redirect/2"), "GET", "", false);
    const RecordingTransport& seen = exchange.transport;
    EXPECT_EQ(seen.events, (std::vector<std::string>{"response", "data", "finished"}));
    EXPECT_EQ(seen.status, 200);
    EXPECT_EQ(seen.body, "redirected");
    EXPECT_EQ(server.RequestCount(), 3u);
}

TEST(UrlLoading, RedirectWithoutLocationIsAFinalResponseWithoutAnnouncedLength)
{
    LoopbackHttpServer server;
    Exchange exchange;
    exchange.Run(server.Url("/redirect-without-location?code=301"));
    EXPECT_EQ(exchange.transport.status, 301);
    EXPECT_EQ(exchange.transport.expectedLength, 0u);
    EXPECT_EQ(exchange.transport.body, "no location");
    EXPECT_EQ(exchange.transport.finishedCount, 1);
}

TEST(UrlLoading, PostSendsTheBodyAndReportsUploadProgress)
{
    LoopbackHttpServer server;
    Exchange exchange;
    const std::string body = TestPatternBytes(300000);
    exchange.Run(server.Url("/echo"), "POST", body);
    EXPECT_EQ(exchange.transport.body, body);
    EXPECT_EQ(exchange.transport.lastSent, body.size());
    EXPECT_EQ(exchange.transport.sentTotal, body.size());
    ASSERT_EQ(server.RequestCount(), 1u);
    const HttpTestRequest request = server.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(*request.Header("Content-Length"), "300000");
}

TEST(UrlLoading, MethodsAndHeadersReachTheServer)
{
    LoopbackHttpServer server;
    struct Case
    {
        const char* method;
        const char* body;
    } cases[] = {{"PUT", "put body"}, {"HEAD", ""}, {"DELETE", ""}, {"GET", ""}};
    for (const Case& c : cases)
    {
        Exchange exchange;
        exchange.Run(server.Url("/echo"), c.method, c.body, true, kShellWwwNoTimeout,
                     {{"X-Test", "one"}, {"X-Empty", ""}});
        EXPECT_EQ(exchange.transport.status, 200) << c.method;
    }
    const std::vector<HttpTestRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    for (std::size_t i = 0; i < requests.size(); ++i)
    {
        EXPECT_EQ(requests[i].method, cases[i].method);
        EXPECT_EQ(requests[i].body, cases[i].body);
        ASSERT_NE(requests[i].Header("X-Test"), nullptr);
        EXPECT_EQ(*requests[i].Header("X-Test"), "one");
        ASSERT_NE(requests[i].Header("X-Empty"), nullptr);
    }
}

TEST(UrlLoading, ChunkedBodyAnnouncesNoLength)
{
    LoopbackHttpServer server;
    Exchange exchange;
    exchange.Run(server.Url("/chunked/10000?piece=333"));
    EXPECT_EQ(exchange.transport.expectedLength, 0u);
    EXPECT_EQ(exchange.transport.body, TestPatternBytes(10000));
}

TEST(UrlLoading, FileUrlReadsTheLocalFileAsANonHttpResponse)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/content.bin";
    std::ofstream(path, std::ios::binary) << "local bytes";
    Exchange exchange;
    exchange.Run("file://" + path);
    EXPECT_EQ(exchange.transport.events, (std::vector<std::string>{"response", "data", "finished"}));
    EXPECT_EQ(exchange.transport.status, 200);
    EXPECT_FALSE(exchange.transport.hadHeaderText);
    EXPECT_EQ(exchange.transport.expectedLength, 11u);
    EXPECT_EQ(exchange.transport.body, "local bytes");

    Exchange missing;
    missing.Run("file://" + folder.Path() + "/absent.bin");
    EXPECT_EQ(missing.ErrorCode(), kUrlErrorFileDoesNotExist);
    EXPECT_EQ(missing.transport.finishedCount, 1);
}

TEST(UrlLoading, CredentialsOfTheUrlAnswerOneChallenge)
{
    LoopbackHttpServer server;
    const std::string base = server.Url("");
    const std::string host = base.substr(std::string("http://").size());
    struct Case
    {
        const char* credentials;
        std::int64_t status;
        std::size_t requests;
    } cases[] = {
        {"user:secret@", 200, 2},
        {"user:wrong@", 401, 2},
        {"user:@", 401, 1},
    };
    for (const Case& c : cases)
    {
        const std::size_t before = server.RequestCount();
        Exchange exchange;
        exchange.Run("http://" + std::string(c.credentials) + host + "/auth/user/secret#part");
        EXPECT_EQ(exchange.transport.status, c.status) << c.credentials;
        EXPECT_EQ(server.RequestCount() - before, c.requests) << c.credentials;
        EXPECT_EQ(server.Requests()[before].Header("Authorization"), nullptr) << c.credentials;
    }
}

TEST(UrlLoading, UrlLosesItsUserPartButKeepsTheRest)
{
    VeltaWWWConnectionDelegate* delegate = ShellWwwCreateConnection(
        RecordingTransport::Callbacks(), nullptr, "GET", {},
        "https://name:word@example.invalid:8443/a/b?q=1#frag");
    EXPECT_EQ(delegate->Url(), "https://example.invalid:8443/a/b?q=1#frag");
    EXPECT_EQ(delegate->User(), "name");
    EXPECT_EQ(delegate->Password(), "word");
    ShellWwwCleanupConnection(delegate);
}

TEST(UrlLoading, FailuresBecomePlatformErrorCodes)
{
    LoopbackHttpServer server;
    const ClosedLoopbackPort closedPort;
    const std::string refused = closedPort.Url("/");
    struct Case
    {
        std::string url;
        std::uint32_t timeout;
        std::int64_t code;
    } cases[] = {
        {"http://no-such-host.invalid/", kShellWwwNoTimeout, kUrlErrorCannotFindHost},
        {refused, kShellWwwNoTimeout, kUrlErrorCannotConnectToHost},
        {server.Url("/stall"), 1, kUrlErrorTimedOut},
        {server.Url("/stall-body/2000"), 1, kUrlErrorTimedOut},
        {server.Url("/close-mid-body/2000"), kShellWwwNoTimeout, kUrlErrorNetworkConnectionLost},
        {"ftp://127.0.0.1/", kShellWwwNoTimeout, kUrlErrorUnsupportedUrl},
    };
    for (const Case& c : cases)
    {
        Exchange exchange;
        exchange.Run(c.url, "GET", "", true, c.timeout);
        EXPECT_EQ(exchange.ErrorCode(), c.code) << c.url;
        EXPECT_EQ(exchange.transport.errors.size(), 1u) << c.url;
        EXPECT_EQ(exchange.transport.finishedCount, 1) << c.url;
        EXPECT_EQ(exchange.transport.events.back(), "finished") << c.url;
    }
}

TEST(UrlLoading, HttpsVerifiesCertificatesAgainstTheTrustedAuthorities)
{
    const TestCertificateSet& certificates = TestCertificateSet::Shared();
    LoopbackHttpServer trusted(&certificates.trusted);
    LoopbackHttpServer expired(&certificates.expired);
    LoopbackHttpServer wrongHost(&certificates.wrongHost);

    ShellWwwClearTrustedCertificateAuthorities();
    Exchange unknownAuthority;
    unknownAuthority.Run(trusted.Url("/bytes/10"));
    EXPECT_EQ(unknownAuthority.ErrorCode(), kUrlErrorServerCertificateHasUnknownRoot);

    ShellWwwAddTrustedCertificateAuthority(certificates.authority.certificatePem);
    Exchange good;
    good.Run(trusted.Url("/bytes/10"));
    EXPECT_EQ(good.ErrorCode(), 0);
    EXPECT_EQ(good.transport.body, TestPatternBytes(10));

    Exchange outdated;
    outdated.Run(expired.Url("/bytes/10"));
    EXPECT_EQ(outdated.ErrorCode(), kUrlErrorServerCertificateHasBadDate);
    Exchange elsewhere;
    elsewhere.Run(wrongHost.Url("/bytes/10"));
    EXPECT_EQ(elsewhere.ErrorCode(), kUrlErrorServerCertificateUntrusted);
    ShellWwwClearTrustedCertificateAuthorities();

    Exchange forgotten;
    forgotten.Run(trusted.Url("/bytes/10"));
    EXPECT_EQ(forgotten.ErrorCode(), kUrlErrorServerCertificateHasUnknownRoot);
}

TEST(UrlLoading, CancelWakesTheWaiterAndSilencesTheConnection)
{
    LoopbackHttpServer server;
    RecordingTransport transport;
    VeltaWWWConnectionDelegate* delegate = ShellWwwCreateConnection(
        RecordingTransport::Callbacks(), &transport, "GET", {}, server.Url("/stall").c_str());
    std::thread canceller([&] {
        while (server.RequestCount() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ShellWwwCancelConnection(delegate);
    });
    ShellWwwStartRequest(delegate, nullptr, 0, true, kShellWwwNoTimeout);
    canceller.join();
    EXPECT_TRUE(ShellWwwHasNoRequest(delegate));
    // Waiting again returns at once.
    ShellWwwWaitForCompletion(delegate);
    ShellWwwCleanupConnection(delegate);
    std::lock_guard<std::mutex> lock(transport.mutex);
    EXPECT_TRUE(transport.events.empty());
}

TEST(UrlLoading, CancelBeforeStartPreventsTheStart)
{
    LoopbackHttpServer server;
    RecordingTransport transport;
    VeltaWWWConnectionDelegate* delegate = ShellWwwCreateConnection(
        RecordingTransport::Callbacks(), &transport, "GET", {}, server.Url("/bytes/1").c_str());
    ShellWwwCancelConnection(delegate);
    ShellWwwStartRequest(delegate, nullptr, 0, true, kShellWwwNoTimeout);
    ShellWwwCleanupConnection(delegate);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(transport.events.empty());
}

TEST(UrlLoading, KeptAliveConnectionsAreReused)
{
    LoopbackHttpServer server;
    for (int i = 0; i < 5; ++i)
    {
        Exchange exchange;
        exchange.Run(server.Url("/bytes/100"));
        EXPECT_EQ(exchange.transport.status, 200);
    }
    EXPECT_EQ(server.ConnectionCount(), 1u);
}
