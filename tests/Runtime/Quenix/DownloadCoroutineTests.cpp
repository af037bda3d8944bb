#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/EnumeratorPromise.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Web/WebRequestModule.h"
#include "ScriptApi/VeltaEngine/AsyncOperation.h"
#include "ScriptApi/VeltaEngine/Networking/DownloadHandler.h"
#include "ScriptApi/VeltaEngine/Networking/VeltaWebRequest.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/WWW.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"
#include "tests/Runtime/Web/WebRequestTestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>

namespace Game
{
// Waits in coroutines for downloads of the URL it is given, noting what it sees on resuming.
class DownloadProbe : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(DownloadProbe, VeltaEngine::QuenixBehaviour);

public:
    static inline std::string s_Url;

    Quenix::Enumerator FetchWithWWW()
    {
        Quenix::Ref<VeltaEngine::WWW> www = Quenix::New<VeltaEngine::WWW>(Quenix::StringFromUtf8(s_Url));
        ReceivedByScripts().push_back("www:waiting");
        co_yield www;
        ReceivedByScripts().push_back(www->get_isDone() ? "www:done" : "www:early");
        ReceivedByScripts().push_back("www:" + Quenix::ToUtf8(www->get_text()));
        www->Dispose();
    }
    Quenix::Enumerator FetchWithRequest()
    {
        auto request = VeltaEngine::Networking::VeltaWebRequest::CreateGet(Quenix::StringFromUtf8(s_Url));
        ReceivedByScripts().push_back("request:waiting");
        co_yield request->StartRequest();
        ReceivedByScripts().push_back(request->get_isDone() ? "request:done" : "request:early");
        const Quenix::Array<std::uint8_t> data = request->get_downloadHandler()->get_data();
        ReceivedByScripts().push_back("request:" + std::string(data.begin(), data.end()));
        request->Dispose();
    }
};

const Quenix::ClassInfo& DownloadProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&DownloadProbe::FetchWithWWW>("FetchWithWWW"),
        DescribeMethod<&DownloadProbe::FetchWithRequest>("FetchWithRequest"),
    };
    static const ClassInfo info = DescribeClass<DownloadProbe>("", "DownloadProbe", methods);
    return info;
}
} // namespace Game

void RegisterDownloadTestScripts(Quenix::Image& image)
{
    image.AddClass(Game::DownloadProbe::StaticClass());
}

namespace
{
using ::testing::Contains;
using ::testing::Not;

class DownloadCoroutineTest : public BehaviourTest
{
protected:
    void SetUp() override
    {
        SetMainThreadId(CurrentThreadId());
        CreateJobSystem();
        InitializeWebRequestModuleInterface();
        BehaviourTest::SetUp();
    }
    void TearDown() override
    {
        BehaviourTest::TearDown();
        CleanupWebRequestModuleInterface();
        DestroyJobSystem();
    }
    QuenixBehaviour* MakeProbe(const std::string& url)
    {
        Game::DownloadProbe::s_Url = url;
        return AddBehaviour(*MakeGameObject("Downloader"), "DownloadProbe");
    }
    // Frames run, with the main-thread callbacks of the transfers between them, until the note
    // arrives.
    bool RunFramesUntil(const char* note)
    {
        return PumpMainThreadUntil([&] {
            RunFrame();
            return std::find(Received().begin(), Received().end(), note) != Received().end();
        });
    }
    static std::size_t CountOf(const char* what)
    {
        return static_cast<std::size_t>(std::count(Received().begin(), Received().end(), what));
    }
};
} // namespace

// A yielded WWW and a yielded request's operation each resume the coroutine once, after the
// download is done.
TEST_F(DownloadCoroutineTest, ACoroutineYieldingADownloadResumesOnceItIsDone)
{
    struct Case
    {
        const char* coroutine;
        std::string prefix;
    };
    const Case cases[] = {{"FetchWithWWW", "www"}, {"FetchWithRequest", "request"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.coroutine);
        LoopbackHttpServer server;
        QuenixBehaviour* probe = MakeProbe(server.Url("/slow/100"));
        probe->StartCoroutineByName(c.coroutine, nullptr);
        ASSERT_TRUE(RunFramesUntil((c.prefix + ":done").c_str()));
        EXPECT_THAT(Received(), Not(Contains(c.prefix + ":early")));
        EXPECT_EQ(CountOf((c.prefix + ":slow").c_str()), 1u);
    }
}

TEST_F(DownloadCoroutineTest, AStoppedCoroutineCancelsItsDownloadAndIsNotResumed)
{
    LoopbackHttpServer server;
    QuenixBehaviour* probe = MakeProbe(server.Url("/stall"));
    probe->StartCoroutineByName("FetchWithWWW", nullptr);
    PumpMainThreadUntil([&] { return server.RequestCount() == 1; });
    RunFrame();
    probe->StopCoroutineByName("FetchWithWWW");
    for (int i = 0; i < 5; ++i)
        RunFrame();
    EXPECT_EQ(m_DelayedCalls->CallCount(), 0u);
    EXPECT_THAT(Received(), Not(Contains("www:done")));
    EXPECT_THAT(Received(), Not(Contains("www:early")));
}

TEST_F(DownloadCoroutineTest, DestroyingTheOwnerEndsTheWait)
{
    LoopbackHttpServer server;
    QuenixBehaviour* probe = MakeProbe(server.Url("/stall"));
    probe->StartCoroutineByName("FetchWithWWW", nullptr);
    PumpMainThreadUntil([&] { return server.RequestCount() == 1; });
    RunFrame();
    DestroyObjectChecked(probe, true);
    RunFrame();
    EXPECT_EQ(m_DelayedCalls->CallCount(), 0u);
}
