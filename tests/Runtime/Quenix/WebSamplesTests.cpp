#include "Game/Samples/WebSamples.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Web/WebRequestModule.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"
#include "tests/Runtime/Web/WebRequestTestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using ::testing::ElementsAre;

class WebSamplesTest : public BehaviourTest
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
        SetWebSamplesBaseUrl("http://127.0.0.1:8080");
    }
    std::vector<std::string> SampleLines() const
    {
        std::vector<std::string> lines;
        for (const BehaviourLogEntry& entry : Logged())
            if (entry.text.rfind("WebSamples: ", 0) == 0)
                lines.push_back(entry.text.substr(0, entry.text.find_last_not_of('\n') + 1));
        return lines;
    }
};
} // namespace

// The done-when sample: a download, a missing page and an aborted request, each logged once
// its request is over.
TEST_F(WebSamplesTest, TheSampleDownloadsMeetsAMissingPageAndAbortsAStalledRequest)
{
    LoopbackHttpServer server;
    SetWebSamplesBaseUrl(server.Url(""));
    GameObject* gameObject = MakeGameObject("Web");
    AddBehaviour(*gameObject, "WebSamples");
    ASSERT_TRUE(PumpMainThreadUntil(
        [&]
        {
            RunFrame();
            return SampleLines().size() == 3;
        }));
    DestroyGameObjectHierarchy(*gameObject);
    EXPECT_THAT(
        SampleLines(),
        ElementsAre(
            "WebSamples: download done: 1024 bytes, error ''",
            "WebSamples: missing page done: is error True, error 'Unknown Error', page 'not found'",
            "WebSamples: aborted request done: is error True, error 'Request aborted'"));
}
