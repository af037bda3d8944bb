#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Storage/AssetBundles/DownloadHandlerAssetBundle.h"
#include "tests/Runtime/Storage/Archive/ArchiveFixtures.h"
#include "tests/Runtime/Storage/FileSystem/ApplicationDataFolderTest.h"
#include "tests/Runtime/Web/WebRequestTestSupport.h"

#include <string>

namespace
{
// The bytes the archive's nodes hold, over which its CRC is taken.
Bytes LogicalBytes()
{
    return Concat({RandomBytes(70000, 1), RandomBytes(50000, 2)});
}

// An archive of two nodes whose blocks do not compress, sent 16 KiB at a time.
Bytes BundleArchive()
{
    return BuildVeltaFs({{RandomBytes(70000, 1), 1, false}, {RandomBytes(50000, 2), 1, false}},
                        {{0, 100000, 4, "CAB-main"}, {100000, 20000, 0, "CAB-main.resS"}});
}

std::uint32_t Crc32Of(const Bytes& bytes)
{
    return lzma_crc32(bytes.data(), bytes.size(), 0);
}
} // namespace

// A bundle archive downloaded from the loopback server through a web request streams into the
// asset-bundle handler's loader, which converts it as it arrives and checks its CRC at the end.
class BundleDownloadTest : public ApplicationDataFolderTest
{
protected:
    void SetUp() override
    {
        ApplicationDataFolderTest::SetUp();
        SetMainThreadId(CurrentThreadId());
        CreateJobSystem();
        InitializeWebRequestModuleInterface();
        const std::string body(m_Archive.begin(), m_Archive.end());
        m_Server.AddRoute("/bundle", [body](const HttpTestRequest&, HttpTestResponder& responder) {
            responder.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\n\r\n");
            for (std::size_t at = 0; at < body.size(); at += 16384)
                responder.Send(body.data() + at, std::min<std::size_t>(16384, body.size() - at));
        });
    }
    void TearDown() override
    {
        if (m_Request != nullptr)
            m_Request->Release();
        m_Server.Stop();
        CleanupWebRequestModuleInterface();
        DestroyJobSystem();
        ApplicationDataFolderTest::TearDown();
    }

    // Downloads the bundle with the expected CRC. The request stays with the test until the end:
    // its last release aborts the handler, as the script side's disposal does.
    DownloadHandlerAssetBundle* Download(std::uint32_t crc, int* requestCode)
    {
        const std::string url = m_Server.Url("/bundle");
        auto* handler = DownloadHandler::Create<DownloadHandlerAssetBundle>(url.c_str(), crc);
        VeltaWebRequest* request = VeltaWebRequest::Create();
        request->SetUrl(url.c_str());
        request->SetDownloadHandler(handler);
        EXPECT_EQ(request->Begin(), 0);
        PumpMainThreadUntil([request] { return request->IsDone() && request->RefCount() == 1; });
        *requestCode = request->GetErrorCode();
        m_Request = request;
        handler->ReleaseReference();
        return handler;
    }

    const Bytes m_Archive = BundleArchive();
    LoopbackHttpServer m_Server;
    VeltaWebRequest* m_Request = nullptr;
};

TEST_F(BundleDownloadTest, ArchiveIsConvertedWhileItArrivesAndItsCrcChecked)
{
    int code = -1;
    DownloadHandlerAssetBundle* handler = Download(Crc32Of(LogicalBytes()), &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(handler->IsDone());
    EXPECT_EQ(handler->GetReceivedBytes(), m_Archive.size());
    ASSERT_NE(handler->GetLoader(), nullptr);
    EXPECT_EQ(handler->GetLoader()->GetResult(), 0);
}

TEST_F(BundleDownloadTest, WrongCrcFailsTheBundleWithTheLoadersMessage)
{
    ScopedLogCapture log;
    int code = -1;
    DownloadHandlerAssetBundle* handler = Download(Crc32Of(LogicalBytes()) ^ 1u, &code);
    EXPECT_TRUE(log.Contains("Error while downloading Asset Bundle: CRC Mismatch.")) << code;
    EXPECT_EQ(handler->GetAssetBundle(), nullptr);
}
