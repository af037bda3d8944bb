#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

#include "Game/GameScriptRegistration.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DelayedCallManagerClocks.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Player/QuenixScriptMessageDispatcher.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/QuenixClassRegistration.h"
#include "Runtime/Quenix/ScriptCacheRegistry.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "ScriptApi/ScriptApiRegistration.h"
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

void RegisterBehaviourTestScripts(); // BehaviourTestScripts.cpp

std::vector<BehaviourLogEntry>& BehaviourTest::Logged()
{
    static std::vector<BehaviourLogEntry> logged;
    return logged;
}

std::vector<std::string>& ReceivedByScripts()
{
    static std::vector<std::string> received;
    return received;
}

namespace
{
class TestClocks final : public DelayedCallManagerClocks
{
public:
    double FixedStepClock() const override { return fixedStep; }
    double FrameClock() const override { return frame; }
    double CurrentClock() const override { return inFixedStep ? fixedStep : frame; }
    std::int32_t FrameCount() const override { return frameCount; }

    double fixedStep = 0;
    double frame = 0;
    bool inFixedStep = false;
    std::int32_t frameCount = 0;
};

TestClocks s_Clocks;
constexpr double kFixedStep = 0.02f; // as the frames step it
} // namespace

void BehaviourTest::RunFrame(float step)
{
    ++s_Clocks.frameCount;
    if (!m_Paused)
        s_Clocks.frame += step;
    m_DelayedCalls->Update(DelayedCallManager::kPassMask4);
    s_Clocks.inFixedStep = true;
    while (s_Clocks.fixedStep + kFixedStep <= s_Clocks.frame + 1e-9)
    {
        s_Clocks.fixedStep += kFixedStep;
        GetFixedBehaviourManager().Update();
        m_DelayedCalls->Update(DelayedCallManager::kFromFixedStepClock);
    }
    s_Clocks.inFixedStep = false;
    GetBehaviourManager().Update();
    m_DelayedCalls->Update(DelayedCallManager::kFromFrameClock);
    GetLateBehaviourManager().Update();
    m_DelayedCalls->Update(DelayedCallManager::kFromFrameClock);
    m_DelayedCalls->Update(DelayedCallManager::kPassMask32);
}

void BehaviourTest::RecordEntry(const char* text, int, const char* file, int, std::uint32_t modeFlags, int instanceId,
                                int, void*)
{
    Logged().push_back({text != nullptr ? text : "", modeFlags, instanceId, file != nullptr ? file : ""});
}

void BehaviourTest::SetUp()
{
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterQuenixManagerClass();
    RegisterQuenixClasses();
    RegisterAnimationClasses();
    RegisterMoreClasses();
    StartRegisteredClasses();

    RegisterScriptApiClasses();
    RegisterBehaviourTestScripts();
    RegisterGameScripts();
    InstallQuenixScriptMessageDispatcher();
    ASSERT_TRUE(ScriptingRuntimeInitialize(0, nullptr));

    m_DelayedCalls = static_cast<DelayedCallManager*>(
        ProduceObject(DelayedCallManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInSlot(kDelayedCallManagerSlot, m_DelayedCalls);
    m_Manager = static_cast<QuenixManager*>(
        ProduceObject(QuenixManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(m_Manager, nullptr);
    m_Manager->m_AssemblyNames.push_back("VeltaEngine.dll");
    m_Manager->m_AssemblyNames.push_back("BehaviourTests.dll");
    m_Manager->m_AssemblyNames.push_back("Game.dll");
    SetManagerInSlot(kQuenixManagerSlot, m_Manager);
    m_Manager->ActivateAfterLoad(0);

    s_Clocks = TestClocks();
    SetDelayedCallManagerClocks(&s_Clocks);
    Logged().clear();
    Received().clear();
    m_PreviousHook = GetLogEntryHook();
    SetLogEntryHook(&RecordEntry);
}

void BehaviourTest::TearDown()
{
    SetLogEntryHook(m_PreviousHook);
    SetDelayedCallManagerClocks(nullptr);
    for (std::int32_t id : m_GameObjects)
        if (auto* gameObject = static_cast<GameObject*>(InstanceIdToObjectOfType(id, GameObject::s_TypeRecord)))
            DestroyGameObjectHierarchy(*gameObject);
    m_GameObjects.clear();
    if (m_DelayedCalls != nullptr)
        m_DelayedCalls->ClearAll();
    ClearScriptCacheRegistry();
    SetManagerInSlot(kQuenixManagerSlot, nullptr);
    SetManagerInSlot(kDelayedCallManagerSlot, nullptr);
    if (m_Manager != nullptr)
        DeleteObjectAndFree(m_Manager);
    if (m_DelayedCalls != nullptr)
        DeleteObjectAndFree(m_DelayedCalls);
    m_Manager = nullptr;
    m_DelayedCalls = nullptr;
    ScriptingRuntimeShutdown();
    GetTypeRegistry()->CleanupAllClasses();
    CleanupObjectModel();
}

const ScriptingClass* BehaviourTest::TestClass(const char* name)
{
    if (const ScriptingClass* found = FindScriptingClass("BehaviourTests.dll", "", name))
        return found;
    return FindScriptingClass("Game.dll", "Game", name);
}

GameObject* BehaviourTest::MakeGameObject(const char* name, bool active)
{
    GameObject* gameObject = CreateGameObjectNamed(name);
    m_GameObjects.push_back(gameObject->GetInstanceID());
    if (!active)
        gameObject->SetActive(false);
    return gameObject;
}

QuenixBehaviour* BehaviourTest::AddBehaviour(GameObject& gameObject, const char* className)
{
    auto* behaviour = static_cast<QuenixBehaviour*>(ProduceComponent(QuenixBehaviour::s_TypeRecord, nullptr));
    gameObject.AddComponentPair(*behaviour);
    behaviour->SetScriptClass(TestClass(className));
    behaviour->ActivateAfterLoad(kAwakeAddedOrCloned);
    return behaviour;
}

std::vector<BehaviourLogEntry> BehaviourTest::EntriesContaining(const char* fragment) const
{
    std::vector<BehaviourLogEntry> found;
    for (const BehaviourLogEntry& entry : Logged())
        if (entry.text.find(fragment) != std::string::npos)
            found.push_back(entry);
    return found;
}
