#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Web/iPhoneWWW.h"
#include "tests/Runtime/Web/WebRequestTestSupport.h"

namespace
{
class WWWTest : public WebRequestTest
{
protected:
    static WWW* Download(const std::string& url, const std::string* body = nullptr,
                         const WWWHeaders& headers = {})
    {
        return WWW::Create(url.c_str(), body ? body->data() : nullptr,
                           body ? std::int64_t(body->size()) : -1, headers);
    }
    static std::string Bytes(WWW* www)
    {
        return std::string(reinterpret_cast<const char*>(www->GetData()), www->GetSize());
    }
};
} // namespace

TEST_F(WWWTest, GetDownloadsTheBodyWithHeadersAndVersion)
{
    LoopbackHttpServer server;
    WWWHeaders headers;
    headers[basic_string("Accept")] = "one";
    headers[basic_string("accept")] = "two";
    headers[basic_string("x-velta-version")] = "script";
    WWW* www = Download(server.Url("/bytes/3000"), nullptr, headers);
    PumpUntil([www] { return www->IsDone(); });
    EXPECT_EQ(Bytes(www), TestPatternBytes(3000));
    EXPECT_EQ(www->GetError(), nullptr);
    EXPECT_EQ(www->GetProgress(), 1.0f);
    EXPECT_EQ(www->GetETA(), 0.0);
    EXPECT_EQ(www->GetUploadProgress(), 1.0f);
    EXPECT_STREQ(www->GetUrl(), server.Url("/bytes/3000").c_str());
    EXPECT_NE(std::string(www->GetResponseHeaders().c_str()).find("Content-Length: 3000\r\n"),
              std::string::npos);
    const HttpTestRequest sent = server.Requests()[0];
    EXPECT_EQ(sent.method, "GET");
    // Of two names differing in letter case, the first in byte order is sent.
    EXPECT_EQ(*sent.Header("Accept"), "one");
    // The version header is an exact name; a script name in other letters is no match for it.
    EXPECT_EQ(*sent.Header("X-Velta-Version"), GetEngineVersionText());
    www->Release();
}

TEST_F(WWWTest, ABodyMakesAPostAndAnEmptyOneAGet)
{
    LoopbackHttpServer server;
    const std::string body = "posted bytes";
    const std::string empty;
    WWW* post = Download(server.Url("/echo"), &body);
    WWW* get = Download(server.Url("/echo"), &empty);
    PumpUntil([&] { return post->IsDone() && get->IsDone(); });
    EXPECT_EQ(Bytes(post), body);
    EXPECT_EQ(post->GetUploadProgress(), 1.0f);
    EXPECT_EQ(Bytes(get), "");
    std::vector<std::string> methods;
    for (const HttpTestRequest& request : server.Requests())
        methods.push_back(request.method);
    std::sort(methods.begin(), methods.end());
    EXPECT_EQ(methods, (std::vector<std::string>{"GET", "POST"}));
    post->Release();
    get->Release();
}

TEST_F(WWWTest, RedirectsAreFollowedByTheTransport)
{
    LoopbackHttpServer server;
    WWW* www = Download(server.Url("/redirect/2"));
    PumpUntil([www] { return www->IsDone(); });
    EXPECT_EQ(Bytes(www), "redirected");
    EXPECT_EQ(server.RequestCount(), 3u);
    www->Release();
}

TEST_F(WWWTest, FailuresKeepThePlatformTextAndStatusBodiesAreKept)
{
    LoopbackHttpServer server;
    WWW* missing = Download(server.Url("/status/404"));
    WWW* unresolved = Download("http://nowhere.invalid/");
    PumpUntil([&] { return missing->IsDone() && unresolved->IsDone(); });
    EXPECT_STREQ(missing->GetError(), "not found");
    EXPECT_EQ(Bytes(missing), "status 404");
    ASSERT_NE(unresolved->GetError(), nullptr);
    EXPECT_STREQ(unresolved->GetError(),
                 "No server with the specified host name could be found.");
    missing->Release();
    unresolved->Release();
}

TEST_F(WWWTest, CancelEndsAStalledDownload)
{
    LoopbackHttpServer server;
    WWW* www = Download(server.Url("/stall"));
    PumpUntil([&] { return server.RequestCount() == 1; });
    EXPECT_FALSE(www->IsDone());
    www->AddRef();
    www->ReleaseWithCancel(true);
    PumpUntil([www] { return www->RefCount() == 1; });
    EXPECT_TRUE(www->IsDone());
    www->Release();
}
