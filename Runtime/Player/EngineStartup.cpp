#include "Runtime/Player/EngineStartup.h"

#include "Runtime/Core/Log/LogHandlerList.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Objects/AsyncReadManager.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/Transform/TransformClassRegistration.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/EngineCallbackSet.h"
#include "Runtime/Player/ModuleClassRegistration.h"
#include "Runtime/Player/PlayerClassRegistration.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"

namespace
{
bool s_RuntimeInitialized = false;
}

void InitializeRuntimeBasics()
{
    if (s_RuntimeInitialized)
        return;
    SetMainThreadId(CurrentThreadId());
    s_RuntimeInitialized = true;
    AllocatorRegistryInstance().EnsureThreadTempAllocator();
    FileSystemRegistry::Create();
    RunInitFunctions();
}

void CleanupRuntimeBasics()
{
    if (!s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = false;
    RunCleanupFunctions();
    FileSystemRegistry::Destroy();
    AllocatorRegistry& registry = AllocatorRegistryInstance();
    registry.EndOfFrameAll(true);
    ReleaseLogHandlers();
    registry.ThreadCleanup();
}

bool IsRuntimeInitialized()
{
    return s_RuntimeInitialized;
}

bool InitializeEngine()
{
    SetMainThreadId(CurrentThreadId());
    StartBatchDeleteWorker();

    RegisterAllEngineClasses();
    // The object model's own tests register a stand-in transform under the same class id, so
    // the real one joins here rather than in the object model's table.
    RegisterTransformClasses();
    RegisterPlayerClasses();
    RegisterModuleClasses();
    TypeRegistry* typeRegistry = GetTypeRegistry();
    typeRegistry->AssignRuntimeTypeIndices();
    GetMessageHandlerRegistry().Initialize(typeRegistry, &Object::s_TypeRecord);
    ResolveManagerTypeRecords();

    EngineCallbackSet::EnsureModulesRegistered(nullptr);
    EngineCallbackSet::Instance()->initialize.Invoke();

    typeRegistry->InitializeAllClasses();
    InstallDefaultPlayerLoopCallbacks();
    AsyncReadManager::Create();
    return true;
}

void CleanupEngine()
{
    GetMessageHandlerRegistry().Clear();
    GetTypeRegistry()->CleanupAllClasses();
    EngineCallbackSet::EnsureModulesRegistered(nullptr);
    EngineCallbackSet::Instance()->cleanup.Invoke();
    StopBatchDeleteWorker();
    AsyncReadManager::Destroy();
}
