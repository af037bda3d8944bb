#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Uri.h"
#include "ScriptApi/VeltaEngine/AsyncOperation.h"
#include "ScriptApi/VeltaEngine/Networking/DownloadHandlerAssetBundle.h"
#include "ScriptApi/VeltaEngine/Networking/DownloadHandlerBuffer.h"
#include "ScriptApi/VeltaEngine/Networking/UploadHandler.h"
#include "ScriptApi/VeltaEngine/Networking/VeltaWebRequest.h"
#include "ScriptApi/VeltaEngine/Networking/WebRequestUtils.h"
#include "tests/ScriptApi/VeltaEngine/Networking/WebScriptFixture.h"
#include "tests/Support/Servers/ClosedLoopbackPort.h"

namespace
{
using namespace Quenix::Literals;
using Quenix::Ref;
using ScriptHandler = VeltaEngine::Networking::DownloadHandler;
using ScriptBundleHandler = VeltaEngine::Networking::DownloadHandlerAssetBundle;
using ScriptBufferHandler = VeltaEngine::Networking::DownloadHandlerBuffer;
using ScriptRequest = VeltaEngine::Networking::VeltaWebRequest;
using VeltaEngine::Networking::WebRequestUtils;

class WebRequestApiTest : public WebScriptTest
{
protected:
    static void WaitUntilDone(const Ref<ScriptRequest>& request)
    {
        PumpMainThreadUntil([&] { return request->get_isDone(); });
    }
};

const WebScriptTest::Raised kDestroyed("NullReferenceException", "VeltaWebRequest has already been destroyed");
} // namespace

TEST_F(WebRequestApiTest, AGetDownloadsIntoTheBufferItOwns)
{
    LoopbackHttpServer server;
    Ref<ScriptRequest> request = ScriptRequest::CreateGet(Script(server.Url("/bytes/300")));
    Ref<ScriptHandler> handler = request->get_downloadHandler();
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->GetClass(), &ScriptBufferHandler::StaticClass());
    EXPECT_EQ(request->get_uploadHandler().Get(), nullptr);
    EXPECT_TRUE(request->get_ownsDownloadHandler());
    EXPECT_EQ(request->get_downloadProgress(), -1.0f);
    EXPECT_EQ(Text(request->get_url()), server.Url("/bytes/300"));

    Ref<VeltaEngine::AsyncOperation> operation = request->StartRequest();
    ASSERT_TRUE(operation);
    PumpMainThreadUntil([&] { return operation->get_isDone(); });
    EXPECT_TRUE(request->get_isDone());
    EXPECT_FALSE(request->get_isError());
    EXPECT_EQ(Text(request->get_error()), "(null)");
    EXPECT_EQ(request->get_downloadProgress(), 1.0f);
    EXPECT_EQ(request->get_downloadedBytes(), 300u);
    EXPECT_EQ(Text(handler->get_data()), TestPatternBytes(300));
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");

    request->Dispose();
    EXPECT_EQ(handler->m_NativeHandler, 0);
    EXPECT_EQ(RaisedBy([&] { request->get_isDone(); }), kDestroyed);
    EXPECT_EQ(RaisedBy([&] { handler->get_data(); }),
              Raised("NullReferenceException", "DownloadHandlerBuffer has already been destroyed"));
}

TEST_F(WebRequestApiTest, MethodNamesMapToCodesOrTravelAsCustomMethods)
{
    LoopbackHttpServer server;
    struct Case
    {
        const char* given;
        const char* sent;
    };
    const Case cases[] = {{"post", "POST"}, {"Put", "PUT"}, {"get", "GET"}, {"patch", "PATCH"}, {"delete", "DELETE"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.given);
        Ref<ScriptRequest> request = Quenix::New<ScriptRequest>(
            Script(server.Url("/echo")), Script(c.given), Quenix::New<ScriptBufferHandler>(), nullptr);
        request->StartRequest();
        WaitUntilDone(request);
        EXPECT_EQ(server.Requests().back().method, c.sent);
        request->Dispose();
    }
    Ref<ScriptRequest> request = Quenix::New<ScriptRequest>();
    EXPECT_EQ(RaisedBy([&] { request->set_method(""_qs); }).first, "ArgumentException");
    EXPECT_EQ(RaisedBy([&] { request->set_method(nullptr); }).first, "ArgumentException");
    request->Dispose();
}

TEST_F(WebRequestApiTest, FailuresShowAsErrorsWithTheirTexts)
{
    LoopbackHttpServer server;
    ClosedLoopbackPort closed;
    struct Case
    {
        std::string url;
        const char* error;
    };
    const Case cases[] = {
        {closed.Url("/"), "Cannot connect to destination host"},
        {"http://nowhere.invalid/", "Cannot resolve destination host"},
        {server.Url("/redirect-without-location"), "Encountered invalid redirect (missing Location header?)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        Ref<ScriptRequest> request = ScriptRequest::CreateGet(Script(c.url));
        request->StartRequest();
        WaitUntilDone(request);
        EXPECT_TRUE(request->get_isError());
        EXPECT_EQ(Text(request->get_error()), c.error);
        request->Dispose();
    }
}

TEST_F(WebRequestApiTest, AMissingPageKeepsItsBody)
{
    LoopbackHttpServer server;
    Ref<ScriptRequest> request = ScriptRequest::CreateGet(Script(server.Url("/status/404")));
    request->StartRequest();
    WaitUntilDone(request);
    EXPECT_TRUE(request->get_isError());
    EXPECT_EQ(Text(request->get_error()), "Unknown Error");
    EXPECT_EQ(Text(request->get_downloadHandler()->get_data()), "status 404");
    request->Dispose();
}

TEST_F(WebRequestApiTest, AnAbortedTransferEndsWithTheAbortError)
{
    LoopbackHttpServer server;
    Ref<ScriptRequest> request = ScriptRequest::CreateGet(Script(server.Url("/stall")));
    request->StartRequest();
    PumpMainThreadUntil([&] { return server.RequestCount() == 1; });
    EXPECT_FALSE(request->get_isDone());
    request->Abort();
    WaitUntilDone(request);
    EXPECT_TRUE(request->get_isError());
    EXPECT_EQ(Text(request->get_error()), "Request aborted");
    request->Dispose();
}

TEST_F(WebRequestApiTest, ASentRequestRefusesChanges)
{
    LoopbackHttpServer server;
    Ref<ScriptRequest> request = ScriptRequest::CreateGet(Script(server.Url("/bytes/10")));
    request->StartRequest();
    auto refused = [](const char* text) { return Raised("InvalidOperationException", text); };
    EXPECT_EQ(RaisedBy([&] { request->set_url(Script(server.Url("/other"))); }),
              refused("VeltaWebRequest has already been sent and its URL cannot be altered"));
    EXPECT_EQ(RaisedBy([&] { request->set_method("POST"_qs); }),
              refused("VeltaWebRequest has already been sent and its request method can no longer be altered"));
    EXPECT_EQ(RaisedBy([&] { request->set_method("PATCH"_qs); }),
              refused("VeltaWebRequest has already been sent and its request method can no longer be altered"));
    EXPECT_EQ(RaisedBy([&] { request->set_downloadHandler(nullptr); }),
              refused("VeltaWebRequest has already been sent; cannot modify the download handler"));
    EXPECT_EQ(RaisedBy([&] { request->set_uploadHandler(nullptr); }),
              refused("VeltaWebRequest has already been sent; cannot modify the upload handler"));
    EXPECT_EQ(RaisedBy([&] { request->StartRequest(); }),
              refused("VeltaWebRequest has already been sent; cannot begin sending the request again"));
    WaitUntilDone(request);
    request->Dispose();
}

TEST_F(WebRequestApiTest, DisposalReleasesOnlyTheHandlersTheRequestOwns)
{
    Ref<ScriptHandler> kept = Quenix::New<ScriptBufferHandler>();
    Ref<ScriptRequest> request = Quenix::New<ScriptRequest>("http://127.0.0.1/"_qs, "GET"_qs, kept, nullptr);
    request->set_ownsDownloadHandler(false);
    request->Dispose();
    EXPECT_NE(kept->m_NativeHandler, 0);
    EXPECT_EQ(Text(kept->get_data()), "");
    kept->Dispose();
    kept->Dispose(); // a second disposal does nothing

    // With both flags cleared a second disposal is harmless; with one set it reaches the gone
    // request.
    Ref<ScriptRequest> unowned = Quenix::New<ScriptRequest>();
    unowned->set_ownsDownloadHandler(false);
    unowned->set_ownsUploadHandler(false);
    unowned->Dispose();
    EXPECT_EQ(RaisedBy([&] { unowned->Dispose(); }), Raised());
    Ref<ScriptRequest> owning = Quenix::New<ScriptRequest>();
    owning->Dispose();
    EXPECT_EQ(RaisedBy([&] { owning->Dispose(); }), kDestroyed);
}

TEST_F(WebRequestApiTest, ARequestDroppedWithoutDisposalLetsItsHandlerGo)
{
    Ref<ScriptHandler> handler = Quenix::New<ScriptBufferHandler>();
    const std::intptr_t native = handler->m_NativeHandler;
    {
        Ref<ScriptRequest> request = Quenix::New<ScriptRequest>("http://127.0.0.1/"_qs, "GET"_qs, handler, nullptr);
        EXPECT_EQ(request->get_downloadHandler().Get(), handler.Get());
    }
    EXPECT_NE(native, 0);
    EXPECT_EQ(handler->m_NativeHandler, 0);
}

TEST_F(WebRequestApiTest, TheEngineFindsEachNativeAddressInTheFirstField)
{
    Ref<ScriptRequest> request = Quenix::New<ScriptRequest>();
    Ref<ScriptHandler> handler = Quenix::New<ScriptBufferHandler>();
    auto firstFieldOf = [](Quenix::Object* object) { return *reinterpret_cast<std::intptr_t*>(
                                                          reinterpret_cast<char*>(object) + 16); };
    EXPECT_NE(request->m_NativeRequest, 0);
    EXPECT_EQ(firstFieldOf(request.Get()), request->m_NativeRequest);
    EXPECT_EQ(firstFieldOf(handler.Get()), handler->m_NativeHandler);
    handler->Dispose();
    request->Dispose();
}

TEST_F(WebRequestApiTest, AnAssetBundleHandlerHasNoRawData)
{
    Ref<ScriptRequest> request = ScriptRequest::CreateAssetBundleGet("http://127.0.0.1/bundle"_qs);
    Ref<ScriptHandler> handler = request->get_downloadHandler();
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->GetClass(), &ScriptBundleHandler::StaticClass());
    EXPECT_EQ(RaisedBy([&] { handler->get_data(); }).first, "NotSupportedException");
    EXPECT_EQ(static_cast<ScriptBundleHandler*>(handler.Get())->get_assetBundle().Get(), nullptr);
    request->Dispose();
}

TEST_F(WebRequestApiTest, InitialUrlsAreCompletedAgainstTheLocalBase)
{
    struct Case
    {
        const char* target;
        const char* completed;
    };
    const Case cases[] = {
        {"//cdn.example.com/a", "http://cdn.example.com/a"},
        {"/path/file.txt", "http://localhost/path/file.txt"},
        {"www.example.com/a b", "http://www.example.com/a%20b"},
        {"files.example.com:8080", "http://files.example.com:8080/"},
        {"https://Example.COM/x/../y", "https://example.com/y"},
        {"http://127.0.0.1:9000/already%20escaped", "http://127.0.0.1:9000/already%20escaped"},
        {"relative/name", "http://localhost/relative/name"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(Text(WebRequestUtils::CompleteInitialUrl(Script(c.target), WebRequestUtils::LocalBaseUrl())),
                  c.completed);
    }
    EXPECT_EQ(RaisedBy([] { WebRequestUtils::CompleteInitialUrl("http://bad host/"_qs, "http://localhost/"_qs); })
                  .first,
              "UriFormatException");
    Ref<ScriptRequest> request = Quenix::New<ScriptRequest>();
    EXPECT_EQ(RaisedBy([&] { request->set_url("http://host:99999/"_qs); }).first, "UriFormatException");
    request->set_url("/local"_qs);
    EXPECT_EQ(Text(request->get_url()), "http://localhost/local");
    request->Dispose();
}

TEST_F(WebRequestApiTest, RedirectTargetsResolveAgainstTheBase)
{
    struct Case
    {
        const char* redirect;
        const char* target;
    };
    const Case cases[] = {
        {"/moved/here", "http://a.example.com/moved/here"},
        {"sibling", "http://a.example.com/dir/sibling"},
        {"https://b.example.com/x", "https://b.example.com/x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.redirect);
        EXPECT_EQ(Text(WebRequestUtils::RedirectTo("http://a.example.com/dir/page"_qs, Script(c.redirect))), c.target);
    }
    EXPECT_EQ(RaisedBy([] { WebRequestUtils::RedirectTo("http://a.example.com/"_qs, nullptr); }).first,
              "NullReferenceException");
}
