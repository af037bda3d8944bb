#include "Platform/Quenix/Dictionary.h"
#include "Platform/Quenix/Encoding.h"
#include "Platform/Quenix/Heap.h"
#include "ScriptApi/VeltaEngine/UploadForm.h"
#include "ScriptApi/VeltaEngine/WWW.h"
#include "tests/ScriptApi/VeltaEngine/Networking/WebScriptFixture.h"

namespace
{
using namespace Quenix::Literals;
using Quenix::Ref;
using ScriptWWW = VeltaEngine::WWW;
using Headers = Quenix::Dictionary<Quenix::String, Quenix::String>;

class WWWApiTest : public WebScriptTest
{
protected:
    static Ref<ScriptWWW> Download(const std::string& url)
    {
        Ref<ScriptWWW> www = Quenix::New<ScriptWWW>(Script(url));
        PumpMainThreadUntil([&] { return www->get_isDone(); });
        return www;
    }
    static std::string Header(const Headers& headers, const char* name)
    {
        Quenix::String value;
        return headers.TryGetValue(Quenix::String::FromUtf8(name), value) ? Text(value) : "(absent)";
    }
};

// A route that answers with a text body in Latin-1 under the content type of its query.
HttpTestRoute Latin1Body()
{
    return [](const HttpTestRequest& request, HttpTestResponder& responder) {
        responder.SendResponse(200, {{"Content-Type", request.Parameter("type")}}, "caf\xE9");
    };
}
} // namespace

TEST_F(WWWApiTest, ADownloadGivesItsBytesHeadersAndText)
{
    LoopbackHttpServer server;
    Ref<ScriptWWW> www = Download(server.Url("/bytes/100"));
    EXPECT_EQ(Text(www->get_error()), "(null)");
    EXPECT_EQ(Text(www->get_url()), server.Url("/bytes/100"));
    EXPECT_EQ(Text(www->get_bytes()), TestPatternBytes(100));
    const Headers headers = www->get_responseHeaders();
    EXPECT_EQ(Header(headers, "Content-Length"), "100");
    EXPECT_EQ(Header(headers, "CONTENT-LENGTH"), "100");
    EXPECT_EQ(Text(www->get_text()).size(), Text(Quenix::StringFromUtf8(TestPatternBytes(100))).size());
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    www->Dispose();
    const Raised disposed("NullReferenceException", "WWW class has already been disposed.");
    EXPECT_EQ(RaisedBy([&] { www->get_isDone(); }), disposed);
    EXPECT_EQ(RaisedBy([&] { www->get_bytes(); }), disposed);
    EXPECT_EQ(RaisedBy([&] { www->get_text(); }), disposed);
}

TEST_F(WWWApiTest, AMissingPageKeepsItsBodyWithTheErrorText)
{
    LoopbackHttpServer server;
    Ref<ScriptWWW> www = Download(server.Url("/status/404"));
    EXPECT_EQ(Text(www->get_error()), "not found");
    EXPECT_EQ(Text(www->get_text()), "status 404");
    www->Dispose();
}

TEST_F(WWWApiTest, HeadersAndTextWaitUntilTheDownloadIsDone)
{
    LoopbackHttpServer server;
    Ref<ScriptWWW> www = Quenix::New<ScriptWWW>(Script(server.Url("/stall")));
    PumpMainThreadUntil([&] { return server.RequestCount() == 1; });
    EXPECT_FALSE(www->get_isDone());
    EXPECT_EQ(Text(www->get_bytes()), "");
    EXPECT_EQ(RaisedBy([&] { www->get_responseHeaders(); }).first, "VeltaException");
    EXPECT_EQ(RaisedBy([&] { www->get_text(); }).first, "VeltaException");
    www->Dispose();
}

TEST_F(WWWApiTest, ABodyIsPostedWithTheGivenHeaders)
{
    LoopbackHttpServer server;
    auto body = Quenix::Array<std::uint8_t>::Of({'a', '=', '1'});
    auto headers = Quenix::Array<Quenix::String>::Of({"X-Test"_qs, "yes"_qs, "X-Dangling"_qs});
    Ref<ScriptWWW> www = Quenix::New<ScriptWWW>(Script(server.Url("/echo")), body, headers);
    PumpMainThreadUntil([&] { return www->get_isDone(); });
    ASSERT_EQ(server.RequestCount(), 1u);
    const HttpTestRequest sent = server.Requests()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, "a=1");
    ASSERT_NE(sent.Header("X-Test"), nullptr);
    EXPECT_EQ(*sent.Header("X-Test"), "yes");
    EXPECT_EQ(sent.Header("X-Dangling"), nullptr);
    EXPECT_EQ(Text(www->get_text()), "a=1");
    www->Dispose();
}

TEST_F(WWWApiTest, TheTextEncodingFollowsTheContentTypeCharset)
{
    LoopbackHttpServer server;
    server.AddRoute("/latin1", Latin1Body());
    struct Case
    {
        const char* contentType;
        const char* text;
    };
    const Case cases[] = {
        {"text/plain; charset=iso-8859-1", "caf\u00e9"},
        {"text/plain; CHARSET = 'ISO-8859-1' ; format=flowed", "caf\u00e9"},
        {"text/plain;Charset=\"latin1\"", "caf\u00e9"},
        {"text/plain", "caf\uFFFD"},
        {"text/plain; charset", "caf\uFFFD"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.contentType);
        std::string query = c.contentType;
        std::string escaped;
        for (char ch : query)
            escaped += ch == ' ' ? "%20" : ch == ';' ? "%3B" : ch == '"' ? "%22" : ch == '=' ? "%3D" : std::string(1, ch);
        Ref<ScriptWWW> www = Download(server.Url("/latin1?type=" + escaped));
        EXPECT_EQ(Text(www->get_text()), c.text);
        www->Dispose();
    }
}

TEST_F(WWWApiTest, AnUnknownCharsetIsLoggedAndReadAsUtf8)
{
    LoopbackHttpServer server;
    server.AddRoute("/latin1", Latin1Body());
    Ref<ScriptWWW> www = Download(server.Url("/latin1?type=text/plain%3B%20charset%3Dklingon-7"));
    Logged().clear();
    EXPECT_EQ(Text(www->get_text()), "caf\uFFFD");
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_NE(Logged()[0].text.find("Unsupported encoding: 'klingon-7'"), std::string::npos);
    www->Dispose();
}

TEST_F(WWWApiTest, HeaderTextParsesIntoUpperCaseKeys)
{
    const Headers headers = ScriptWWW::ParseHeaderText(
        "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\nno separator here\r\nset-cookie: b=2\rX-Spaced:  padded \n"
        "HTTP/1.1 100 Continue\r\n"_qs);
    EXPECT_EQ(Header(headers, "STATUS"), "HTTP/1.1 200 OK");
    EXPECT_EQ(Header(headers, "SET-COOKIE"), "a=1, b=2");
    EXPECT_EQ(Header(headers, "X-SPACED"), " padded ");
    EXPECT_EQ(headers.Count(), 3);
    EXPECT_EQ(RaisedBy([] { ScriptWWW::ParseHeaderText(nullptr); }).first, "ArgumentException");
}

TEST_F(WWWApiTest, AFormCollectsEncodedFieldsUnderARandomBoundary)
{
    Ref<VeltaEngine::UploadForm> form = Quenix::New<VeltaEngine::UploadForm>();
    ASSERT_EQ(form->boundary.Length(), 40);
    for (std::uint8_t c : form->boundary)
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << int(c);
    EXPECT_FALSE(form->containsFiles);
    form->AddTextField("name"_qs, "caf\u00e9"_qs);
    form->AddTextFieldEncoded("legacy"_qs, "caf\u00e9"_qs, System::Text::Encoding::GetEncoding("iso-8859-1"_qs));
    ASSERT_EQ(form->fieldNames.Count(), 2);
    EXPECT_EQ(Text(form->fieldNames[1]), "legacy");
    EXPECT_TRUE(form->fileNames[0].IsNull());
    EXPECT_EQ(Text(form->formData[0]), "caf\xC3\xA9");
    EXPECT_EQ(Text(form->formData[1]), "caf\xE9");
    EXPECT_EQ(Text(form->types[0]), "text/plain; charset=\"utf-8\"");
    EXPECT_EQ(Text(form->types[1]), "text/plain; charset=\"iso-8859-1\"");
}
