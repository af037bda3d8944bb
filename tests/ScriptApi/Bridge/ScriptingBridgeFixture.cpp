#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "ScriptApi/ScriptApiRegistration.h"
#include "ScriptApi/VeltaEngine/Object.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

#include <fstream>
#include <regex>
#include <sstream>

void RegisterBridgeTestClasses(); // ScriptingBridgeTestClasses.cpp

std::vector<LoggedEntry>& ScriptingBridgeTest::Logged()
{
    static std::vector<LoggedEntry> logged;
    return logged;
}

void ScriptingBridgeTest::RecordEntry(const char* text, int, const char* file, int, std::uint32_t modeFlags,
                                      int instanceId, int, void*)
{
    Logged().push_back({text != nullptr ? text : "", modeFlags, instanceId, file != nullptr ? file : ""});
}

std::vector<std::string> ScriptingBridgeTest::SampleAssemblyNames()
{
    std::ifstream source(VELTA_TEST_DATA_DIR "/../../data/sources/globalgamemanagers.json");
    std::stringstream text;
    text << source.rdbuf();
    const std::string json = text.str();
    std::smatch list;
    std::vector<std::string> names;
    if (!std::regex_search(json, list, std::regex("\"m_AssemblyNames\"\\s*:\\s*\\[([^\\]]*)\\]")))
        return names;
    const std::string items = list[1].str();
    const std::regex item("\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(items.begin(), items.end(), item); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1].str());
    return names;
}

void ScriptingBridgeTest::SetUp()
{
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterQuenixManagerClass();
    RegisterShaderClasses();
    RegisterFixtureClasses();
    StartRegisteredClasses();

    RegisterScriptApiClasses();
    RegisterBridgeTestClasses();
    ASSERT_TRUE(ScriptingRuntimeInitialize(0, nullptr));

    m_Manager = static_cast<QuenixManager*>(
        ProduceObject(QuenixManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(m_Manager, nullptr);
    for (const std::string& name : SampleAssemblyNames())
        m_Manager->m_AssemblyNames.push_back(basic_string(name.c_str()));
    SetManagerInSlot(kQuenixManagerSlot, m_Manager);
    m_Manager->ActivateAfterLoad(0);

    Logged().clear();
    m_PreviousHook = GetLogEntryHook();
    SetLogEntryHook(&RecordEntry);
}

void ScriptingBridgeTest::TearDown()
{
    SetLogEntryHook(m_PreviousHook);
    SetManagerInSlot(kQuenixManagerSlot, nullptr);
    if (m_Manager != nullptr)
        DeleteObjectAndFree(m_Manager);
    m_Manager = nullptr;
    ScriptingRuntimeShutdown();
    // Handlers are kept by class index, which the next suite's classes may number otherwise.
    GetMessageHandlerRegistry().Clear();
    GetTypeRegistry()->CleanupAllClasses();
    CleanupObjectModel();
}

GameObject* ScriptingBridgeTest::MakeGameObject(const char* name)
{
    return CreateGameObjectNamed(name);
}

std::vector<LoggedEntry> ScriptingBridgeTest::ExceptionEntries() const
{
    std::vector<LoggedEntry> entries;
    for (const LoggedEntry& entry : Logged())
        if ((entry.modeFlags & kLogFlagException) != 0)
            entries.push_back(entry);
    return entries;
}
