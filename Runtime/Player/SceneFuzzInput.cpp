#include "Runtime/Player/SceneFuzzInput.h"

#include "Platform/iOS/UserDefaults.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Scenes/VeltaScene.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/RunPlayerLoopFrame.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Storage/PersistentManager.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{
constexpr const char* kSampleFiles[] = {"globalgamemanagers", "globalgamemanagers.assets",
                                        "sharedassets0.assets"};
constexpr double kFrameTime = 1.0 / 60.0;

double s_SimulatedClock = 0.0;

double SimulatedClock()
{
    return s_SimulatedClock;
}

bool WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

bool FirstSceneLoaded()
{
    BeginFirstSceneLoad(false);
    const RuntimeSceneManager* scenes = GetRuntimeSceneManager();
    const VeltaScene* active = scenes != nullptr ? scenes->GetActiveScene() : nullptr;
    return active != nullptr && active->IsLoaded() &&
           GetPersistentManager().LoadErrorMessage("level0").empty();
}

// Starts the engine on the folder, loads its first scene and runs the frames.
SceneFuzzResult StartAndRun(const std::string& folder, int frames)
{
    const std::string bundleFolder = std::filesystem::path(folder).parent_path().string();
    if (!PlayerInitEngineNoGraphics(folder.c_str(), bundleFolder.c_str()) ||
        !PlayerInitEngineGraphics())
        return kSceneFuzzStartupFailed;
    s_SimulatedClock = 0.0;
    TimeManager::SetRealTimeFunction(&SimulatedClock);
    if (TimeManager* time = GetTimeManagerInstance())
        time->ResetTime(true);
    const bool loaded = FirstSceneLoaded();
    for (int frame = 0; frame < frames; ++frame)
    {
        s_SimulatedClock += kFrameTime;
        if (RunPlayerLoopFrame(true))
            break;
    }
    return loaded ? kSceneFuzzSceneRan : kSceneFuzzSceneRefused;
}
} // namespace

SceneFuzzRunner::SceneFuzzRunner(const std::string& sampleDataFolder)
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velta-scene-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    for (const char* name : kSampleFiles)
    {
        std::error_code error;
        std::filesystem::copy_file(std::filesystem::path(sampleDataFolder) / name,
                                   std::filesystem::path(pattern) / name, error);
        if (error)
        {
            std::filesystem::remove_all(pattern, error);
            return;
        }
    }
    m_Folder = pattern;
}

SceneFuzzRunner::~SceneFuzzRunner()
{
    if (m_Folder.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(m_Folder, error);
}

SceneFuzzResult SceneFuzzRunner::Run(const std::uint8_t* data, std::size_t size, int frames)
{
    if (m_Folder.empty() || !WriteWholeFile(m_Folder + "/level0", data, size))
        return kSceneFuzzStartupFailed;
    const SceneFuzzResult result = StartAndRun(m_Folder, frames);
    // The player's shutdown: the preferences were written at cleanup; the store goes too.
    PlayerCleanup(true);
    UserDefaults::ResetStandard();
    TimeManager::SetRealTimeFunction(nullptr);
    return result;
}
