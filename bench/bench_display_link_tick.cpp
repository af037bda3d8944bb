// One headless display-link tick on the sample scene (orientation check, surface check,
// repaint entry, BeforeFrameEntry, RunFrameEntry, touch let-through) against calling
// RunPlayerLoopFrame directly, each on the same simulated clock. The benchmarks run inside the
// application, after the delegate has started the engine in its two stages, with the engine's
// and the game's script classes registered as the player registers them, so that the scene's
// scripts run. The repetitions of the two take turns in random order, so that a change in the
// machine's load weighs on both alike. Reports "ratio_vs_player_loop_frame" (target: at most
// 1.1). Checked: every tick ran one frame of the player loop, the scene stayed loaded, and
// nothing was logged as an error.

#include "Classes/PlayerCommandLine.h"
#include "Classes/PlayerFrameRun.h"
#include "Classes/PlayerSession.h"
#include "Classes/QuitSignals.h"
#include "Classes/ShellPlatform.h"
#include "Classes/VeltaAppController.h"
#include "Game/GameScriptRegistration.h"
#include "Platform/iOS/Application.h"
#include "Platform/iOS/DisplayLink.h"
#include "Platform/iOS/PlatformTestInput.h"
#include "Runtime/Core/Log/LogEntryCounts.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Scenes/VeltaScene.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/RunPlayerLoopFrame.h"
#include "Runtime/Player/TimeManager.h"
#include "ScriptApi/ScriptApiRegistration.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
VeltaAppController* s_Controller = nullptr;
bool s_TickWrong = false;

void BM_DisplayLinkTick(benchmark::State& state)
{
    DisplayLink* link = s_Controller->ActiveDisplayLink();
    const long before = s_Controller->Session().FramesRun();
    long ticks = 0;
    for (auto _ : state)
    {
        link->Fire();
        ++ticks;
    }
    if (s_Controller->Session().FramesRun() - before != ticks)
        s_TickWrong = true;
}

void BM_RunPlayerLoopFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        AdvancePlayerFrameClock();
        RunPlayerLoopFrame(true);
    }
}

bool SceneLoaded()
{
    const RuntimeSceneManager* scenes = GetRuntimeSceneManager();
    const VeltaScene* active = scenes != nullptr ? scenes->GetActiveScene() : nullptr;
    return active != nullptr && active->IsLoaded() && active->RootCount() > 0;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string data = std::string(VELTA_SOURCE_DIR) + "/data";
    std::vector<const char*> arguments = {"velta-player", "--headless",  "--data",
                                          data.c_str(),   "--frames",    "10000000",
                                          "--frame-time", "0.0166667", "--log-level", "error"};
    PlayerCommandLine commandLine;
    if (!commandLine.Parse(int(arguments.size()), arguments.data()))
        return 1;
    benchmark::RegisterBenchmark("DisplayLinkTick", BM_DisplayLinkTick);
    benchmark::RegisterBenchmark("RunPlayerLoopFrame", BM_RunPlayerLoopFrame);
    RatioReporter reporter;
    RatioRunOptions runOptions;
    runOptions.repetitions = 9;
    InitCommandLine(int(arguments.size()), arguments.data());
    RegisterScriptApiClasses();
    RegisterGameScripts();
    SetBatchMode(true);
    InitializeRuntimeBasics();
    RegisterManagedModules();
    ShellConfigureInputFeatures();
    bool ran = false;
    bool sceneLoaded = false;
    {
        QuitSignals quitSignals;
        PlayerSession session(commandLine, arguments[0]);
        VeltaAppController controller(session);
        s_Controller = &controller;
        PlatformTestInput::SetTickScript(
            [&](long)
            {
                if (ran)
                    return;
                ran = RunBenchmarksWithRatios(argc, argv, reporter, runOptions);
                sceneLoaded = SceneLoaded();
                Application::Shared()->Terminate(0);
            });
        ApplicationOptions options;
        options.simulatedFrameTime = commandLine.FrameTime();
        session.Finish(Application::Main(options, controller));
        s_Controller = nullptr;
        PlatformTestInput::Reset();
    }
    const LogEntryCounts logged = GetLogEntryCounts();
    CleanupRuntimeBasics();
    if (!ran)
        return 1;
    reporter.CheckResult("every tick ran one frame of the player loop", !s_TickWrong);
    reporter.CheckResult("the sample scene stayed loaded", sceneLoaded);
    reporter.CheckResult("nothing was logged as an error", logged.errors == 0);
    reporter.CheckAtMost("ratio_vs_player_loop_frame (display-link tick / RunPlayerLoopFrame)",
                         reporter.Ratio("DisplayLinkTick", "RunPlayerLoopFrame"), 1.1);
    return reporter.ExitCode();
}
