#include "Runtime/Scripting/ScriptingRuntime.h"

#include "Platform/Quenix/Collector.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/InternalCallTable.h"
#include "Platform/Quenix/Runtime.h"
#include "Platform/Quenix/Threads.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/NavigationScriptingClasses.h"
#include "Runtime/Scripting/Physics2DScriptingClasses.h"
#include "Runtime/Scripting/PhysicsScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/InternalCalls/SceneManagerInternalCalls.h"
#include "Runtime/Scripting/ScriptStackTraces.h"
#include "Runtime/Scripting/TextRenderingScriptClasses.h"
#include "Runtime/Scripting/ImguiScriptCallbacks.h"
#include "Runtime/Scripting/UIScriptCallbacks.h"
#include "Runtime/Serialization/ScriptSerialization/ScriptFieldHandlerTable.h"

bool ScriptingRuntimeInitialize(int argumentCount, const char* const* arguments)
{
    if (Quenix::RuntimeIsInitialized())
        return true;
    // Registration happens once per process: a runtime started again after a shutdown keeps
    // the sealed table.
    static bool s_Registered = false;
    if (!s_Registered)
    {
        s_Registered = true;
        RegisterAllInternalCalls();
        InternalCallTable::Process().Seal();
    }
    if (!Quenix::RuntimeInitialize(kScriptingRootDomainName, argumentCount, arguments))
        return false;
    InstallScriptSceneEventInvokers();
    return true;
}

void ScriptingRuntimeShutdown()
{
    if (!Quenix::RuntimeIsInitialized())
        return;
    RemoveScriptSceneEventInvokers();
    ResetScriptStackTraceState();
    ResetCoreScriptingClasses();
    ResetPhysics2DScriptingClasses();
    ResetPhysicsScriptingClasses();
    ResetNavigationScriptingClasses();
    ResetTextRenderingScriptClasses();
    ResetUIScriptCallbacks();
    ResetImguiScriptCallbacks();
    DestroyScriptFieldHandlerTables();
    Quenix::RuntimeShutdown();
}

bool ScriptingRuntimeIsRunning()
{
    return Quenix::RuntimeIsInitialized();
}

ScriptingDomain* ScriptingDomainGet()
{
    return Quenix::GetDomain();
}

ScriptingImage* ScriptingOpenAssembly(ScriptingDomain* domain, const char* fileName)
{
    return Quenix::OpenAssembly(domain, fileName);
}

const char* ScriptingImageName(const ScriptingImage* image)
{
    return image != nullptr ? image->Name() : "";
}

ScriptingImage* ScriptingCorlibImage()
{
    return &Quenix::CorlibImage();
}

ScriptingThread* ScriptingThreadCurrent()
{
    return Quenix::CurrentThread();
}

ScriptingThread* ScriptingThreadAttach(const char* name)
{
    return Quenix::AttachCurrentThread(name != nullptr ? name : "");
}

namespace
{
thread_local int t_ThreadPins = 0;
} // namespace

void ScriptingThreadDetach()
{
    if (t_ThreadPins > 0)
    {
        ErrorString("Detaching the thread from the script runtime was refused: the thread is "
                    "running a callback that needs it attached");
        return;
    }
    Quenix::DetachCurrentThread();
}

void ScriptingThreadPin()
{
    ++t_ThreadPins;
}

void ScriptingThreadUnpin()
{
    if (t_ThreadPins > 0)
        --t_ThreadPins;
}

void EnsureThreadAttached()
{
    if (!Quenix::IsMainThread() && Quenix::CurrentThread() == nullptr && ScriptingRuntimeIsRunning())
        Quenix::AttachCurrentThread();
}

bool ScriptingIsMainThread()
{
    return Quenix::IsMainThread();
}

void ScriptingCollectFull()
{
    Quenix::CollectFull();
}

void ScriptingScanBoundObjects(void (*report)(void* nativeObject, void* context), void* context)
{
    if (report != nullptr)
        Quenix::ScanBoundObjects(report, context);
}
