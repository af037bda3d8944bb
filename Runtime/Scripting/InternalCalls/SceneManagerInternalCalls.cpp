#include "Runtime/Scripting/InternalCalls/SceneManagerInternalCalls.h"

#include "Runtime/Scripting/InternalCalls/AsyncOperationInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/GameObjectInternalCalls.h"

#include "Runtime/Objects/Scenes/LoadSceneOperation.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptSceneEvents.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingString.h"

namespace
{
// Scene values cross as their one handle field, passed by address.
void InvokeSceneHook(const ScriptingMethod* CoreScriptingClasses::*hook, std::int32_t* scenes, int sceneCount,
                     const std::int32_t* mode)
{
    const ScriptingMethod* method = GetCoreScriptingClasses().*hook;
    if (method == nullptr)
        return;
    ManagedInvocation invocation = ManagedInvocation::ForMethod(method);
    for (int i = 0; i < sceneCount; ++i)
        invocation.AddArgumentTag6(&scenes[i]);
    if (mode != nullptr)
        invocation.AddEnum(*mode);
    ScriptingObjectPtr exception;
    invocation.Invoke(&exception);
}

void SceneLoaded(std::int32_t sceneHandle, std::int32_t loadMode)
{
    InvokeSceneHook(&CoreScriptingClasses::sceneManagerInternalSceneLoaded, &sceneHandle, 1, &loadMode);
}

void SceneUnloaded(std::int32_t sceneHandle)
{
    InvokeSceneHook(&CoreScriptingClasses::sceneManagerInternalSceneUnloaded, &sceneHandle, 1, nullptr);
}

void ActiveSceneChanged(std::int32_t previousHandle, std::int32_t newHandle)
{
    std::int32_t scenes[] = {previousHandle, newHandle};
    InvokeSceneHook(&CoreScriptingClasses::sceneManagerInternalActiveSceneChanged, scenes, 2, nullptr);
}
} // namespace

ScriptingObjectPtr SceneManager_LoadSceneAsyncNameIndexInternal(ScriptingObject* sceneName, std::int32_t buildIndex,
                                                                bool additive, bool mustCompleteNextFrame)
{
    RuntimeSceneManager* manager = GetRuntimeSceneManager();
    if (manager == nullptr)
        return nullptr;
    const basic_string name = ScriptingStringTobasic_string(sceneName);
    return WrapAsyncOperation(manager->LoadSceneByIndexOrName(name.c_str(), buildIndex, additive, mustCompleteNextFrame));
}

void SceneManager_INTERNAL_CALL_MoveGameObjectToScene(ScriptingObject* gameObject, const std::int32_t* scene)
{
    const std::int32_t handle = scene != nullptr ? *scene : 0;
    RuntimeSceneManager* manager = GetRuntimeSceneManager();
    VeltaScene* destination = manager != nullptr ? manager->GetSceneByHandle(handle) : nullptr;
    if (destination == nullptr)
        RaiseArgumentException("Destination scene is not valid");
    if (destination->GetLoadState() == VeltaScene::kNotLoaded)
        RaiseArgumentException("Destination scene is not loaded");
    const char* refusal = nullptr;
    if (!MoveGameObjectToScene(UnwrapGameObjectSelf(gameObject), handle, &refusal))
        RaiseArgumentException("%s", refusal);
}

void InstallScriptSceneEventInvokers()
{
    ScriptSceneEvents& events = GetScriptSceneEvents();
    events.sceneLoaded = &SceneLoaded;
    events.sceneUnloaded = &SceneUnloaded;
    events.activeSceneChanged = &ActiveSceneChanged;
}

void RemoveScriptSceneEventInvokers()
{
    GetScriptSceneEvents() = ScriptSceneEvents();
}
