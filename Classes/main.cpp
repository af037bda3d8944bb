// Process entry of the player: records the start, sets up the shell's process services, starts
// the runtime with the command line and runs the application with its delegate, which starts
// the engine, drives its frames and shuts it down.
#include "Classes/PlayerCommandLine.h"
#include "Classes/PlayerSession.h"
#include "Classes/QuitSignals.h"
#include "Classes/ShellPlatform.h"
#include "Classes/VeltaAppController.h"
#include "Platform/GL/RenderingApiChoice.h"
#include "Platform/iOS/Application.h"
#include "Platform/iOS/DeviceIdentityKit.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"
#include "Runtime/Player/EngineStartup.h"
#include "Game/GameScriptRegistration.h"
#include "ScriptApi/ScriptApiRegistration.h"

#include <csignal>
#include <cstdio>
#include <syslog.h>

namespace
{
const int kRegisteredModulesMarker = 0;

ApplicationOptions OptionsFor(const PlayerCommandLine& commandLine)
{
    ApplicationOptions options;
    options.headless = commandLine.IsHeadless();
    options.simulatedFrameTime = commandLine.FrameTime();
    const DeviceIdentity& device = GetDeviceIdentity();
    options.screenWidth = int(device.screenWidthPoints);
    options.screenHeight = int(device.screenHeightPoints);
    options.screenScale = device.screenScale;
    options.vulkanWindow = commandLine.RenderingApi() == apiMetal;
    return options;
}
} // namespace

int main(int argc, char** argv)
{
    RecordStartupTime();
    PlayerCommandLine commandLine;
    if (!commandLine.Parse(argc, argv))
    {
        std::fprintf(stderr, "%s\n%s", commandLine.Error().c_str(), PlayerCommandLine::Usage());
        return 2;
    }
    if (commandLine.WantsHelp())
    {
        std::fputs(PlayerCommandLine::Usage(), stdout);
        return 0;
    }

    ShellInitPlatform();
    InitCommandLine(argc, argv);
    // The engine's script classes are in their assembly before the runtime opens it.
    RegisterScriptApiClasses();
    RegisterGameScripts();
    if (commandLine.IsHeadless())
        SetBatchMode(true);
    InitializeRuntimeBasics();
    RegisterManagedModules();
    syslog(LOG_INFO, "-> registered quenix modules %p\n", static_cast<const void*>(&kRegisteredModulesMarker));
    ShellConfigureInputFeatures();
    std::signal(SIGPIPE, SIG_IGN);

    int exitCode = 0;
    {
        QuitSignals quitSignals;
        PlayerSession session(commandLine, argv[0]);
        VeltaAppController controller(session);
        exitCode = session.Finish(Application::Main(OptionsFor(commandLine), controller));
    }
    CleanupRuntimeBasics();
    if (exitCode == 0 || PlayerSessionEndedBySignal(exitCode))
        std::printf("Shut down cleanly\n");
    return exitCode;
}
