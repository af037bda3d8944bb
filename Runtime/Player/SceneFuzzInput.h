#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What became of one scene input.
enum SceneFuzzResult
{
    kSceneFuzzSceneRan = 0,
    // The engine started but the scene file was refused or gave no loaded scene.
    kSceneFuzzSceneRefused = 1,
    // The sample's global managers did not load: the working folder is broken.
    kSceneFuzzStartupFailed = 2,
};

// The road that the scene fuzz target and its corpus replay share. The bytes become the first
// scene ("level0") of a working copy of a sample data folder, and the engine runs it as the
// player runs its content: start-up without and then with graphics, the scene loaded through
// the persistent manager, awakened and activated, a few frames of the player loop at a
// simulated frame time, and the shutdown. The runtime basics must be up. Main thread.
class SceneFuzzRunner
{
public:
    // Copies the sample's global managers and shared assets into a fresh temporary folder.
    explicit SceneFuzzRunner(const std::string& sampleDataFolder);
    ~SceneFuzzRunner();
    SceneFuzzRunner(const SceneFuzzRunner&) = delete;
    SceneFuzzRunner& operator=(const SceneFuzzRunner&) = delete;

    // False when the working folder could not be made.
    bool IsReady() const { return !m_Folder.empty(); }
    SceneFuzzResult Run(const std::uint8_t* data, std::size_t size, int frames = 5);

private:
    std::string m_Folder;
};
