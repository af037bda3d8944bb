#pragma once

#include "Runtime/Core/Log/LogEntryHook.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class GameObject;
class QuenixBehaviour;
class QuenixManager;
class DelayedCallManager;

// One entry as the log's entry hook saw it.
struct BehaviourLogEntry
{
    std::string text;
    std::uint32_t modeFlags;
    int instanceId;
    std::string file;
};

// What test scripts received, in order ("Awake", "Update" ...).
std::vector<std::string>& ReceivedByScripts();

// A running script runtime over a fresh object model with the engine classes, the script
// behaviour classes, the script API in "VeltaEngine.dll" and the test scripts in
// "BehaviourTests.dll", a scripting manager that opened both and a delayed-call manager in their
// slots. Log entries reaching the entry hook are recorded, and test scripts append what they
// receive to Received().
class BehaviourTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // For fixtures that need the classes of other modules too.
    virtual void RegisterMoreClasses() {}

    static const ScriptingClass* TestClass(const char* name);
    GameObject* MakeGameObject(const char* name, bool active = true);
    // A behaviour of the test class on the game object, bound and (when the object is active)
    // added to its managers.
    QuenixBehaviour* AddBehaviour(GameObject& gameObject, const char* className);

    // Entries whose text contains the fragment.
    std::vector<BehaviourLogEntry> EntriesContaining(const char* fragment) const;
    static std::vector<BehaviourLogEntry>& Logged();
    static std::vector<std::string>& Received() { return ReceivedByScripts(); }
    // Runs one frame's behaviour passes in the engine's order, advancing the frame clock by the
    // step and running the fixed steps of 0.02 s that fall due.
    void RunFrame(float step = 0.02f);
    void SetTimeScaleZero(bool zero) { m_Paused = zero; }

    QuenixManager* m_Manager = nullptr;
    DelayedCallManager* m_DelayedCalls = nullptr;

private:
    static void RecordEntry(const char* text, int, const char* file, int, std::uint32_t modeFlags, int instanceId, int,
                            void*);
    LogEntryHook m_PreviousHook = nullptr;
    std::vector<std::int32_t> m_GameObjects;
    bool m_Paused = false;
};
