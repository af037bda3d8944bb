#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ScriptSceneEvents.h"
#include "Runtime/Storage/Serialization/IDCollectorFunctor.h"

namespace
{
RuntimeSceneManager* g_RuntimeSceneManager = nullptr;

void MarkLevelManagersOfAllScenes(void* userData, GarbageCollectorMarkingState& collector)
{
    auto& manager = *static_cast<RuntimeSceneManager*>(userData);
    for (std::size_t i = 0; i < manager.GetSceneCount(); ++i)
        manager.GetSceneAt(i)->MarkLevelManagersInUse(collector);
}

void ForwardSceneUnloading(void*, int sceneHandle)
{
    InvokeScriptSceneUnloaded(sceneHandle);
}

void ForwardActiveSceneChanged(void*, VeltaScene* previous, VeltaScene* scene)
{
    InvokeScriptActiveSceneChanged(previous != nullptr ? previous->GetHandle() : 0,
                                   scene != nullptr ? scene->GetHandle() : 0);
}

void RemoveAt(dynamic_array<VeltaScene*>& scenes, std::size_t index)
{
    for (std::size_t i = index + 1; i < scenes.size(); ++i)
        scenes[i - 1] = scenes[i];
    scenes.Resize(scenes.size() - 1);
}

// Removes the first entry of scene; answers whether there was one.
bool RemoveFirst(dynamic_array<VeltaScene*>& scenes, const VeltaScene* scene)
{
    for (std::size_t i = 0; i < scenes.size(); ++i)
    {
        if (scenes[i] == scene)
        {
            RemoveAt(scenes, i);
            return true;
        }
    }
    return false;
}

Transform* TransformOf(const GameObject& gameObject)
{
    Velta::Component* component = gameObject.QueryTransform();
    return component != nullptr && component->Is<Transform>() ? static_cast<Transform*>(component)
                                                              : nullptr;
}

void CreateManagerAtStartup(void*)
{
    CreateRuntimeSceneManager();
}

void DestroyManagerAtShutdown(void*)
{
    DestroyRuntimeSceneManager();
}

const StaticInitCleanupRegistrar s_SceneManagerRegistrar(&CreateManagerAtStartup,
                                                         &DestroyManagerAtShutdown, 0);
} // namespace

RuntimeSceneManager* GetRuntimeSceneManager()
{
    return g_RuntimeSceneManager;
}

void CreateRuntimeSceneManager()
{
    if (g_RuntimeSceneManager == nullptr)
        g_RuntimeSceneManager = new RuntimeSceneManager();
}

void DestroyRuntimeSceneManager()
{
    delete g_RuntimeSceneManager;
    g_RuntimeSceneManager = nullptr;
}

RuntimeSceneManager::RuntimeSceneManager()
    : m_Scenes(kMemSceneManager), m_LoadingScenes(kMemSceneManager), m_ActiveScene(nullptr),
      m_LoadingStack(kMemSceneManager),
      m_DontDestroyOnLoadScene(kMemSceneManager, "DontDestroyOnLoad", "", -1, SceneIdentifier())
{
    m_DontDestroyOnLoadScene.SetLoadState(VeltaScene::kLoaded);
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.beforeUnloadUnusedAssets.Register(nullptr, &MarkLevelManagersOfAllScenes, this);
    callbacks.sceneUnloading.Register(nullptr, &ForwardSceneUnloading, this);
    callbacks.activeSceneChanged.Register(nullptr, &ForwardActiveSceneChanged, this);
}

RuntimeSceneManager::~RuntimeSceneManager()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.beforeUnloadUnusedAssets.Unregister(&MarkLevelManagersOfAllScenes, this);
    callbacks.sceneUnloading.Unregister(&ForwardSceneUnloading, this);
    callbacks.activeSceneChanged.Unregister(&ForwardActiveSceneChanged, this);
    m_ActiveScene = nullptr;
    for (VeltaScene* scene : m_LoadingScenes)
        scene->Release();
    for (VeltaScene* scene : m_Scenes)
        scene->Release();
}

std::size_t RuntimeSceneManager::IndexOf(const VeltaScene* scene) const
{
    for (std::size_t i = 0; i < m_Scenes.size(); ++i)
        if (m_Scenes[i] == scene)
            return i;
    return m_Scenes.size();
}

VeltaScene* RuntimeSceneManager::GetSceneByHandle(std::int32_t handle)
{
    for (VeltaScene* scene : m_Scenes)
        if (scene->GetHandle() == handle)
            return scene;
    if (m_DontDestroyOnLoadScene.GetHandle() == handle)
        return &m_DontDestroyOnLoadScene;
    return nullptr;
}

VeltaScene* RuntimeSceneManager::GetSceneByName(const char* name) const
{
    for (VeltaScene* scene : m_Scenes)
        if (name != nullptr && scene->GetName().Equals(name))
            return scene;
    return nullptr;
}

VeltaScene* RuntimeSceneManager::GetSceneByPath(const char* path) const
{
    for (VeltaScene* scene : m_Scenes)
        if (path != nullptr && scene->GetPath().Equals(path))
            return scene;
    return nullptr;
}

VeltaScene* RuntimeSceneManager::GetSceneByBuildIndex(std::int32_t buildIndex) const
{
    if (buildIndex < 0)
        return nullptr;
    for (VeltaScene* scene : m_Scenes)
        if (scene->GetBuildIndex() == buildIndex)
            return scene;
    return nullptr;
}

VeltaScene* RuntimeSceneManager::GetActiveOrLoadingScene() const
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    return GetIntegratingScene();
}

VeltaScene* RuntimeSceneManager::GetIntegratingScene() const
{
    return m_LoadingStack.empty() ? nullptr : m_LoadingStack.back();
}

bool RuntimeSceneManager::SetActiveScene(VeltaScene* scene)
{
    if (scene == nullptr || !scene->IsLoaded() || scene == m_ActiveScene)
        return false;
    VeltaScene* previous = m_ActiveScene;
    m_ActiveScene = scene;
    scene->ActivateLevelManagers();
    GetGlobalCallbacks().activeSceneChanged.Invoke(previous, scene);
    return true;
}

VeltaScene* RuntimeSceneManager::CreateEmptyScene()
{
    VeltaScene* scene = VeltaScene::Create(kMemSceneManager, "", "", -1);
    AddScene(scene);
    scene->CollectLevelManagers(nullptr, 0);
    scene->SetLoadState(VeltaScene::kLoaded);
    return scene;
}

VeltaScene* RuntimeSceneManager::CreateEmptyActiveScene()
{
    VeltaScene* scene = CreateEmptyScene();
    SetActiveScene(scene);
    return scene;
}

void RuntimeSceneManager::AddScene(VeltaScene* scene)
{
    if (scene != nullptr)
        m_Scenes.PushBack(scene);
}

void RuntimeSceneManager::AddLoadingScene(VeltaScene* scene)
{
    if (scene == nullptr)
        return;
    scene->SetLoadState(VeltaScene::kLoading);
    scene->Retain();
    m_LoadingScenes.PushBack(scene);
}

void RuntimeSceneManager::RemoveScene(VeltaScene* scene)
{
    const std::size_t index = IndexOf(scene);
    if (index == m_Scenes.size())
        return;
    RemoveAt(m_Scenes, index);
    if (m_ActiveScene == scene)
        m_ActiveScene = nullptr;
    // A scene removed while it is being integrated (a load aborted at quit) must not stay on
    // the stack that new roots consult.
    while (RemoveFirst(m_LoadingStack, scene))
    {
    }
    scene->Release();
}

bool RuntimeSceneManager::CanUnloadScene(VeltaScene* scene) const
{
    if (scene == nullptr || IndexOf(scene) == m_Scenes.size())
        return false;
    switch (scene->GetLoadState())
    {
    case VeltaScene::kNotLoaded:
        return true;
    case VeltaScene::kLoaded:
        break;
    default:
        return false;
    }
    for (const VeltaScene* other : m_Scenes)
        if (other != scene && other->IsLoaded())
            return true;
    WarningString(FormatString("Unloading the last loaded scene %s(build index: %d), is not "
                               "supported. Please use "
                               "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch "
                               "to another scene.",
                               scene->GetPath().c_str(), scene->GetBuildIndex())
                      .c_str());
    return false;
}

bool RuntimeSceneManager::UnloadScene(VeltaScene* scene)
{
    if (!CanUnloadScene(scene))
        return false;
    scene->SetLoadState(VeltaScene::kUnloading);
    UnloadSceneContents(scene);
    RemoveScene(scene);
    return true;
}

void RuntimeSceneManager::UnloadSceneContents(VeltaScene* scene)
{
    if (scene == m_ActiveScene)
    {
        for (VeltaScene* other : m_Scenes)
        {
            if (other != scene && other->IsLoaded())
            {
                SetActiveScene(other);
                break;
            }
        }
    }
    scene->DestroyRoots();
    GetGlobalCallbacks().sceneUnloading.Invoke(scene->GetHandle());
    scene->DestroyLevelManagers();
    scene->SetLoadState(VeltaScene::kNotLoaded);
}

void RuntimeSceneManager::MergeScenes(VeltaScene* source, VeltaScene* destination)
{
    // Merging a scene into itself would unload it with all its objects.
    if (source == nullptr || destination == nullptr || source == destination)
        return;
    source->MoveRootsToFrontOf(*destination);
    GetGlobalCallbacks().scenesMerged.Invoke(source, destination);
    UnloadScene(source);
}

void RuntimeSceneManager::ForgetLoadedScenes()
{
    for (VeltaScene* scene : m_Scenes)
        if (scene->IsLoaded())
            GetGlobalCallbacks().sceneUnloading.Invoke(scene->GetHandle());

    dynamic_array<VeltaScene*> kept(kMemSceneManager);
    for (VeltaScene* scene : m_Scenes)
    {
        switch (scene->GetLoadState())
        {
        case VeltaScene::kLoaded:
            scene->DestroyLevelManagers();
            scene->UnlinkAllRoots();
            scene->Release();
            break;
        case VeltaScene::kLoading:
            kept.PushBack(scene);
            break;
        default:
            scene->Release();
            break;
        }
    }
    m_Scenes = std::move(kept);
    m_ActiveScene = nullptr;
}

void RuntimeSceneManager::AbortLoadingScenes()
{
    dynamic_array<VeltaScene*> loading = std::move(m_LoadingScenes);
    m_LoadingScenes = dynamic_array<VeltaScene*>(kMemSceneManager);
    for (VeltaScene* scene : loading)
    {
        // The list's reference may be the last one; the scene must live until it is removed.
        scene->Retain();
        scene->Release();
        UnloadSceneContents(scene);
        RemoveScene(scene);
        scene->Release();
    }
}

void RuntimeSceneManager::CollectActiveScenes(dynamic_array<VeltaScene*>& out) const
{
    for (VeltaScene* scene : m_Scenes)
        if (scene->GetLoadState() != VeltaScene::kNotLoaded)
            out.PushBack(scene);
}

void RuntimeSceneManager::BeginIntegration(VeltaScene* scene)
{
    if (scene != nullptr)
        m_LoadingStack.PushBack(scene);
}

void RuntimeSceneManager::EndIntegration(VeltaScene* scene, std::int32_t mode)
{
    if (m_LoadingStack.empty())
        return;
    VeltaScene* top = m_LoadingStack.back();
    (void)scene;
    top->SetLoadState(VeltaScene::kLoaded);
    const std::int32_t handle = top->GetHandle();
    // The scenes array (or the caller) keeps the scene alive past the loading list's release.
    top->Retain();
    if (RemoveFirst(m_LoadingScenes, top))
        top->Release();
    m_LoadingStack.Resize(m_LoadingStack.size() - 1);
    if (m_ActiveScene == nullptr)
        SetActiveScene(top);
    top->Release();
    InvokeScriptSceneLoaded(handle, mode);
}

void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(std::set<std::int32_t>& instanceIds)
{
    const SceneRootList& roots = m_DontDestroyOnLoadScene.GetRoots();
    for (SceneRootLink* link = roots.First(); link != roots.End(); link = link->next)
        if (GameObject* gameObject = link->transform->GetGameObject())
            CollectReferencedObjects(*gameObject, instanceIds);
}

bool MoveToDontDestroyOnLoadScene(Object& object)
{
    GameObject* gameObject = nullptr;
    if (object.Is<GameObject>())
        gameObject = static_cast<GameObject*>(&object);
    else if (object.Is<Velta::Component>())
        gameObject = static_cast<Velta::Component&>(object).GetGameObject();
    RuntimeSceneManager* manager = GetRuntimeSceneManager();
    if (gameObject == nullptr || manager == nullptr)
        return false;
    Transform* transform = TransformOf(*gameObject);
    if (transform == nullptr || transform->GetParent() != nullptr)
    {
        WarningString("DontDestroyOnLoad only work for root GameObjects or components on root "
                      "GameObjects.");
        return false;
    }
    if (VeltaScene* current = transform->GetScene())
        current->RemoveRoot(*transform);
    manager->GetDontDestroyOnLoadScene().AddRoot(*transform);
    return true;
}

bool MoveGameObjectToScene(GameObject& gameObject, std::int32_t sceneHandle, const char** error)
{
    const char* refusal = nullptr;
    RuntimeSceneManager* manager = GetRuntimeSceneManager();
    VeltaScene* scene = manager != nullptr ? manager->GetSceneByHandle(sceneHandle) : nullptr;
    Transform* transform = TransformOf(gameObject);
    if (scene == nullptr)
        refusal = "Destination scene is not valid";
    else if (scene->GetLoadState() == VeltaScene::kNotLoaded)
        refusal = "Destination scene is not loaded";
    else if (transform == nullptr || transform->GetParent() != nullptr)
        refusal = "Gameobject is not a root in a scene";
    if (refusal != nullptr)
    {
        if (error != nullptr)
            *error = refusal;
        return false;
    }
    if (VeltaScene* current = transform->GetScene())
        current->RemoveRoot(*transform);
    scene->AddRoot(*transform);
    return true;
}
