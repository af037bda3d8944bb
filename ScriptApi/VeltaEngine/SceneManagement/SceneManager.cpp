#include "ScriptApi/VeltaEngine/SceneManagement/SceneManager.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/AsyncOperation.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine::SceneManagement
{
using Quenix::Ref;

namespace
{
bool IsAlongside(LoadSceneMode mode)
{
    return mode == LoadSceneMode::Alongside;
}
} // namespace

Ref<AsyncOperation> SceneManager::LoadSceneAsyncNameIndexInternal(const Quenix::String& sceneName,
                                                                  std::int32_t buildIndex, bool additive,
                                                                  bool mustCompleteNextFrame)
{
    Ref<Quenix::Object> operation =
        InternalCall<"VeltaEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal(System.String,"
                     "System.Int32,System.Boolean,System.Boolean)",
                     Ref<Quenix::Object>(Quenix::Object*, std::int32_t, bool, bool)>::Invoke(sceneName.Get(),
                                                                                             buildIndex, additive,
                                                                                             mustCompleteNextFrame);
    return Ref<AsyncOperation>(static_cast<AsyncOperation*>(operation.Get()));
}

void SceneManager::LoadScene(const Quenix::String& sceneName)
{
    LoadSceneAsyncNameIndexInternal(sceneName, -1, false, true);
}

void SceneManager::LoadScene(const Quenix::String& sceneName, LoadSceneMode mode)
{
    LoadSceneAsyncNameIndexInternal(sceneName, -1, IsAlongside(mode), true);
}

Ref<AsyncOperation> SceneManager::LoadSceneAsync(const Quenix::String& sceneName)
{
    return LoadSceneAsyncNameIndexInternal(sceneName, -1, false, false);
}

Ref<AsyncOperation> SceneManager::LoadSceneAsync(const Quenix::String& sceneName, LoadSceneMode mode)
{
    return LoadSceneAsyncNameIndexInternal(sceneName, -1, IsAlongside(mode), false);
}

void SceneManager::MoveGameObjectToScene(const Ref<GameObject>& gameObject, Scene scene)
{
    InternalCall<"VeltaEngine.SceneManagement.SceneManager::INTERNAL_CALL_MoveGameObjectToScene(VeltaEngine."
                 "GameObject,VeltaEngine.SceneManagement.Scene&)",
                 void(Quenix::Object*, Scene*)>::Invoke(gameObject.Get(), &scene);
}

void SceneManager::Internal_SceneLoaded(Scene scene, LoadSceneMode mode)
{
    SceneLoadedDelegate handler = sceneLoaded;
    if (handler)
        handler(scene, mode);
}

void SceneManager::Internal_SceneUnloaded(Scene scene)
{
    SceneUnloadedDelegate handler = sceneUnloaded;
    if (handler)
        handler(scene);
}

void SceneManager::Internal_ActiveSceneChanged(Scene previous, Scene next)
{
    ActiveSceneChangedDelegate handler = activeSceneChanged;
    if (handler)
        handler(previous, next);
}

const Quenix::ClassInfo& SceneManager::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&SceneManager::sceneLoaded, "sceneLoaded", kFieldPrivate),
        DescribeStaticField(&SceneManager::sceneUnloaded, "sceneUnloaded", kFieldPrivate),
        DescribeStaticField(&SceneManager::activeSceneChanged, "activeSceneChanged", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&SceneManager::Internal_SceneLoaded>("Internal_SceneLoaded"),
        DescribeMethod<&SceneManager::Internal_SceneUnloaded>("Internal_SceneUnloaded"),
        DescribeMethod<&SceneManager::Internal_ActiveSceneChanged>("Internal_ActiveSceneChanged"),
    };
    static const ClassInfo info =
        DescribeClass<SceneManager>("VeltaEngine.SceneManagement", "SceneManager", fields, methods);
    return info;
}
} // namespace VeltaEngine::SceneManagement
