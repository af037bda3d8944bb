#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Web/UploadHandlerRaw.h"
#include "Runtime/Web/VeltaWebRequestAsyncOperation.h"
#include "Runtime/Web/WebRequestErrors.h"
#include "tests/Runtime/Web/WebRequestTestSupport.h"
#include "tests/Support/Servers/ClosedLoopbackPort.h"
#include "tests/Support/Servers/TestCertificates.h"

#include "Platform/iOS/UrlLoading.h"

#include <fstream>

namespace
{

// An upload handler that promises bytes and then has none.
class EmptyPromiseUploadHandler : public UploadHandler
{
public:
    void Reset() override {}
    std::uint64_t Read(void*, std::size_t, std::size_t) override { return kNoData; }
    std::uint64_t GetRemainingBytes() const override { return 10; }
    const std::uint8_t* GetData() const override { return nullptr; }
    std::uint64_t GetBytesSent() const override { return 0; }
    float GetProgress() const override { return 0.0f; }
};

// A download handler whose content is already there.
class CachedHandler : public CountingBufferHandler
{
public:
    int TryLoadFromCache() override { return 1; }
};
} // namespace

TEST_F(WebRequestTest, GetCompletesWithStatusBodyAndVersionHeader)
{
    LoopbackHttpServer server;
    VeltaWebRequest* request = MakeRequest(server.Url("/bytes/20000?piece=3000"));
    EXPECT_EQ(request->GetState(), VeltaWebRequest::kStateCreated);
    SendAndWait(request);
    EXPECT_EQ(request->GetState(), VeltaWebRequest::kStateDone);
    EXPECT_EQ(request->GetErrorCode(), 0);
    EXPECT_EQ(request->GetErrorMessage(), nullptr);
    EXPECT_EQ(request->GetResponseCode(), 200);
    EXPECT_EQ(m_Handler->Text(), TestPatternBytes(20000));
    EXPECT_EQ(m_Handler->completions.load(), 1);
    EXPECT_EQ(m_Handler->aborts.load(), 0);
    EXPECT_TRUE(m_Handler->HeadersReceived());
    EXPECT_EQ(request->GetDownloadProgress(), 1.0f);
    EXPECT_EQ(request->GetDownloadedBytes(), 20000u);
    const HeaderMap& headers = request->GetResponses().back().Headers();
    EXPECT_STREQ(HeaderHelper::Find(headers, "content-length")->c_str(), "20000");
    ASSERT_EQ(server.RequestCount(), 1u);
    const HttpTestRequest sent = server.Requests()[0];
    ASSERT_NE(sent.Header("X-Velta-Version"), nullptr);
    EXPECT_EQ(*sent.Header("X-Velta-Version"), GetEngineVersionText());
    request->Release();
}

TEST_F(WebRequestTest, PostSendsTheUploadWithItsContentType)
{
    LoopbackHttpServer server;
    struct Case
    {
        const char* contentType;
        const char* expected;
    } cases[] = {{"", "application/octet-stream"}, {"application/json", "application/json"}};
    for (const Case& c : cases)
    {
        VeltaWebRequest* request = MakeRequest(server.Url("/echo"));
        request->SetMethod(VeltaWebRequest::kMethodPost);
        const std::string body = "{\"posted\":true}";
        auto* upload = UploadHandler::Create<UploadHandlerRaw>(body.data(), body.size());
        upload->SetContentType(c.contentType);
        request->SetUploadHandler(upload);
        upload->ReleaseReference();
        SendAndWait(request);
        EXPECT_EQ(request->GetState(), VeltaWebRequest::kStateDone);
        EXPECT_EQ(m_Handler->Text(), body);
        EXPECT_EQ(request->GetUploadedBytes(), body.size());
        const HttpTestRequest sent = server.Requests().back();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(*sent.Header("Content-Type"), c.expected);
        request->Release();
    }
}

TEST_F(WebRequestTest, ErrorStatusCompletesWithStatusAndBodyButAbortsTheHandler)
{
    LoopbackHttpServer server;
    VeltaWebRequest* request = MakeRequest(server.Url("/status/404"));
    SendAndWait(request);
    EXPECT_EQ(request->GetState(), VeltaWebRequest::kStateError);
    EXPECT_EQ(request->GetErrorCode(), kWebErrorUnknown);
    EXPECT_STREQ(request->GetErrorMessage(), "Unknown Error");
    EXPECT_EQ(request->GetResponseCode(), 404);
    EXPECT_EQ(m_Handler->Text(), "status 404");
    EXPECT_EQ(m_Handler->completions.load(), 0);
    EXPECT_EQ(m_Handler->aborts.load(), 1);
    request->Release();
}

TEST_F(WebRequestTest, RedirectsAreFollowedHopByHop)
{
    LoopbackHttpServer server;
    VeltaWebRequest* request = MakeRequest(server.Url("/redirect/3"));
    SendAndWait(request);
    EXPECT_EQ(request->GetState(), VeltaWebRequest::kStateDone);
    EXPECT_EQ(m_Handler->Text(), "redirected");
    ASSERT_EQ(request->GetResponses().size(), 4u);
    EXPECT_EQ(request->GetResponses()[0].GetStatusCode(), 302);
    EXPECT_EQ(request->GetRedirectCount(), 3u);
    EXPECT_STREQ(request->GetUrl().c_str(), server.Url("/redirect/0").c_str());
    // A redirect's own body never reaches the handler.
    EXPECT_EQ(m_Handler->completions.load(), 1);
    request->Release();
}

TEST_F(WebRequestTest, SeeOtherAfterPostContinuesAsGetAndWarnsWithoutHandler)
{
    LoopbackHttpServer server;
    ScopedLogCapture capture;
    VeltaWebRequest* request = MakeRequest(server.Url("/redirect/1?code=303"), false);
    request->SetMethod(VeltaWebRequest::kMethodPost);
    const std::string body = "form";
    auto* upload = UploadHandler::Create<UploadHandlerRaw>(body.data(), body.size());
    request->SetUploadHandler(upload);
    upload->ReleaseReference();
    SendAndWait(request);
    EXPECT_EQ(request->GetState(), VeltaWebRequest::kStateDone);
    const std::vector<HttpTestRequest> sent = server.Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].body, "form");
    EXPECT_EQ(sent[1].method, "GET");
    EXPECT_EQ(sent[1].body, "");
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 1u);
    EXPECT_TRUE(capture.Contains(("Redirect to " + server.Url("/redirect/0?code=303") +
                                  " expects a GET, but DownloadHandler is not set")
                                     .c_str()));
    request->Release();
}

TEST_F(WebRequestTest, TemporaryRedirectResendsTheBody)
{
    LoopbackHttpServer server;
    VeltaWebRequest* request = MakeRequest(server.Url("/redirect/1?code=307"));
    request->SetMethod(VeltaWebRequest::kMethodPut);
    const std::string body = "again";
    auto* upload = UploadHandler::Create<UploadHandlerRaw>(body.data(), body.size());
    request->SetUploadHandler(upload);
    upload->ReleaseReference();
    SendAndWait(request);
    const std::vector<HttpTestRequest> sent = server.Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "PUT");
    EXPECT_EQ(sent[1].body, "again");
    request->Release();
}

TEST_F(WebRequestTest, RedirectLimitsDecideHowFarTheRequestGoes)
{
    LoopbackHttpServer server;
    struct Case
    {
        std::string path;
        std::int32_t limit;
        int code;
    } cases[] = {
        {"/redirect/33", RedirectHelper::kDefaultRedirectLimit, kWebErrorTooManyRedirects},
        {"/redirect/32", RedirectHelper::kDefaultRedirectLimit, kWebErrorOK},
        {"/redirect/3", 2, kWebErrorTooManyRedirects},
        {"/redirect/40", -1, kWebErrorOK},
        {"/redirect-to?url=/redirect-to%3Furl%3D/redirect-loop", 5, kWebErrorTooManyRedirects},
    };
    server.AddRoute("/redirect-loop", [](const HttpTestRequest&, HttpTestResponder& responder) {
        responder.SendResponse(302, {{"Location", "/redirect-loop"}}, "");
    });
    for (const Case& c : cases)
    {
        VeltaWebRequest* request = MakeRequest(server.Url(c.path));
        EXPECT_EQ(request->SetRedirectLimit(c.limit), 0);
        SendAndWait(request);
        EXPECT_EQ(request->GetErrorCode(), c.code) << c.path;
        if (c.code != kWebErrorOK)
        {
            EXPECT_STREQ(request->GetErrorMessage(), "Redirect limit exceeded") << c.path;
            EXPECT_EQ(m_Handler->aborts.load(), 1) << c.path;
        }
        request->Release();
    }
}

TEST_F(WebRequestTest, InvalidRedirectLimitIsRefused)
{
    VeltaWebRequest* request = MakeRequest("http://127.0.0.1:1/");
    EXPECT_EQ(request->SetRedirectLimit(129), kWebErrorRedirectLimitInvalid);
    EXPECT_STREQ(GetWebErrorString(kWebErrorRedirectLimitInvalid), "Redirect limit is invalid");
    EXPECT_EQ(request->GetRedirectLimit(), 32);
    request->Release();
}

TEST_F(WebRequestTest, FailuresEndInTheErrorStateWithTheirMessages)
{
    LoopbackHttpServer server;
    const ClosedLoopbackPort closedPort;
    const std::string refused = closedPort.Url("/");
    struct Case
    {
        std::string url;
        std::uint64_t timeout;
        int code;
        const char* message;
    } cases[] = {
        {"http://no-such-host.invalid/", 0, kWebErrorCannotResolveHost,
         "Cannot resolve destination host"},
        {refused, 0, kWebErrorCannotConnectToHost, "Cannot connect to destination host"},
        {server.Url("/stall"), 1000, kWebErrorTimeout, "Request timeout"},
        {server.Url("/redirect-without-location"), 0, kWebErrorInvalidRedirect,
         "Encountered invalid redirect (missing Location header?)"},
        {server.Url("/close-mid-body/4000"), 0, kWebErrorUnknown, "Unknown Error"},
        {server.Url("/" + std::string(20000, 'a')), 0, kWebErrorUnknown, "Unknown Error"},
    };
    for (const Case& c : cases)
    {
        VeltaWebRequest* request = MakeRequest(c.url);
        request->SetTimeoutMilliseconds(c.timeout);
        SendAndWait(request);
        EXPECT_EQ(request->GetState(), VeltaWebRequest::kStateError) << c.url.substr(0, 60);
        EXPECT_EQ(request->GetErrorCode(), c.code) << c.url.substr(0, 60);
        EXPECT_STREQ(request->GetErrorMessage(), c.message) << c.url.substr(0, 60);
        // Nothing half-delivered is completed.
        EXPECT_EQ(m_Handler->completions.load(), 0) << c.url.substr(0, 60);
        EXPECT_EQ(m_Handler->aborts.load(), 1) << c.url.substr(0, 60);
        request->Release();
    }
}

TEST_F(WebRequestTest, TransportTimeOutEndsASlowTransfer)
{
    LoopbackHttpServer server;
    server.AddRoute("/trickle", [](const HttpTestRequest&, HttpTestResponder& responder) {
        responder.Send(std::string("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n"));
        for (int i = 0; i < 100 && responder.Send(std::string("x")); ++i)
            responder.Sleep(40);
    });
    VeltaWebRequest* request = MakeRequest(server.Url("/trickle"));
    request->SetTimeoutMilliseconds(1000);
    SendAndWait(request);
    EXPECT_EQ(request->GetErrorCode(), kWebErrorTimeout);
    EXPECT_LT(m_Handler->GetDataLength(), 100u);
    EXPECT_EQ(m_Handler->completions.load(), 0);
    request->Release();
}

TEST_F(WebRequestTest, AbortMidTransferEndsWithRequestAborted)
{
    LoopbackHttpServer server;
    VeltaWebRequest* request = MakeRequest(server.Url("/stall-body/100000"));
    ASSERT_EQ(request->Begin(), 0);
    PumpUntil([&] { return m_Handler->GetDataLength() > 0; });
    request->Abort();
    PumpUntil([request] { return request->IsDone() && request->RefCount() == 1; });
    EXPECT_EQ(request->GetErrorCode(), kWebErrorAborted);
    EXPECT_STREQ(request->GetErrorMessage(), "Request aborted");
    EXPECT_EQ(m_Handler->completions.load(), 0);
    request->Release();
}

TEST_F(WebRequestTest, AbortBeforeBeginFailsWithoutATransfer)
{
    LoopbackHttpServer server;
    VeltaWebRequest* request = MakeRequest(server.Url("/bytes/10"));
    request->Abort();
    SendAndWait(request);
    EXPECT_EQ(request->GetErrorCode(), kWebErrorAborted);
    EXPECT_TRUE(request->GetResponses().empty());
    EXPECT_EQ(server.RequestCount(), 0u);
    request->Release();
}

TEST_F(WebRequestTest, CertificatesAreVerifiedUntilTheTestTrustsItsAuthority)
{
    const TestCertificateSet& certificates = TestCertificateSet::Shared();
    LoopbackHttpServer trusted(&certificates.trusted);
    LoopbackHttpServer expired(&certificates.expired);
    LoopbackHttpServer wrongHost(&certificates.wrongHost);
    ShellWwwClearTrustedCertificateAuthorities();
    struct Case
    {
        const LoopbackHttpServer* server;
        bool trust;
        int code;
    } cases[] = {
        {&trusted, false, kWebErrorSslCertificateError},
        {&trusted, true, kWebErrorOK},
        {&expired, true, kWebErrorSslCertificateError},
        {&wrongHost, true, kWebErrorSslCertificateError},
    };
    for (const Case& c : cases)
    {
        ShellWwwClearTrustedCertificateAuthorities();
        if (c.trust)
            ShellWwwAddTrustedCertificateAuthority(certificates.authority.certificatePem);
        VeltaWebRequest* request = MakeRequest(c.server->Url("/bytes/100"));
        SendAndWait(request);
        EXPECT_EQ(request->GetErrorCode(), c.code);
        if (c.code == kWebErrorOK)
            EXPECT_EQ(m_Handler->Text(), TestPatternBytes(100));
        else
            EXPECT_STREQ(request->GetErrorMessage(),
                         "Destination host has an erroneous SSL certificate");
        request->Release();
    }
    ShellWwwClearTrustedCertificateAuthorities();
}

TEST_F(WebRequestTest, ChangesAfterSendingAreRefused)
{
    LoopbackHttpServer server;
    VeltaWebRequest* request = MakeRequest(server.Url("/bytes/10"));
    ASSERT_EQ(request->Begin(), 0);
    EXPECT_EQ(request->Begin(), kWebErrorAlreadySent);
    EXPECT_STREQ(GetWebErrorString(kWebErrorAlreadySent), "Request already transmitted");
    EXPECT_EQ(request->SetUrl("http://elsewhere.invalid/"), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetMethod(VeltaWebRequest::kMethodPost), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetDownloadHandler(nullptr), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetUploadHandler(nullptr), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetRedirectLimit(3), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetRequestHeader(basic_string("X-A"), basic_string("1"), true),
              kWebErrorCannotModifyRequest);
    PumpUntil([request] { return request->IsDone() && request->RefCount() == 1; });
    EXPECT_EQ(request->Begin(), kWebErrorAlreadySent);
    EXPECT_EQ(request->GetErrorCode(), kWebErrorOK);
    EXPECT_EQ(server.RequestCount(), 1u);
    request->Release();
}

TEST_F(WebRequestTest, RequestHeadersAreValidatedAndSent)
{
    LoopbackHttpServer server;
    VeltaWebRequest* request = MakeRequest(server.Url("/echo-headers"));
    EXPECT_EQ(request->SetRequestHeader(basic_string("X-Custom"), basic_string("one"), true), 0);
    EXPECT_EQ(request->SetRequestHeader(basic_string("x-custom"), basic_string("two"), false), 0);
    EXPECT_EQ(request->SetRequestHeader(basic_string("Host"), basic_string("evil"), true),
              kWebErrorCannotOverrideSystemHeaders);
    SendAndWait(request);
    const HttpTestRequest sent = server.Requests()[0];
    ASSERT_NE(sent.Header("X-Custom"), nullptr);
    EXPECT_EQ(*sent.Header("X-Custom"), "one,two");
    EXPECT_EQ(*sent.Header("Host"), "127.0.0.1:" + std::to_string(server.Port()));
    request->Release();
}

TEST_F(WebRequestTest, UploadHandlerWithoutItsPromisedDataAbortsTheRequest)
{
    LoopbackHttpServer server;
    VeltaWebRequest* request = MakeRequest(server.Url("/echo"));
    request->SetMethod(VeltaWebRequest::kMethodPost);
    auto* upload = UploadHandler::Create<EmptyPromiseUploadHandler>();
    request->SetUploadHandler(upload);
    upload->ReleaseReference();
    SendAndWait(request);
    EXPECT_EQ(request->GetErrorCode(), kWebErrorAborted);
    EXPECT_EQ(server.RequestCount(), 0u);
    request->Release();
}

TEST_F(WebRequestTest, EmptyRawUploadSendsNoBody)
{
    LoopbackHttpServer server;
    VeltaWebRequest* request = MakeRequest(server.Url("/echo"));
    request->SetMethod(VeltaWebRequest::kMethodPost);
    auto* upload = UploadHandler::Create<UploadHandlerRaw>(nullptr, 0);
    request->SetUploadHandler(upload);
    upload->ReleaseReference();
    SendAndWait(request);
    EXPECT_EQ(request->GetErrorCode(), kWebErrorOK);
    EXPECT_EQ(server.Requests()[0].body, "");
    request->Release();
}

TEST_F(WebRequestTest, ContentFromTheCacheSkipsTheNetwork)
{
    LoopbackHttpServer server;
    VeltaWebRequest* request = VeltaWebRequest::Create();
    request->SetUrl(server.Url("/bytes/10").c_str());
    auto* handler = DownloadHandler::Create<CachedHandler>();
    request->SetDownloadHandler(handler);
    SendAndWait(request);
    EXPECT_EQ(request->GetState(), VeltaWebRequest::kStateDone);
    // The handler's own code is the final one.
    EXPECT_EQ(request->GetErrorCode(), kWebErrorOK);
    EXPECT_EQ(handler->completions.load(), 1);
    EXPECT_EQ(server.RequestCount(), 0u);
    handler->ReleaseReference();
    request->Release();
}

TEST_F(WebRequestTest, AsyncOperationReportsProgressAndCompletesOnTheMainThread)
{
    LoopbackHttpServer server;
    VeltaWebRequest* request = MakeRequest(server.Url("/slow/200"), false);
    VeltaWebRequestAsyncOperation* operation = request->CreateAsyncOperation();
    EXPECT_EQ(operation->GetProgress(), 0.0f);
    EXPECT_FALSE(operation->IsDone());
    static int s_Cleanups;
    s_Cleanups = 0;
    operation->SetCompletionCallback([](Object*, void*) {}, nullptr, nullptr,
                                     [](void*) { ++s_Cleanups; });
    ASSERT_EQ(request->Begin(), 0);
    EXPECT_EQ(operation->GetProgress(), 0.0f);
    PumpUntil([&] { return operation->RefCount() == 1 && request->RefCount() == 2; });
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(s_Cleanups, 1);
    operation->Release();
    EXPECT_EQ(request->RefCount(), 1);
    request->Release();
}

TEST_F(WebRequestTest, FileUrlsReadLocalFiles)
{
    const std::string path = ::testing::TempDir() + "web-request-file.txt";
    std::ofstream(path, std::ios::binary) << "from disk";
    VeltaWebRequest* request = MakeRequest("file://" + path);
    SendAndWait(request);
    EXPECT_EQ(request->GetErrorCode(), kWebErrorOK);
    EXPECT_EQ(m_Handler->Text(), "from disk");
    request->Release();
    std::remove(path.c_str());
}

TEST_F(WebRequestTest, ShutdownAbortsRequestsInProgress)
{
    LoopbackHttpServer server;
    VeltaWebRequest* request = MakeRequest(server.Url("/stall"));
    ASSERT_EQ(request->Begin(), 0);
    PumpUntil([&] { return server.RequestCount() == 1; });
    CleanupWebRequestModuleInterface();
    PumpUntil([request] { return request->IsDone() && request->RefCount() == 1; });
    EXPECT_EQ(request->GetErrorCode(), kWebErrorAborted);
    request->Release();
    ScopedLogCapture capture;
    EXPECT_EQ(VeltaWebRequest::Create(), nullptr);
    EXPECT_TRUE(capture.Contains("Cannot create web request without initializing the system"));
    InitializeWebRequestModuleInterface();
}

TEST_F(WebRequestTest, MalformedHeadersAndOverlongBodiesNeverHalfComplete)
{
    LoopbackHttpServer server;
    server.AddRoute("/too-long", [](const HttpTestRequest&, HttpTestResponder& responder) {
        responder.Send(std::string("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n0123456789"));
        responder.CloseAfterResponse();
    });
    VeltaWebRequest* longer = MakeRequest(server.Url("/too-long"));
    SendAndWait(longer);
    EXPECT_EQ(longer->GetErrorCode(), kWebErrorOK);
    EXPECT_EQ(m_Handler->Text(), "01234");
    longer->Release();

    VeltaWebRequest* malformed = MakeRequest(server.Url("/malformed-headers"));
    SendAndWait(malformed);
    EXPECT_TRUE(malformed->IsDone());
    EXPECT_EQ(m_Handler->completions.load() + m_Handler->aborts.load(), 1);
    if (malformed->IsError())
        EXPECT_EQ(m_Handler->completions.load(), 0);
    malformed->Release();
}
