#include "bench/support/BehaviourWorld.h"

#include "Platform/Quenix/Image.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/QuenixClassRegistration.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "ScriptApi/ScriptApiRegistration.h"

BehaviourWorld::BehaviourWorld(const std::vector<const Quenix::ClassInfo*>& benchClasses)
{
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterQuenixManagerClass();
    RegisterQuenixClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    {
        ScopedLogCapture quiet;
        GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
    }
    GetTypeRegistry()->InitializeAllClasses();
    GetMessageHandlerRegistry().BuildHandledBits();

    RegisterScriptApiClasses();
    Quenix::Image& image = Quenix::RegisterImage("Bench.dll");
    for (const Quenix::ClassInfo* benchClass : benchClasses)
        image.AddClass(*benchClass);
    if (!ScriptingRuntimeInitialize(0, nullptr))
        return;

    m_DelayedCalls = static_cast<DelayedCallManager*>(
        ProduceObject(DelayedCallManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInSlot(kDelayedCallManagerSlot, m_DelayedCalls);
    auto* manager = static_cast<QuenixManager*>(
        ProduceObject(QuenixManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    manager->m_AssemblyNames.push_back("VeltaEngine.dll");
    manager->m_AssemblyNames.push_back("Bench.dll");
    SetManagerInSlot(kQuenixManagerSlot, manager);
    manager->ActivateAfterLoad(0);
    SetDelayedCallManagerClocks(this);
    m_Running = true;
}

BehaviourWorld::~BehaviourWorld()
{
    SetDelayedCallManagerClocks(nullptr);
}

QuenixBehaviour* BehaviourWorld::AddBehaviour(const char* className)
{
    GameObject* gameObject = CreateGameObjectNamed(className);
    auto* behaviour = static_cast<QuenixBehaviour*>(ProduceComponent(QuenixBehaviour::s_TypeRecord, nullptr));
    gameObject->AddComponentPair(*behaviour);
    behaviour->SetScriptClass(FindScriptingClass("Bench.dll", "Bench", className));
    behaviour->ActivateAfterLoad(kAwakeAddedOrCloned);
    return behaviour;
}

DelayedCallManager* BehaviourWorld::MakeDelayedCallManager()
{
    return static_cast<DelayedCallManager*>(
        ProduceObject(DelayedCallManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
}

void BehaviourWorld::AdvanceFrame(double step)
{
    ++m_FrameCount;
    m_Frame += step;
}
