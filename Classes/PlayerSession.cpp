#include "Classes/PlayerSession.h"

#include "Classes/PlayerCommandLine.h"
#include "Platform/iOS/UserDefaults.h"
#include "Runtime/Core/Log/ConsolePrint.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/InitCleanupTable.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Scenes/VeltaScene.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/RunPlayerLoopFrame.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Storage/FileSystem/AssetCatalogFileSystemHandler.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "Runtime/Storage/Files/PathNameUtility.h"
#include "Runtime/Storage/PersistentManager.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace
{
// The engine clock of a run with a fixed frame time: it advances by one frame time per frame.
double s_SimulatedClock = 0.0;

double SimulatedClock()
{
    return s_SimulatedClock;
}

int s_HighestPrintedLevel = 5;

int FilterConsoleLevel(int level, const char*, va_list)
{
    return level <= s_HighestPrintedLevel ? 1 : 0;
}

std::string ParentFolder(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

std::string ExecutableFolder(const char* executablePath)
{
    char resolved[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", resolved, sizeof(resolved) - 1);
    if (length > 0)
        return ParentFolder(std::string(resolved, static_cast<std::size_t>(length)));
    return ParentFolder(executablePath != nullptr ? executablePath : "");
}

// The "res:" handler of the asset catalog, registered for the whole run.
class AssetCatalogRegistration
{
public:
    AssetCatalogRegistration() : m_Handler("res:") { FileSystemInstance()->AddHandler(&m_Handler); }
    ~AssetCatalogRegistration()
    {
        if (FileSystemRegistry* fileSystem = FileSystemInstance())
            fileSystem->RemoveHandler(&m_Handler);
    }
    AssetCatalogRegistration(const AssetCatalogRegistration&) = delete;
    AssetCatalogRegistration& operator=(const AssetCatalogRegistration&) = delete;

private:
    AssetCatalogFileSystemHandler m_Handler;
};

void PrintStartedLine()
{
    AllocatorRegistry& registry = AllocatorRegistryInstance();
    std::printf("Started: memory manager (%d allocators%s), log, start-up table (%d init "
                "functions), object model (%u classes)\n",
                registry.RegisteredAllocatorCount(),
                registry.IsDebugAllocatorInForce() ? ", debug allocator" : "",
                GetInitCleanupTable().GetCount(), GetTypeRegistry()->RuntimeTypeCount());
}

// Whether another frame starts: the frame count and the time limit each end the run when
// given; a time limit alone runs frames until it passes.
bool StartsAnotherFrame(const PlayerCommandLine& commandLine, long frame,
                        std::chrono::steady_clock::time_point start)
{
    const double limit = commandLine.TimeLimit();
    if (limit > 0.0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= limit)
        return false;
    if (limit > 0.0 && commandLine.FrameCount() == 0)
        return true;
    return frame < commandLine.FrameCount();
}

// Runs the frames; the count run, fewer than asked when a quit request ended them early.
long RunFrames(const PlayerCommandLine& commandLine)
{
    const auto start = std::chrono::steady_clock::now();
    long frame = 0;
    for (; StartsAnotherFrame(commandLine, frame, start); ++frame)
    {
        if (commandLine.FrameTime() > 0.0)
            s_SimulatedClock += commandLine.FrameTime();
        if (RunPlayerLoopFrame(commandLine.IsHeadless()))
            return frame + 1;
    }
    return frame;
}

void PrintSummary(long frames)
{
    const TimeManager* time = GetTimeManagerInstance();
    const InstanceIdMap* objects = GetInstanceIdMap();
    std::printf("Ran %ld frames: %.3f s of game time, %ld fixed steps of %.3f s, %zu objects "
                "loaded\n",
                frames, time != nullptr ? time->FrameTime().m_CurTime : 0.0,
                PlayerLoopFixedStepCount(), time != nullptr ? time->GetFixedDeltaTime() : 0.0f,
                objects != nullptr ? objects->size() : std::size_t(0));
}

// One line per scene the player has integrated.
void PrintLoadedScene()
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManager();
    const VeltaScene* scene = scenes != nullptr ? scenes->GetActiveOrLoadingScene() : nullptr;
    if (scene != nullptr)
        std::printf("Loaded scene '%s' (build index %d): %zu root objects\n",
                    scene->GetPath().c_str(), scene->GetBuildIndex(), scene->RootCount());
}

class LoadedSceneReport
{
public:
    LoadedSceneReport() { GetGlobalCallbacks().sceneLoadedIntoPlayer.Register(&PrintLoadedScene); }
    ~LoadedSceneReport()
    {
        GetGlobalCallbacks().sceneLoadedIntoPlayer.Unregister(&PrintLoadedScene);
    }
    LoadedSceneReport(const LoadedSceneReport&) = delete;
    LoadedSceneReport& operator=(const LoadedSceneReport&) = delete;
};

// The first scene of the build settings, loaded before the first frame.
bool StartFirstScene(const std::string& dataFolder)
{
    const BuildSettings* buildSettings = GetBuildSettingsInstance();
    const basic_string scenePath =
        buildSettings != nullptr ? buildSettings->GetScenePathAt(0) : basic_string();
    if (scenePath.empty())
    {
        std::printf("The build settings in %s/globalgamemanagers list no scene, quitting player!\n",
                    dataFolder.c_str());
        return false;
    }
    const std::string levelFile = dataFolder + "/level0";
    if (!RegularFileExists(basic_string(levelFile.c_str())))
    {
        std::printf("No first scene file was found at %s, quitting player!\n", levelFile.c_str());
        return false;
    }
    BeginFirstSceneLoad(false);
    RuntimeSceneManager* scenes = GetRuntimeSceneManager();
    const VeltaScene* active = scenes != nullptr ? scenes->GetActiveScene() : nullptr;
    // A level file that cannot be read still leaves an empty scene behind.
    const std::string readError = GetPersistentManager().LoadErrorMessage("level0");
    if (active == nullptr || !active->IsLoaded() || !readError.empty())
    {
        std::printf("The first scene '%s' did not load from %s, quitting player!\n",
                    scenePath.c_str(), levelFile.c_str());
        return false;
    }
    return true;
}

int FailStartup(const char* text)
{
    std::printf("   %s\n", text);
    return 1;
}

// The folder as an absolute path (the engine makes it the current directory), empty when it
// is missing or cannot be read.
std::string ReadableFolder(const std::string& folder)
{
    char resolved[PATH_MAX] = {};
    if (realpath(folder.c_str(), resolved) == nullptr || access(resolved, R_OK | X_OK) != 0 ||
        !FolderExists(basic_string(resolved)))
        return std::string();
    return resolved;
}

int StartAndRun(const PlayerCommandLine& commandLine, const std::string& givenDataFolder)
{
    const std::string dataFolder = ReadableFolder(givenDataFolder);
    if (dataFolder.empty())
    {
        std::printf("Data folder '%s' is missing or cannot be read, quitting player!\n",
                    givenDataFolder.c_str());
        return 1;
    }
    AssetCatalogRegistration assetCatalog;
    const std::string bundleFolder = ParentFolder(dataFolder);
    if (!PlayerInitEngineNoGraphics(dataFolder.c_str(), bundleFolder.c_str()))
        return FailStartup("engine intialization failed");
    PrintStartedLine();
    if (!PlayerInitEngineGraphics())
        return FailStartup("gfx intialization failed");
    if (commandLine.FrameTime() > 0.0)
    {
        TimeManager::SetRealTimeFunction(&SimulatedClock);
        if (TimeManager* time = GetTimeManagerInstance())
            time->ResetTime(true);
    }
    LoadedSceneReport sceneReport;
    if (!StartFirstScene(dataFolder))
        return 1;
    PrintSummary(RunFrames(commandLine));
    return 0;
}
} // namespace

const char* DefaultDataFolder(const char* executablePath)
{
    static std::string folder;
    for (std::string candidate = ExecutableFolder(executablePath); !candidate.empty();
         candidate = ParentFolder(candidate))
    {
        const std::string data = candidate + "/data";
        if (RegularFileExists(basic_string((data + "/globalgamemanagers").c_str())))
            return (folder = data).c_str();
    }
    return "data";
}

int RunPlayerSession(const PlayerCommandLine& commandLine, const char* executablePath)
{
    s_HighestPrintedLevel = commandLine.LogLevel();
    SetConsolePrintOverride(&FilterConsoleLevel);
    std::printf("Velta %s\n", GetEngineVersionText());

    const std::string dataFolder = commandLine.DataFolder().empty()
                                       ? DefaultDataFolder(executablePath)
                                       : commandLine.DataFolder();
    const int exitCode = StartAndRun(commandLine, dataFolder);
    if (commandLine.WantsMemoryOverview())
        AllocatorRegistryInstance().PrintMemoryOverview();
    PlayerCleanup(true);
    // The preferences were written at cleanup; the store itself goes with the shell.
    UserDefaults::ResetStandard();
    TimeManager::SetRealTimeFunction(nullptr);
    SetConsolePrintOverride(nullptr);
    return exitCode;
}
