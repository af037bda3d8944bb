// Process entry of the player: reads the command line, starts the runtime, runs the player on
// its data folder and shuts the runtime down again.
#include "Classes/PlayerCommandLine.h"
#include "Classes/PlayerSession.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"
#include "ScriptApi/ScriptApiRegistration.h"

#include <cstdio>

int main(int argc, char** argv)
{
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

    InitCommandLine(argc, argv);
    // The engine's script classes are in their assembly before the runtime opens it.
    RegisterScriptApiClasses();
    if (commandLine.IsHeadless())
        SetBatchMode(true);
    InitializeRuntimeBasics();
    const int exitCode = RunPlayerSession(commandLine, argv[0]);
    CleanupRuntimeBasics();
    if (exitCode == 0 || PlayerSessionEndedBySignal(exitCode))
        std::printf("Shut down cleanly\n");
    return exitCode;
}
