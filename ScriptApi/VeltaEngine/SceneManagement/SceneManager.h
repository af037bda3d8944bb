#pragma once

#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/QuenixFwd.h"
#include "ScriptApi/VeltaEngine/SceneManagement/Scene.h"

namespace VeltaEngine
{
class AsyncOperation;
class GameObject;
} // namespace VeltaEngine

namespace VeltaEngine::SceneManagement
{
// Loads scenes by name, replacing the open ones or beside them, moves root game objects between
// scenes and tells subscribers when a scene loaded or unloaded and when the active one changed.
class SceneManager : public Quenix::Object
{
    QUENIX_CLASS(SceneManager, Quenix::Object);

public:
    using SceneLoadedDelegate = Quenix::Delegate<void(Scene, LoadSceneMode)>;
    using SceneUnloadedDelegate = Quenix::Delegate<void(Scene)>;
    using ActiveSceneChangedDelegate = Quenix::Delegate<void(Scene, Scene)>;

    static void LoadScene(const Quenix::String& sceneName);
    static void LoadScene(const Quenix::String& sceneName, LoadSceneMode mode);
    // Null when the build does not hold the scene (the engine logs why).
    static Quenix::Ref<AsyncOperation> LoadSceneAsync(const Quenix::String& sceneName);
    static Quenix::Ref<AsyncOperation> LoadSceneAsync(const Quenix::String& sceneName, LoadSceneMode mode);
    static void MoveGameObjectToScene(const Quenix::Ref<GameObject>& gameObject, Scene scene);

    // Called by the engine.
    static void Internal_SceneLoaded(Scene scene, LoadSceneMode mode);
    static void Internal_SceneUnloaded(Scene scene);
    static void Internal_ActiveSceneChanged(Scene previous, Scene next);

    static inline SceneLoadedDelegate sceneLoaded;
    static inline SceneUnloadedDelegate sceneUnloaded;
    static inline ActiveSceneChangedDelegate activeSceneChanged;

private:
    static Quenix::Ref<AsyncOperation> LoadSceneAsyncNameIndexInternal(const Quenix::String& sceneName,
                                                                       std::int32_t buildIndex, bool additive,
                                                                       bool mustCompleteNextFrame);
};
} // namespace VeltaEngine::SceneManagement
