#include "Classes/PlayerSession.h"

#include "Platform/iOS/BundleInfo.h"

#include "Classes/PlayerCommandLine.h"
#include "Classes/PlayerFrameRun.h"
#include "Classes/QuitSignals.h"
#include "Classes/ShellPlatform.h"
#include "Platform/iOS/UserDefaults.h"
#include "Runtime/Core/Log/ConsolePrint.h"
#include "Runtime/Core/Log/LogEntryCounts.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Core/Utilities/InitCleanupTable.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"
#include "Platform/GL/RenderingApiChoice.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Scenes/VeltaScene.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/CameraRenderManager.h"
#include "Runtime/Camera/RenderLoops/SkyboxDrawing.h"
#include "Runtime/Objects/ScreenCapture.h"
#include "Platform/SoundKit/SoundKitTypes.h"
#include "Runtime/Player/GlesDeviceGlue.h"
#include "Runtime/Player/NativePlugins.h"
#include "Runtime/Player/PlatformEntryPoints.h"
#include "Runtime/Player/PlatformServices.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Storage/FileSystem/AssetCatalogFileSystemHandler.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "Runtime/Storage/Files/PathNameUtility.h"
#include "Runtime/Storage/PersistentManager.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
constexpr const char* kGlobalManagersFile = "globalgamemanagers";
constexpr const char* kGlobalManagersAssetsFile = "globalgamemanagers.assets";
constexpr const char* kFirstLevelFile = "level0";
constexpr const char* kFirstSharedAssetsFile = "sharedassets0.assets";
constexpr int kExitContentFailed = 1;
// The shell's convention for a process ended by a signal.
constexpr int kExitSignalBase = 128;

int s_HighestPrintedLevel = 5;

int FilterConsoleLevel(int level, const char* format, va_list arguments)
{
    if (level > s_HighestPrintedLevel)
        return 0;
    return ShellSystemLogBridgeInstalled() ? ShellLogToSystemLog(level, format, arguments) : 1;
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

double MonotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

bool IsRegularFile(const std::string& path)
{
    return RegularFileExists(basic_string(path.c_str()));
}

void PrintStartedLine()
{
    AllocatorRegistry& registry = AllocatorRegistryInstance();
    std::printf("Started: memory manager (%d allocators%s), log, start-up table (%d init "
                "functions), object model (%u classes)\n",
                registry.RegisteredAllocatorCount(),
                registry.IsDebugAllocatorInForce() ? ", debug allocator" : "",
                GetInitCleanupTable().GetCount(), GetTypeRegistry()->RuntimeTypeCount());
}

void PrintSummary(long frames)
{
    const TimeManager* time = GetTimeManagerInstance();
    const InstanceIdMap* objects = GetInstanceIdMap();
    const LogEntryCounts counts = GetLogEntryCounts();
    std::printf("Ran %ld frames: %.3f s of game time, %ld fixed steps of %.3f s, %zu objects "
                "loaded, %lld errors, %lld warnings\n",
                frames, time != nullptr ? time->FrameTime().m_CurTime : 0.0,
                PlayerLoopFixedStepCount(), time != nullptr ? time->GetFixedDeltaTime() : 0.0f,
                objects != nullptr ? objects->size() : std::size_t(0),
                static_cast<long long>(counts.errors), static_cast<long long>(counts.warnings));
}

// Why a file of the data folder could not be loaded: the persistent manager's reason when its
// header or version was refused, else the one given.
std::string FileFailureReason(const std::string& path, const char* fileName, const char* otherwise)
{
    if (!IsRegularFile(path))
        return "The file is missing.";
    const std::string reason = GetPersistentManager().LoadErrorMessage(fileName);
    return reason.empty() ? otherwise : reason;
}

// One line naming the file that stopped the player and what was wrong with it.
void ReportFileFailure(const std::string& dataFolder, const char* fileName, const char* otherwise)
{
    const std::string path = dataFolder + "/" + fileName;
    std::printf("%s File: \"%s\"\n", FileFailureReason(path, fileName, otherwise).c_str(),
                path.c_str());
}

// A file of the data folder that exists and whose header was refused; empty otherwise.
std::string RefusedFileReason(const std::string& dataFolder, const char* fileName)
{
    if (!IsRegularFile(dataFolder + "/" + fileName))
        return std::string();
    return GetPersistentManager().LoadErrorMessage(fileName);
}

bool LevelFileListsObjects(const char* fileName)
{
    std::vector<std::int64_t> localIdentifiers;
    GetPersistentManager().CollectObjectIdsInFile(fileName, localIdentifiers);
    return !localIdentifiers.empty();
}

// Fatal errors (a corrupted data file, out of memory) mean the content cannot be trusted.
bool FatalErrorsLogged(const char* when)
{
    const std::int64_t fatal = GetLogEntryCounts().fatalErrors;
    if (fatal == 0)
        return false;
    std::printf("%lld fatal errors were logged %s (the messages above name the files), "
                "quitting player!\n",
                static_cast<long long>(fatal), when);
    return true;
}

int QuitFirstScene(const basic_string& scenePath, const std::string& levelFile,
                   const std::string& reason)
{
    std::printf("The first scene '%s' did not load from %s: %s Quitting player!\n",
                scenePath.c_str(), levelFile.c_str(), reason.c_str());
    return kExitContentFailed;
}

// The first scene of the build settings, loaded before the first frame; 0 when it loaded.
int StartFirstScene(const std::string& dataFolder)
{
    const BuildSettings* buildSettings = GetBuildSettingsInstance();
    const basic_string scenePath =
        buildSettings != nullptr ? buildSettings->GetScenePathAt(0) : basic_string();
    if (scenePath.empty())
    {
        std::printf("The build settings in %s/%s list no scene, quitting player!\n",
                    dataFolder.c_str(), kGlobalManagersFile);
        return kExitContentFailed;
    }
    const std::string levelFile = dataFolder + "/" + kFirstLevelFile;
    if (!IsRegularFile(levelFile))
    {
        std::printf("No first scene file was found at %s, quitting player!\n", levelFile.c_str());
        return kExitContentFailed;
    }
    AfterGraphicsStarted();

    // A level file that cannot be read still leaves an empty scene behind.
    const std::string levelError = RefusedFileReason(dataFolder, kFirstLevelFile);
    if (!levelError.empty())
        return QuitFirstScene(scenePath, levelFile, levelError);
    const std::string sharedAssetsError = RefusedFileReason(dataFolder, kFirstSharedAssetsFile);
    if (!sharedAssetsError.empty())
        return QuitFirstScene(scenePath, levelFile,
                              sharedAssetsError + " File: \"" + dataFolder + "/" +
                                  kFirstSharedAssetsFile + "\".");
    RuntimeSceneManager* scenes = GetRuntimeSceneManager();
    const VeltaScene* active = scenes != nullptr ? scenes->GetActiveScene() : nullptr;
    if (active == nullptr || !active->IsLoaded())
        return QuitFirstScene(scenePath, levelFile, "The scene was not integrated.");
    if (active->RootCount() == 0 && LevelFileListsObjects(kFirstLevelFile))
        return QuitFirstScene(scenePath, levelFile, "None of its objects loaded.");
    // Objects of a corrupted file may have loaded, but the scene is not the one stored.
    if (FatalErrorsLogged("while the first scene loaded"))
        return kExitContentFailed;
    std::printf("Loaded scene '%s' (build index %d): %zu root objects\n", active->GetPath().c_str(),
                active->GetBuildIndex(), active->RootCount());
    return 0;
}

int FailStartup(const char* text)
{
    std::printf("   %s\n", text);
    return kExitContentFailed;
}

void PrintGraphicsDevice()
{
    if (const GfxDevice* device = GetGfxDevicePointer())
        std::printf("Graphics device: renderer %d, threading mode %d\n",
                    static_cast<int>(device->GetRenderer()),
                    static_cast<int>(GetGfxThreadingMode()));
}

// Build settings of an engine too old to read them end the process while the global managers
// load ("Incompatible build settings.", exit code 1); this line then names the file.
char s_GlobalManagersLoading[PATH_MAX] = {};

void NameGlobalManagersAtExit()
{
    if (s_GlobalManagersLoading[0] != '\0')
        std::printf("The global game managers could not be loaded from it. File: \"%s\"\n"
                    "   engine intialization failed\n",
                    s_GlobalManagersLoading);
}

bool InitEngineNamingTheFileOnExit(const std::string& dataFolder, const std::string& bundleFolder)
{
    static const bool registered = std::atexit(&NameGlobalManagersAtExit) == 0;
    (void)registered;
    std::snprintf(s_GlobalManagersLoading, sizeof(s_GlobalManagersLoading), "%s/%s",
                  dataFolder.c_str(), kGlobalManagersFile);
    const bool started = InitEngineWithoutGraphics(dataFolder.c_str(), bundleFolder.c_str());
    s_GlobalManagersLoading[0] = '\0';
    return started;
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

// The cameras of the loaded scenes render through this manager from the graphics start on.
CameraRenderManager& PlayerRenderManager()
{
    static CameraRenderManager manager;
    return manager;
}

bool PlayerSessionEndedBySignal(int exitCode)
{
    return exitCode > kExitSignalBase;
}

PlayerSession::PlayerSession(const PlayerCommandLine& commandLine, const char* executablePath)
    : m_CommandLine(commandLine),
      m_DataFolder(commandLine.DataFolder().empty() ? DefaultDataFolder(executablePath)
                                                    : commandLine.DataFolder())
{
    ResetLogEntryCounts();
    s_HighestPrintedLevel = commandLine.LogLevel();
    SetConsolePrintOverride(&FilterConsoleLevel);
    std::printf("Velta %s\n", GetEngineVersionText());
}

PlayerSession::~PlayerSession()
{
    SetConsolePrintOverride(nullptr);
}

bool PlayerSession::IsHeadless() const
{
    return m_CommandLine.IsHeadless();
}

// The audio manager starts its kit on this output when the global managers load: the WAV
// file of --audio-wav, mixed one block per frame; else the device, or nothing when headless.
void PlayerSession::RequestAudioOutput() const
{
    const std::string& wav = m_CommandLine.AudioWavFile();
    if (!wav.empty())
        SetAudioOutputRequest(Velta::SoundKit::kOutputWavWriterNRT, wav.c_str());
    else
        SetAudioOutputRequest(m_CommandLine.IsHeadless() ? Velta::SoundKit::kOutputNoSound
                                                         : Velta::SoundKit::kOutputAutoDetect,
                              nullptr);
}

int PlayerSession::Launch()
{
    const std::string dataFolder = ReadableFolder(m_DataFolder);
    if (dataFolder.empty())
    {
        std::printf("Data folder '%s' is missing or cannot be read, quitting player!\n",
                    m_DataFolder.c_str());
        return kExitContentFailed;
    }
    m_DataFolder = dataFolder;
    SetInstallationFolder(dataFolder.c_str());
    BundleInfo::Main().LoadFromFolder(dataFolder);
    RequestAudioOutput();
    if (!InitEngineNamingTheFileOnExit(dataFolder, ParentFolder(dataFolder)))
    {
        if (IsRegularFile(dataFolder + "/" + kGlobalManagersFile))
            ReportFileFailure(dataFolder, kGlobalManagersFile,
                              "The global game managers could not be loaded from it.");
        return FailStartup("engine intialization failed");
    }
    PrintStartedLine();
    // Native plug-ins register before graphics start.
    NativePlugins::LoadFromFolder((dataFolder + "/Plugins").c_str());
    return 0;
}

int PlayerSession::StartGraphics()
{
    SetRenderManager(&PlayerRenderManager());
    SetSkyboxDrawFunction(&DrawCameraSkybox);
    SetShellRenderingApi(m_CommandLine.RenderingApi());
    InstallGlesDeviceGlue();
    const GraphicsStartResult started =
        InitEngineGraphicsEntry(m_CommandLine.IsHeadless() || IsBatchMode());
    if (started == GraphicsStartResult::kDeviceFailed)
        return FailStartup("gfx device intialization failed");
    PrintGraphicsDevice();
    if (started == GraphicsStartResult::kGraphicsFailed)
    {
        ReportFileFailure(m_DataFolder, kGlobalManagersAssetsFile,
                          "The global game managers' assets could not be loaded from it.");
        return FailStartup("gfx intialization failed");
    }
    if (FatalErrorsLogged("while the global game managers loaded"))
        return kExitContentFailed;
    return 0;
}

int PlayerSession::LoadFirstScene()
{
    UsePlayerFrameClock(m_CommandLine);
    if (const int failed = StartFirstScene(m_DataFolder))
        return failed;
    m_RanFrames = true;
    m_FramesStartedAt = MonotonicSeconds();
    return 0;
}

bool PlayerSession::StartsFrame() const
{
    const long count = m_CommandLine.FrameCount();
    if (count != PlayerCommandLine::kNoFrameLimit && m_Frames >= count)
        return false;
    const double limit = m_CommandLine.TimeLimit();
    if (limit <= 0.0)
        return true;
    const double elapsed = m_CommandLine.FrameTime() > 0.0
                               ? double(m_Frames) * m_CommandLine.FrameTime()
                               : MonotonicSeconds() - m_FramesStartedAt;
    return elapsed < limit;
}

void PlayerSession::BeginFrame()
{
    ++m_Frames;
    AdvancePlayerFrameClock();
    RequestFrameCapture();
}

// The screenshot writer takes the request when the frame is presented.
void PlayerSession::RequestFrameCapture()
{
    const std::string& folder = m_CommandLine.CaptureFolder();
    if (folder.empty() || (m_Frames - 1) % m_CommandLine.CaptureInterval() != 0)
        return;
    // Metal's display surfaces present headless too, into off-screen images.
    if (m_CommandLine.IsHeadless() && m_CommandLine.RenderingApi() != apiMetal)
    {
        if (m_Frames == 1)
            std::printf("Capture folder '%s': a headless run presents no frames; none are "
                        "written\n",
                        folder.c_str());
        return;
    }
    if (!m_CaptureFolderMade)
    {
        m_CaptureFolderMade = true;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
            std::printf("Capture folder '%s' cannot be made; no frames are written\n",
                        folder.c_str());
    }
    char name[32];
    std::snprintf(name, sizeof(name), "/frame_%05ld.png", m_Frames);
    RequestScreenCapture(folder + name);
}

void PlayerSession::ReportRun()
{
    if (m_Reported || !m_RanFrames)
        return;
    m_Reported = true;
    PrintSummary(m_Frames);
    if (m_CommandLine.WantsMemoryOverview())
        AllocatorRegistryInstance().PrintMemoryOverview();
}

int PlayerSession::Finish(int applicationExitCode)
{
    if (!m_RanFrames && m_CommandLine.WantsMemoryOverview() && !m_Reported)
    {
        m_Reported = true;
        AllocatorRegistryInstance().PrintMemoryOverview();
    }
    if (!IsEngineShutDown())
        ShutdownEngineEntry();
    WaitForScreenShotWriter();
    if (GetRenderManagerPointer() == &PlayerRenderManager())
        SetRenderManager(nullptr);
    NativePlugins::Clear();
    // The preferences were written at cleanup; the store itself goes with the shell.
    UserDefaults::ResetStandard();
    TimeManager::SetRealTimeFunction(nullptr);
    int exitCode = m_QuitSignal != 0 ? kExitSignalBase + m_QuitSignal : applicationExitCode;
    const std::int64_t fatal = GetLogEntryCounts().fatalErrors;
    if (exitCode == 0 && fatal != 0)
    {
        std::printf("%lld fatal errors were logged while the player ran (the messages above "
                    "name the files)\n",
                    static_cast<long long>(fatal));
        exitCode = kExitContentFailed;
    }
    std::fflush(stdout);
    return exitCode;
}
