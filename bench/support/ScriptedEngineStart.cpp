#include "bench/support/ScriptedEngineStart.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "ScriptApi/ScriptApiRegistration.h"

QuenixManager* StartScriptedEngine(const ScriptedEngineStart& start)
{
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterQuenixManagerClass();
    if (start.registerEngineClasses)
        start.registerEngineClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    {
        ScopedLogCapture quiet;
        GetMessageHandlerRegistry().Initialize(GetTypeRegistry(), &Object::s_TypeRecord);
    }
    GetTypeRegistry()->InitializeAllClasses();
    GetMessageHandlerRegistry().BuildHandledBits();

    RegisterScriptApiClasses();
    if (start.registerScriptImages)
        start.registerScriptImages();
    if (!ScriptingRuntimeInitialize(0, nullptr))
        return nullptr;
    auto* manager = static_cast<QuenixManager*>(
        ProduceObject(QuenixManager::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    manager->m_AssemblyNames.push_back("VeltaEngine.dll");
    SetManagerInSlot(kQuenixManagerSlot, manager);
    manager->ActivateAfterLoad(0);
    return manager;
}
