#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Player/WebStream.h"
#include "Runtime/Storage/AssetBundles/AssetBundle.h"
#include "Runtime/Storage/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Web/WWW.h"
#include "tests/Runtime/Storage/AssetBundles/BundleFileFixture.h"
#include "tests/Runtime/Web/WebRequestTestSupport.h"

#include <fstream>
#include <iterator>

namespace
{
// An older download of an asset bundle from the loopback server: the archive streams into a
// web stream while it arrives, and the bundle loads once the stream is finalised.
class WWWBundleTest : public BundleFileTest
{
protected:
    void SetUp() override
    {
        BundleFileTest::SetUp();
        SetMainThreadId(CurrentThreadId());
        CreateJobSystem();
        InitializeWebRequestModuleInterface();
        StoredBundleContents contents;
        contents.container = {{"assets/ball.asset", 2, 0, 1, ""}};
        contents.preload = {2};
        const std::string path = WriteBundleArchive(
            "ball.bundle", "CAB-ball",
            {{1, StoredBundleObject::kBundle}, {2, StoredBundleObject::kAsset, 7}}, contents);
        std::ifstream file(path, std::ios::binary);
        m_Archive.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        const std::string body = m_Archive;
        m_Server.AddRoute("/ball", [body](const HttpTestRequest&, HttpTestResponder& responder) {
            responder.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\n\r\n");
            for (std::size_t at = 0; at < body.size(); at += 1000)
                responder.Send(body.data() + at, std::min<std::size_t>(1000, body.size() - at));
        });
        // The archive's first half, then nothing until the server stops.
        m_Server.AddRoute("/half-ball", [body](const HttpTestRequest&, HttpTestResponder& responder) {
            responder.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\n\r\n" + body.substr(0, body.size() / 2));
            responder.StallUntilStopped();
        });
    }
    void TearDown() override
    {
        m_Server.Stop();
        CleanupWebRequestModuleInterface();
        DestroyJobSystem();
        EXPECT_EQ(WebStream::LiveStreamCount(), 0u);
        BundleFileTest::TearDown();
    }

    // Runs the main-thread work of a frame, as the web module's frame step does.
    static void WaitUntilDone(WWW* www)
    {
        PumpMainThreadUntil([www] {
            WebStream::FinalizeFinishedStreams();
            return www->IsDone();
        });
    }

    static void UnloadBundleOf(WWW* www)
    {
        if (AssetBundle* bundle = www->GetStream()->GetAssetBundle())
            UnloadAssetBundle(bundle, true);
    }

    std::string m_Archive;
    LoopbackHttpServer m_Server;
};
} // namespace

TEST_F(WWWBundleTest, ArchiveBodyLoadsItsBundleOnceTheStreamIsFinalised)
{
    WWW* www = WWW::Create(m_Server.Url("/ball").c_str(), nullptr, -1, {});
    WaitUntilDone(www);
    EXPECT_EQ(www->GetError(), nullptr);
    EXPECT_EQ(www->GetSize(), m_Archive.size());
    ASSERT_NE(www->GetStream(), nullptr);
    AssetBundle* bundle = www->GetStream()->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_STREQ(bundle->GetAssetBundleName().c_str(), "testbundle");
    EXPECT_FALSE(www->IsCached());
    UnloadBundleOf(www);
    www->Release();
}

TEST_F(WWWBundleTest, BlockingUntilDoneFinalisesTheStream)
{
    WWW* www = WWW::Create(m_Server.Url("/ball").c_str(), nullptr, -1, {});
    www->BlockUntilDone();
    EXPECT_TRUE(www->IsDone());
    ASSERT_NE(www->GetStream(), nullptr);
    EXPECT_NE(www->GetStream()->GetAssetBundle(), nullptr);
    UnloadBundleOf(www);
    www->Release();
}

TEST_F(WWWBundleTest, RejectedArchiveReportsTheStreamErrorWithTheUrl)
{
    ScopedLogCapture log;
    const std::string url = m_Server.Url("/ball");
    WWW* www = WWW::Create(url.c_str(), nullptr, -1, {}, false, 0, 0, 0x1234u);
    WaitUntilDone(www);
    ASSERT_NE(www->GetError(), nullptr);
    const std::string error = www->GetError();
    EXPECT_EQ(error.rfind("CRC Mismatch. Provided 1234", 0), 0u) << error;
    EXPECT_NE(error.find(" URL: " + url), std::string::npos) << error;
    EXPECT_EQ(www->GetStream()->GetAssetBundle(), nullptr);
    www->Release();
}

TEST_F(WWWBundleTest, BodyThatIsNoArchiveMakesNoStream)
{
    WWW* www = WWW::Create(m_Server.Url("/bytes/5000").c_str(), nullptr, -1, {});
    WaitUntilDone(www);
    EXPECT_EQ(www->GetStream(), nullptr);
    EXPECT_EQ(www->GetSize(), 5000u);
    www->Release();
}

// A cancelled bundle download leaves its stream without the rest of the archive; the download
// is done all the same, and nothing of the bundle is left behind.
TEST_F(WWWBundleTest, CancelledArchiveDownloadIsDoneWithoutABundle)
{
    WWW* www = WWW::Create(m_Server.Url("/half-ball").c_str(), nullptr, -1, {});
    PumpMainThreadUntil([www] { return www->GetStream() != nullptr; });
    EXPECT_FALSE(www->IsDone());
    www->Cancel();
    WaitUntilDone(www);
    EXPECT_EQ(www->GetStream()->GetAssetBundle(), nullptr);
    www->Release();
}
