#include "Platform/Quenix/String.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/iOS/UrlOpening.h"
#include "Runtime/Player/PlatformEntryPoints.h"
#include "Runtime/Player/PlatformServices.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "ScriptApi/VeltaEngine/Application.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

#include <string>
#include <vector>

namespace
{
using namespace Quenix::Literals;
using VeltaEngine::Application;
using VeltaEngine::LogType;

std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

template <int Tag>
void HearLog(Quenix::String message, Quenix::String stackTrace, LogType type)
{
    Heard().push_back(std::to_string(Tag) + " " + Quenix::ToUtf8(message) + "|" + Quenix::ToUtf8(stackTrace) + "|" +
                      std::to_string(static_cast<int>(type)));
}

void HearLowMemory()
{
    Heard().push_back("low memory");
}

class ApplicationApiTest : public ScriptingBridgeTest
{
protected:
    void SetUp() override
    {
        ScriptingBridgeTest::SetUp();
        Heard().clear();
    }
    void TearDown() override
    {
        Application::lowMemoryHandler = nullptr;
        Application::logHandlerMainThread = nullptr;
        Application::logHandlerAnyThread = nullptr;
        SetInstallationFolder(nullptr);
        ForgetOpenedSystemUrls();
        ScriptingBridgeTest::TearDown();
    }
};

// The engine calls the memory-warning hook by name; without a handler it does nothing.
TEST_F(ApplicationApiTest, AMemoryWarningReachesTheLowMemoryHandler)
{
    ASSERT_NE(GetCoreScriptingClasses().applicationCallLowMemory, nullptr);
    HandleLowMemoryWarning();
    EXPECT_TRUE(Heard().empty());
    Application::lowMemoryHandler = Application::LowMemoryCallback::Bind<&HearLowMemory>();
    HandleLowMemoryWarning();
    EXPECT_EQ(Heard(), std::vector<std::string>{"low memory"});
}

TEST_F(ApplicationApiTest, ALogMessageReachesTheMainThreadHandlerOnlyFromTheMainThread)
{
    struct Case
    {
        const char* what;
        bool mainThreadHandler;
        bool anyThreadHandler;
        bool onMainThread;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"no handler", false, false, true, {}},
        {"both, main thread", true, true, true, {"1 text|stack|2", "2 text|stack|2"}},
        {"both, another thread", true, true, false, {"2 text|stack|2"}},
        {"main-thread handler, another thread", true, false, false, {}},
        {"any-thread handler, main thread", false, true, true, {"2 text|stack|2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Heard().clear();
        Application::logHandlerMainThread =
            c.mainThreadHandler ? Application::LogCallback::Bind<&HearLog<1>>() : nullptr;
        Application::logHandlerAnyThread = c.anyThreadHandler ? Application::LogCallback::Bind<&HearLog<2>>() : nullptr;
        Application::CallLogCallback("text"_qs, "stack"_qs, LogType::Warning, c.onMainThread);
        EXPECT_EQ(Heard(), c.heard);
    }
}

// The engine finds the log hook by name and calls it with four arguments; a chain of handlers
// runs oldest first.
TEST_F(ApplicationApiTest, AChainOfLogHandlersRunsOldestFirst)
{
    const ScriptingMethod* hook = GetCoreScriptingClasses().applicationCallLogCallback;
    ASSERT_NE(hook, nullptr);
    Application::logHandlerAnyThread = Application::LogCallback::Bind<&HearLog<1>>();
    Application::logHandlerAnyThread += Application::LogCallback::Bind<&HearLog<2>>();
    Application::logHandlerAnyThread += Application::LogCallback::Bind<&HearLog<3>>();
    Application::CallLogCallback("m"_qs, ""_qs, LogType::Exception, false);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"1 m||4", "2 m||4", "3 m||4"}));
}

TEST_F(ApplicationApiTest, TheDataPathIsThePlayersDataFolder)
{
    SetInstallationFolder("/games/velta/data");
    EXPECT_EQ(Quenix::ToUtf8(Application::get_dataPath()), "/games/velta/data");
    SetInstallationFolder(nullptr);
    const std::string fallback = Quenix::ToUtf8(Application::get_dataPath());
    EXPECT_EQ(fallback.substr(fallback.size() - 5), "/Data");
}

// The URL goes to the platform as it is; texts that form no URL (no scheme, a leading option
// sign, spaces or line breaks) open nothing.
TEST_F(ApplicationApiTest, OnlyWellFormedUrlsAreHandedToThePlatform)
{
    for (const Quenix::String& text :
         {"https://example.org/team?id=3"_qs, "mailto:coach@example.org"_qs, "no scheme"_qs, "-e:x"_qs,
          "http://a b"_qs, "http://a\nb"_qs, ":empty"_qs, "x:"_qs, Quenix::String()})
        Application::OpenURL(text);
    EXPECT_EQ(OpenedSystemUrls(),
              (std::vector<std::string>{"https://example.org/team?id=3", "mailto:coach@example.org"}));
}
} // namespace
