#pragma once

// Runs the whole player on the sample content in a child process (a death-test child), so that
// each scenario starts and shuts the engine down once in a process of its own. The tick script
// injects through the platform's test interface and checks what it sees; the scenario passes
// when the child ends with exit code 0 after printing "scenario passed" to standard error.
#include "Classes/PlayerCommandLine.h"
#include "Classes/PlayerSession.h"
#include "Classes/QuitSignals.h"
#include "Classes/ShellPlatform.h"
#include "Classes/VeltaAppController.h"
#include "Platform/iOS/Application.h"
#include "Platform/iOS/PlatformTestInput.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"
#include "Runtime/Player/EngineStartup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace shell_scenario
{
inline std::string& Failures()
{
    static std::string failures;
    return failures;
}

// A check inside a scenario: a failure is remembered and reported at the end.
inline void Check(bool condition, const std::string& what)
{
    if (!condition)
        Failures() += "check failed: " + what + "\n";
}

struct Scenario
{
    std::vector<std::string> arguments;
    std::function<void(VeltaAppController&)> beforeRun;
    std::function<void(long tick, VeltaAppController&)> tick;
    // After the application ended, with its exit code.
    std::function<void(int exitCode, VeltaAppController&)> after;
};

inline std::string SampleDataFolder()
{
    return std::string(VELTA_TEST_DATA_DIR) + "/../../data";
}

[[noreturn]] inline void RunScenario(const Scenario& scenario)
{
    std::vector<std::string> arguments = {"velta-player", "--data", SampleDataFolder(),
                                          "--log-level", "error"};
    arguments.insert(arguments.end(), scenario.arguments.begin(), scenario.arguments.end());
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    PlayerCommandLine commandLine;
    if (!commandLine.Parse(int(argv.size()), argv.data()))
    {
        std::fprintf(stderr, "bad scenario arguments: %s\n", commandLine.Error().c_str());
        std::_Exit(2);
    }
    ShellInitPlatform();
    InitCommandLine(int(argv.size()), argv.data());
    SetBatchMode(commandLine.IsHeadless());
    InitializeRuntimeBasics();
    ShellConfigureInputFeatures();
    int exitCode = 0;
    {
        QuitSignals quitSignals;
        PlayerSession session(commandLine, argv[0]);
        VeltaAppController controller(session);
        if (scenario.beforeRun)
            scenario.beforeRun(controller);
        PlatformTestInput::SetTickScript(
            [&](long tick)
            {
                if (scenario.tick)
                    scenario.tick(tick, controller);
            });
        ApplicationOptions options;
        options.headless = commandLine.IsHeadless();
        options.simulatedFrameTime = commandLine.FrameTime();
        exitCode = session.Finish(Application::Main(options, controller));
        if (scenario.after)
            scenario.after(exitCode, controller);
        PlatformTestInput::Reset();
    }
    CleanupRuntimeBasics();
    std::fflush(stdout);
    if (!Failures().empty())
    {
        std::fputs(Failures().c_str(), stderr);
        std::_Exit(1);
    }
    std::fputs("scenario passed\n", stderr);
    std::_Exit(0);
}
} // namespace shell_scenario

#define EXPECT_SCENARIO_PASSES(scenario)                                                           \
    do                                                                                             \
    {                                                                                              \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                            \
        EXPECT_EXIT(shell_scenario::RunScenario(scenario), testing::ExitedWithCode(0),              \
                    "scenario passed");                                                            \
    } while (false)
