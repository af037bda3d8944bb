#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/Scenes/VeltaScene.h"

#include <cstddef>
#include <cstdint>
#include <set>

class GameObject;
class LoadSceneOperation;
class Object;

// Owns every scene, knows the active one (whose level managers the engine uses) and keeps the
// "DontDestroyOnLoad" scene, whose objects survive the replacement of scenes. Main thread only.
class RuntimeSceneManager
{
public:
    RuntimeSceneManager();
    virtual ~RuntimeSceneManager();

    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    // Searches the scenes, then the "DontDestroyOnLoad" scene.
    virtual VeltaScene* GetSceneByHandle(std::int32_t handle);
    // The source's roots go in front of the destination's, then the source is unloaded (which
    // refuses, with its warning, when it is the last loaded scene).
    virtual void MergeScenes(VeltaScene* source, VeltaScene* destination);

    // Lookups over the scenes array, first match in creation order; null when none.
    VeltaScene* GetSceneByName(const char* name) const;
    VeltaScene* GetSceneByPath(const char* path) const;
    VeltaScene* GetSceneByBuildIndex(std::int32_t buildIndex) const;

    std::size_t GetSceneCount() const { return m_Scenes.size(); }
    VeltaScene* GetSceneAt(std::size_t index) const { return m_Scenes[index]; }
    const dynamic_array<VeltaScene*>& GetLoadingScenes() const { return m_LoadingScenes; }
    VeltaScene& GetDontDestroyOnLoadScene() { return m_DontDestroyOnLoadScene; }

    VeltaScene* GetActiveScene() const { return m_ActiveScene; }
    // The active scene; without one, the scene being integrated; else null.
    VeltaScene* GetActiveOrLoadingScene() const;
    // The scene whose objects are being integrated right now, or null.
    VeltaScene* GetIntegratingScene() const;
    // False for a scene that is not loaded or already active; otherwise it becomes active, its
    // level managers take their slots and activeSceneChanged is raised.
    bool SetActiveScene(VeltaScene* scene);

    // An empty loaded scene with four default level managers, appended to the scenes.
    VeltaScene* CreateEmptyScene();
    VeltaScene* CreateEmptyActiveScene();
    // Appends a scene; the array takes over the caller's reference.
    void AddScene(VeltaScene* scene);
    // Marks the scene as loading and keeps one more reference in the loading list.
    void AddLoadingScene(VeltaScene* scene);
    // Takes the scene out of the scenes array and releases the array's reference.
    void RemoveScene(VeltaScene* scene);

    bool CanUnloadScene(VeltaScene* scene) const;
    bool UnloadScene(VeltaScene* scene);
    void UnloadSceneContents(VeltaScene* scene);
    // After every scene object was destroyed when all scenes are replaced: the loaded scenes
    // are forgotten, the loading ones kept, and no scene is active.
    void ForgetLoadedScenes();
    // At quit: every loading scene is emptied and removed.
    void AbortLoadingScenes();
    // Appends every scene that is not in state 0.
    void CollectActiveScenes(dynamic_array<VeltaScene*>& out) const;

    // Bracket the main-thread integration of a loaded scene.
    void BeginIntegration(VeltaScene* scene);
    void EndIntegration(VeltaScene* scene, std::int32_t mode);

    // The game objects kept across loads and everything they reach through strong references.
    void CollectDontDestroyOnLoadObjects(std::set<std::int32_t>& instanceIds);

    // Scene loading; defined with the load operations.
    LoadSceneOperation* LoadSceneByIndexOrName(const char* name, std::int32_t buildIndex,
                                               bool additive, bool mustCompleteNextFrame);
    LoadSceneOperation* CreateSceneAndLoad(const char* path, const char* levelFile,
                                           const char* sharedAssetsFile,
                                           const SceneIdentifier& identifier,
                                           std::int32_t buildIndex, std::int32_t mode,
                                           bool mustCompleteNextFrame,
                                           VeltaScene** outScene = nullptr);
    LoadSceneOperation* QueueLoadSceneOperation(VeltaScene* scene, const char* levelFile,
                                                std::int32_t mode, bool mustCompleteNextFrame);
    VeltaScene* LoadSceneBlocking(const char* path, const char* levelFile,
                                  const char* sharedAssetsFile, const SceneIdentifier& identifier,
                                  std::int32_t buildIndex, std::int32_t mode);

private:
    std::size_t IndexOf(const VeltaScene* scene) const;

    dynamic_array<VeltaScene*> m_Scenes;
    dynamic_array<VeltaScene*> m_LoadingScenes;
    VeltaScene* m_ActiveScene;
    dynamic_array<VeltaScene*> m_LoadingStack;
    VeltaScene m_DontDestroyOnLoadScene;
};

// Null before the runtime start and after its shutdown.
RuntimeSceneManager* GetRuntimeSceneManager();
// The start-up and shutdown registration calls these; tests may too.
void CreateRuntimeSceneManager();
void DestroyRuntimeSceneManager();

// The game object of the object (itself, or a component's) joins the "DontDestroyOnLoad" scene.
// Other objects are refused silently; a game object that is not a root is refused with a
// warning.
bool MoveToDontDestroyOnLoadScene(Object& object);
// Moves a root game object into a loaded scene. On refusal returns false and sets error to the
// reason: "Destination scene is not valid", "Destination scene is not loaded" or "Gameobject is
// not a root in a scene".
bool MoveGameObjectToScene(GameObject& gameObject, std::int32_t sceneHandle, const char** error);
