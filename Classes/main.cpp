// Process entry of the player: starts the engine runtime, reports what it started and shuts
// it down again in reverse order.
#include "Classes/PlayerCommandLine.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Core/Utilities/InitCleanupTable.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Web/LaunchArguments.h"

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
    InitializeRuntimeBasics();
    InitializeEngine();

    AllocatorRegistry& registry = AllocatorRegistryInstance();
    std::printf("Velta %s\n", GetEngineVersionText());
    std::printf("Started: memory manager (%d allocators%s), log, start-up table (%d init "
                "functions), object model (%u classes)\n",
                registry.RegisteredAllocatorCount(),
                registry.IsDebugAllocatorInForce() ? ", debug allocator" : "",
                GetInitCleanupTable().GetCount(), GetTypeRegistry()->RuntimeTypeCount());

    for (long frame = 0; frame < commandLine.FrameCount(); ++frame)
        PlayerLoop();
    if (commandLine.FrameCount() > 0)
        std::printf("Ran %ld frames\n", commandLine.FrameCount());

    if (commandLine.WantsMemoryOverview())
        registry.PrintMemoryOverview();

    CleanupEngine();
    CleanupRuntimeBasics();
    std::printf("Shut down cleanly\n");
    return 0;
}
