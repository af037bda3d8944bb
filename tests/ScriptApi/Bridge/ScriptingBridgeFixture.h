#pragma once

#include "Runtime/Core/Log/LogEntryHook.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class GameObject;

// One exception entry as the log's entry hook saw it.
struct LoggedEntry
{
    std::string text;
    std::uint32_t modeFlags;
    int instanceId;
    std::string file;
};

// A running script runtime over a fresh object model with the engine classes, the script API
// in "VeltaEngine.dll", the bridge's test classes in "Game.dll" and a scripting manager in its
// slot that opened the assemblies named in the sample content. Entries reaching the log's entry
// hook are recorded.
class ScriptingBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Engine classes a suite needs beyond the object model's, registered before the start.
    virtual void RegisterFixtureClasses() {}

    GameObject* MakeGameObject(const char* name);
    // The sample content's assembly names, read from its source.
    static std::vector<std::string> SampleAssemblyNames();
    std::vector<LoggedEntry> ExceptionEntries() const;

    QuenixManager* m_Manager = nullptr;
    static std::vector<LoggedEntry>& Logged();

private:
    static void RecordEntry(const char* text, int, const char* file, int, std::uint32_t modeFlags, int instanceId,
                            int, void*);
    LogEntryHook m_PreviousHook = nullptr;
};
