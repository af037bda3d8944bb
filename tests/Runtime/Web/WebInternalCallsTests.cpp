#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Scripting/InternalCalls/WebAudioClipInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/WebInternalCalls.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Web/DownloadHandlerAudioClip.h"
#include "Runtime/Web/UploadHandlerRaw.h"
#include "Runtime/Web/WWW.h"
#include "tests/Runtime/Web/WebRequestTestSupport.h"
#include "tests/Support/RaisedScriptException.h"

namespace
{
using Quenix::Ref;

// Stands for the script objects of the web classes: a native pointer as the first field.
class NativeHolder : public Quenix::Object
{
    QUENIX_CLASS(NativeHolder, Quenix::Object);

public:
    void* native = nullptr;
};

const Quenix::ClassInfo& NativeHolder::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<NativeHolder>("Tests", "NativeHolder");
    return info;
}

std::string Text(const ScriptingObjectPtr& string)
{
    return string.Get() != nullptr ? ScriptingStringTobasic_string(string.Get()).c_str() : "(null)";
}

std::string Bytes(const ScriptingObjectPtr& array)
{
    const std::int32_t length = ScriptingArrayLength(array.Get());
    if (length == 0)
        return "";
    return std::string(static_cast<const char*>(ScriptingArrayElementAddress(array.Get(), 0)),
                       std::size_t(length));
}

class WebInternalCallsTest : public WebRequestTest
{
protected:
    static Ref<NativeHolder> Holder() { return Quenix::New<NativeHolder>(); }
    ScriptingObjectPtr String(const char* text) { return ScriptingStringNew(text); }
};

const std::pair<std::string, std::string> kNoException;
} // namespace

TEST_F(WebInternalCallsTest, RequestAndBufferHandlerDownloadThroughTheScriptSurface)
{
    LoopbackHttpServer server;
    Ref<NativeHolder> request = Holder();
    Ref<NativeHolder> handler = Holder();
    VeltaWebRequest_InternalCreate(request.Get());
    ASSERT_NE(request->native, nullptr);
    DownloadHandler_InternalCreateBuffer(handler.Get());
    ASSERT_NE(handler->native, nullptr);
    VeltaWebRequest_InternalSetUrl(request.Get(), String(server.Url("/bytes/64").c_str()).Get());
    VeltaWebRequest_set_downloadHandler(request.Get(), handler.Get());
    EXPECT_EQ(VeltaWebRequest_GetDownloadHandler(request.Get()), handler.Get());
    EXPECT_EQ(VeltaWebRequest_GetUploadHandler(request.Get()), nullptr);
    EXPECT_EQ(VeltaWebRequest_get_downloadProgress(request.Get()), -1.0f);
    EXPECT_EQ(Text(VeltaWebRequest_InternalGetUrl(request.Get())), server.Url("/bytes/64"));

    // Without a script domain there is no wrapper class: the operation is let go at once.
    ScriptingObjectPtr operation = VeltaWebRequest_InternalBegin(request.Get());
    EXPECT_EQ(operation.Get(), nullptr);
    auto* native = static_cast<VeltaWebRequest*>(request->native);
    PumpUntil([&] { return VeltaWebRequest_get_isDone(request.Get()) && native->RefCount() == 1; });
    EXPECT_FALSE(VeltaWebRequest_get_isError(request.Get()));
    EXPECT_EQ(Text(VeltaWebRequest_get_error(request.Get())), "(null)");
    EXPECT_EQ(VeltaWebRequest_get_downloadProgress(request.Get()), 1.0f);
    EXPECT_EQ(VeltaWebRequest_get_downloadedBytes(request.Get()), 64u);
    EXPECT_EQ(Bytes(DownloadHandlerBuffer_InternalGetData(handler.Get())), TestPatternBytes(64));

    EXPECT_EQ(RaisedBy([&] { VeltaWebRequest_InternalBegin(request.Get()); }),
              std::make_pair(std::string("InvalidOperationException"),
                             std::string("VeltaWebRequest has already been sent; cannot begin "
                                         "sending the request again")));
    EXPECT_EQ(RaisedBy([&] { VeltaWebRequest_InternalSetUrl(request.Get(), String("x").Get()); })
                  .second,
              "VeltaWebRequest has already been sent and its URL cannot be altered");
    EXPECT_EQ(RaisedBy([&] { VeltaWebRequest_InternalSetMethod(request.Get(), 1); }).second,
              "VeltaWebRequest has already been sent and its request method can no longer be "
              "altered");
    EXPECT_EQ(RaisedBy([&] { VeltaWebRequest_set_uploadHandler(request.Get(), nullptr); }).second,
              "VeltaWebRequest has already been sent; cannot modify the upload handler");
    EXPECT_EQ(RaisedBy([&] { VeltaWebRequest_set_downloadHandler(request.Get(), nullptr); }).second,
              "VeltaWebRequest has already been sent; cannot modify the download handler");

    DownloadHandler_InternalDestroy(handler.Get());
    EXPECT_EQ(handler->native, nullptr);
    EXPECT_EQ(RaisedBy([&] { DownloadHandlerBuffer_InternalGetData(handler.Get()); }).second,
              "DownloadHandlerBuffer has already been destroyed");
    EXPECT_EQ(RaisedBy([&] { VeltaWebRequest_GetDownloadHandler(request.Get()); }).second,
              "DownloadHandler has already been destroyed");
    VeltaWebRequest_InternalDestroy(request.Get());
    EXPECT_EQ(request->native, nullptr);
    VeltaWebRequest_InternalDestroy(request.Get());
    VeltaWebRequest_InternalDestroy(nullptr);
    EXPECT_EQ(RaisedBy([&] { VeltaWebRequest_get_isDone(request.Get()); }),
              std::make_pair(std::string("NullReferenceException"),
                             std::string("VeltaWebRequest has already been destroyed")));
}

TEST_F(WebInternalCallsTest, FailedRequestReportsTheMessageAndCustomMethodsAreSent)
{
    LoopbackHttpServer server;
    Ref<NativeHolder> request = Holder();
    VeltaWebRequest_InternalCreate(request.Get());
    VeltaWebRequest_InternalSetUrl(request.Get(), String(server.Url("/status/500").c_str()).Get());
    VeltaWebRequest_InternalSetCustomMethod(request.Get(), String("PATCH").Get());
    VeltaWebRequest_InternalBegin(request.Get());
    auto* native = static_cast<VeltaWebRequest*>(request->native);
    PumpUntil([&] { return native->IsDone() && native->RefCount() == 1; });
    EXPECT_TRUE(VeltaWebRequest_get_isError(request.Get()));
    EXPECT_EQ(Text(VeltaWebRequest_get_error(request.Get())), "Unknown Error");
    EXPECT_EQ(server.Requests()[0].method, "PATCH");
    VeltaWebRequest_InternalDestroy(request.Get());
}

TEST_F(WebInternalCallsTest, CreatingWithoutTheModuleLogsAndLeavesTheFieldEmpty)
{
    CleanupWebRequestModuleInterface();
    ScopedLogCapture capture;
    Ref<NativeHolder> request = Holder();
    VeltaWebRequest_InternalCreate(request.Get());
    EXPECT_EQ(request->native, nullptr);
    EXPECT_TRUE(capture.Contains("Cannot create web request without initializing the system"));
    EXPECT_TRUE(capture.Contains("Unable to initialize VeltaWebRequest"));
    InitializeWebRequestModuleInterface();
}

TEST_F(WebInternalCallsTest, HandlersBindTheirScriptObjects)
{
    Ref<NativeHolder> clip = Holder();
    DownloadHandlerAudioClip_InternalCreateAudioClip(clip.Get(), String("http://h/a.wav").Get(), 20);
    auto* native = static_cast<DownloadHandlerAudioClip*>(clip->native);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->ScriptObject().Resolve(), clip.Get());
    EXPECT_STREQ(native->GetUrl().c_str(), "http://h/a.wav");
    native->ReceiveData("wav!", 4);
    EXPECT_EQ(Bytes(DownloadHandlerAudioClip_InternalGetData(clip.Get())), "wav!");
    DownloadHandler_InternalDestroy(clip.Get());
    EXPECT_EQ(RaisedBy([&] { DownloadHandlerAudioClip_InternalGetData(clip.Get()); }).second,
              "DownloadHandlerAudioClip has already been destroyed");

    // An upload handler made natively and handed to script code.
    Ref<NativeHolder> upload = Holder();
    auto* raw = UploadHandler::Create<UploadHandlerRaw>("x", 1);
    raw->AttachScriptObject(upload.Get());
    upload->native = raw;
    Ref<NativeHolder> request = Holder();
    VeltaWebRequest_InternalCreate(request.Get());
    VeltaWebRequest_set_uploadHandler(request.Get(), upload.Get());
    EXPECT_EQ(VeltaWebRequest_GetUploadHandler(request.Get()), upload.Get());
    UploadHandler_InternalDestroy(upload.Get());
    EXPECT_EQ(RaisedBy([&] { VeltaWebRequest_GetUploadHandler(request.Get()); }).second,
              "UploadHandler has already been destroyed");
    // A destroyed handler's script object removes the request's handler.
    VeltaWebRequest_set_uploadHandler(request.Get(), upload.Get());
    EXPECT_EQ(VeltaWebRequest_GetUploadHandler(request.Get()), nullptr);
    VeltaWebRequest_InternalDestroy(request.Get());
}

TEST_F(WebInternalCallsTest, WWWDownloadsWithHeaderPairsAndPostData)
{
    LoopbackHttpServer server;
    ScriptingObjectPtr headers = ScriptingArrayNew(&Quenix::ClassOf<Quenix::String>(), 3);
    ScriptingArraySetReference(headers.Get(), 0, String("X-Pair").Get());
    ScriptingArraySetReference(headers.Get(), 1, String("1").Get());
    ScriptingArraySetReference(headers.Get(), 2, String("X-Odd").Get());
    ScriptingObjectPtr body = WebByteArray(reinterpret_cast<const std::uint8_t*>("abc"), 3);
    Ref<NativeHolder> www = Holder();
    WWW_InitWWW(www.Get(), String(server.Url("/echo").c_str()).Get(), body.Get(), headers.Get());
    ASSERT_NE(www->native, nullptr);
    PumpUntil([&] { return WWW_get_isDone(www.Get()); });
    EXPECT_EQ(Bytes(WWW_get_bytes(www.Get())), "abc");
    EXPECT_EQ(Text(WWW_get_error(www.Get())), "(null)");
    EXPECT_EQ(Text(WWW_get_url(www.Get())), server.Url("/echo"));
    EXPECT_NE(Text(WWW_get_responseHeadersString(www.Get())).find("X-Echo-Method: POST\r\n"),
              std::string::npos);
    const HttpTestRequest sent = server.Requests()[0];
    EXPECT_EQ(*sent.Header("X-Pair"), "1");
    EXPECT_EQ(sent.Header("X-Odd"), nullptr);
    WWW_DestroyWWW(www.Get(), false);
    EXPECT_EQ(www->native, nullptr);
    WWW_DestroyWWW(www.Get(), true);
    EXPECT_EQ(RaisedBy([&] { WWW_get_isDone(www.Get()); }).second,
              "WWW class has already been disposed.");

    // While loading without error the bytes are an empty array, not null.
    Ref<NativeHolder> stalled = Holder();
    WWW_InitWWW(stalled.Get(), String(server.Url("/stall").c_str()).Get(), nullptr, nullptr);
    EXPECT_EQ(Bytes(WWW_get_bytes(stalled.Get())), "");
    EXPECT_NE(WWW_get_bytes(stalled.Get()).Get(), nullptr);
    auto* native = static_cast<WWW*>(stalled->native);
    native->AddRef();
    WWW_DestroyWWW(stalled.Get(), true);
    PumpUntil([&] { return native->RefCount() == 1; });
    native->Release();
}
