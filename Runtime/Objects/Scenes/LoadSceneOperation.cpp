#include "Runtime/Objects/Scenes/LoadSceneOperation.h"

#include "Runtime/Core/Log/ConsolePrint.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Scenes/LoadingServices.h"
#include "Runtime/Objects/Scenes/PreloadData.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Scenes/VeltaScene.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Storage/AssetBundles/AssetBundleManager.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"

#include <algorithm>
#include <set>

EngineMessageId kOnLevelWasLoaded("OnLevelWasLoaded", kMessageScriptsMayReceive,
                                  &MessageParameterTypes::Int);

namespace
{
// The keep mark of objects that survive a single load: hide flag 4 (bit 15 of the packed word).
constexpr std::uint32_t kHideFlagKeepAcrossLoads = 4;
constexpr float kBackgroundProgressShare = 0.9f;

bool IsDerivedFromClassNamed(const TypeRecord* type, const char* className)
{
    const TypeRecord* ancestor = FindTypeByName(className, kFindTypeExactName);
    return type != nullptr && ancestor != nullptr && type->IsDerivedFrom(*ancestor);
}

// Assets are shared with other scenes and adopted one by one; everything else belongs to the
// scene and is awakened with it at integration.
bool IsAssetClass(const TypeRecord* type)
{
    static const char* const kAssetClasses[] = {"Material", "Sprite", "AnimationClip", "Texture",
                                                "Mesh"};
    for (const char* name : kAssetClasses)
    {
        if (IsDerivedFromClassNamed(type, name))
            return true;
    }
    return false;
}

// Read objects of these classes are adopted as soon as they are read.
bool IsAdoptedOnRead(const TypeRecord* type)
{
    return IsDerivedFromClassNamed(type, "AnimationClip") ||
           IsDerivedFromClassNamed(type, "Texture") || IsDerivedFromClassNamed(type, "Mesh");
}

Object* FindLoadedObject(std::int32_t instanceId)
{
    InstanceIdMap* map = GetInstanceIdMap();
    return map != nullptr ? map->Find(instanceId) : nullptr;
}

Transform* TransformOf(const GameObject& gameObject)
{
    Velta::Component* component = gameObject.QueryTransform();
    return component != nullptr && component->Is<Transform>() ? static_cast<Transform*>(component)
                                                              : nullptr;
}

void CallService(void (*service)())
{
    if (service != nullptr)
        service();
}
} // namespace

SceneLoadTimingCallbacks& GetSceneLoadTimingCallbacks()
{
    static SceneLoadTimingCallbacks callbacks;
    return callbacks;
}

LoadSceneOperation::LoadSceneOperation(VeltaScene& scene, const char* levelFile, std::int32_t mode,
                                       bool mustCompleteNextFrame)
    : LoadOperation(levelFile), m_Scene(&scene),
      m_LevelFile(basic_string::FromCStringWithLabel(levelFile, kMemSceneLoad)),
      m_AwakeQueue(kMemSerialization), m_Mode(mode), m_MustCompleteNextFrame(mustCompleteNextFrame)
{
    m_Scene->Retain();
}

LoadSceneOperation::~LoadSceneOperation()
{
    ReleaseQueues();
    m_Scene->Release();
}

void LoadSceneOperation::ReportTiming(double backgroundMs, double integrationMs,
                                      double timeSlicedMs, double totalMs)
{
    const SceneLoadTimingRecord record{m_Scene->GetBuildIndex(), backgroundMs, integrationMs,
                                       timeSlicedMs, totalMs};
    GetSceneLoadTimingCallbacks().Invoke(record, m_Scene->GetName().c_str());
}

// --- Loading thread ---

void LoadSceneOperation::OnObjectRead(Object& object, void* operation)
{
    LoadSceneOperation& self = *static_cast<LoadSceneOperation*>(operation);
    self.SetProgress(self.m_LoadingThreadProgress);
    if (!self.m_Delivered.insert(object.GetInstanceID()).second)
        return;
    const TextureUploadFence fence = PendingUploadFenceOf(object);
    if (!fence.IsZero())
    {
        self.m_WaitingForUpload.insert(object.GetInstanceID());
        self.QueueUpload(fence, object.GetInstanceID());
    }
    else if (IsAdoptedOnRead(object.GetTypeRecord()))
        self.QueueAdoption(object.GetInstanceID());
}

std::vector<std::int32_t>
LoadSceneOperation::CollectPreloadList(const std::string& sharedAssetsFile)
{
    std::vector<std::int32_t> preload;
    if (sharedAssetsFile.empty())
        return preload;
    PersistentManager& manager = GetPersistentManager();
    const std::int32_t preloadId = manager.InstanceIdOfFileObject(sharedAssetsFile.c_str(), 1);
    Object* object = FindObjectFromLoadingThread(preloadId, kFindFromLoadingThread);
    if (object == nullptr)
    {
        // Read now, into the loading thread's table like every other object of the load; a
        // merely produced object would still have an empty asset list.
        manager.LoadObjectsThreaded(&preloadId, 1, nullptr, false);
        object = manager.FindFinishedObject(preloadId);
    }
    if (object == nullptr || !object->GetTypeRecord()->IsDerivedFrom(PreloadData::s_TypeRecord))
        return preload;
    const PreloadData& preloadData = *static_cast<const PreloadData*>(object);
    dynamic_array<std::int32_t> ids(kMemTempAlloc);
    for (const PPtr<Object>& asset : preloadData.m_Assets)
    {
        if (asset.GetInstanceID() != 0)
            ids.PushBack(asset.GetInstanceID());
    }
    // The assets of the asset bundles the scene depends on bring their own preload runs; the
    // list comes back without duplicates and in file order.
    std::vector<ConstantString> dependencies(preloadData.m_Dependencies.size());
    for (std::size_t i = 0; i < dependencies.size(); ++i)
        dependencies[i].Assign(preloadData.m_Dependencies[i].c_str(), kMemString);
    GetAssetBundleManager().CollectPreloadClosureAndSort(nullptr, dependencies, ids, false, false);
    preload.assign(ids.begin(), ids.end());
    return preload;
}

void LoadSceneOperation::DeliverPreloadedObjects(const std::vector<std::int32_t>& preload)
{
    // Reading the preload data already read the assets it references, and the batch skips
    // objects read before; those still take the load callback's way (a texture waits for its
    // upload before adoption).
    PersistentManager& manager = GetPersistentManager();
    for (std::int32_t instanceId : preload)
    {
        if (m_Delivered.count(instanceId) != 0)
            continue;
        if (Object* object = manager.FindFinishedObject(instanceId))
            OnObjectRead(*object, this);
    }
}

void LoadSceneOperation::ListLevelObjects(const std::string& levelFile,
                                          std::vector<std::int64_t>& loadList,
                                          std::vector<std::size_t>& ownObjectPositions)
{
    PersistentManager& manager = GetPersistentManager();
    std::vector<std::int64_t> localIdentifiers;
    std::vector<const TypeRecord*> types;
    manager.Lock();
    manager.ListFileObjects(levelFile, localIdentifiers, types);
    manager.Unlock();
    for (std::size_t i = 0; i < localIdentifiers.size(); ++i)
    {
        const TypeRecord* type = i < types.size() ? types[i] : nullptr;
        if (type != nullptr && type->IsDerivedFrom(PreloadData::s_TypeRecord))
            continue;
        if (!IsAssetClass(type))
            ownObjectPositions.push_back(loadList.size());
        loadList.push_back(localIdentifiers[i]);
    }
}

void LoadSceneOperation::QueueObjectsWaitingForAdoption()
{
    std::vector<std::int32_t> waiting;
    GetPersistentManager().QueueThreadLoadedObjects(waiting);
    for (std::int32_t instanceId : waiting)
    {
        // A texture whose upload still runs is adopted from the upload queue once its fence
        // has passed, not before.
        if (m_WaitingForUpload.count(instanceId) == 0)
            QueueAdoption(instanceId);
    }
}

void LoadSceneOperation::Perform()
{
    CountProceduralLoad();
    PersistentManager& manager = GetPersistentManager();
    const std::string levelFile = m_LevelFile.c_str();
    const std::string sharedAssetsFile = m_Scene->GetSharedAssetsFile().c_str();

    std::vector<std::int32_t> preload = CollectPreloadList(sharedAssetsFile);

    const std::string error = manager.LoadErrorText(levelFile.c_str());
    if (!error.empty())
        ErrorString(error.c_str());

    std::vector<std::int64_t> loadList;
    std::vector<std::size_t> ownObjectPositions;
    ListLevelObjects(levelFile, loadList, ownObjectPositions);
    // Announced before the first object is queued, so that the main thread makes room for them
    // all before adopting any.
    AnnounceObjectCount(preload.size() + loadList.size());

    LoadingProgress progress;
    progress.output = &m_LoadingThreadProgress;
    progress.weight = kBackgroundProgressShare;
    progress.total = static_cast<float>(preload.size() + loadList.size());
    progress.callbacks.push_back({&LoadSceneOperation::OnObjectRead, this});

    if (!preload.empty())
    {
        manager.LoadObjectsThreaded(preload.data(), preload.size(), &progress, true);
        DeliverPreloadedObjects(preload);
    }
    if (!sharedAssetsFile.empty())
    {
        std::vector<std::int32_t> sharedIds;
        manager.LoadFileThreaded(sharedAssetsFile, nullptr, sharedIds, false, &progress);
    }
    QueueObjectsWaitingForAdoption();

    manager.Lock();
    if (SerializedFile* file = manager.FindSerializedFile(levelFile))
        file->SetObjectLabel(kMemSceneLoad);
    // The scene's objects take fresh ids and are not persistent: a scene loaded twice gives two
    // sets of objects, and replacing the scenes destroys them.
    std::vector<std::int32_t> levelIds;
    if (!loadList.empty())
        manager.LoadFileThreaded(levelFile, &loadList, levelIds, true, &progress);

    m_InstanceIds.Clear();
    for (std::size_t position : ownObjectPositions)
    {
        if (position < levelIds.size() && levelIds[position] != 0)
            m_InstanceIds.PushBack(levelIds[position]);
    }
    manager.MoveThreadLoadedToAwakeQueue(m_InstanceIds.begin(), m_InstanceIds.size(), m_AwakeQueue);
    QueueObjectsWaitingForAdoption();

    for (const std::string& path : {levelFile, sharedAssetsFile})
    {
        if (!path.empty() && !manager.IsFileKept(path))
            manager.UnloadFile(path, false);
    }
    manager.Unlock();
    SetProgress(kBackgroundProgressShare);
}

// --- Main thread ---

bool LoadSceneOperation::IntegrateTimeSliced(int budgetMs)
{
    if (!LoadOperation::IntegrateTimeSliced(budgetMs))
        return false;
    if (GetState() != kStateBackgroundDone)
        return true;
    // The scene is never activated in the frame in which its last asset was adopted.
    if (!m_ActivationDelayed)
    {
        m_ActivationDelayed = true;
        return false;
    }
    return true;
}

void LoadSceneOperation::IntegrateMainThread()
{
    RuntimeSceneManager* sceneManager = GetRuntimeSceneManager();
    if (sceneManager != nullptr)
        sceneManager->BeginIntegration(m_Scene);
    ReleaseQueues();

    if (m_Mode == kSceneLoadAdditive)
    {
        m_AwakeQueue.RegisterAll();
        IntegrateSceneObjects();
    }
    else
    {
        CompleteSingleLoad();
        if (m_Mode == kSceneLoadFirstScene && GetLoadingServices().physicsActivateAfterLoad)
            GetLoadingServices().physicsActivateAfterLoad(kAwakeCreatedOrReset);
    }

    if (sceneManager != nullptr)
        sceneManager->EndIntegration(m_Scene, m_Mode);
    if (m_Mode == kSceneLoadFirstScene)
        CallService(GetLoadingServices().runAfterFirstSceneLoadMethods);

    ReleaseMapRoom();
    m_AwakeQueue.Clear();
    SetProgress(1.0f);
}

void LoadSceneOperation::IntegrateSceneObjects()
{
    std::vector<Object*> loadedObjects;
    loadedObjects.reserve(m_AwakeQueue.Size());
    for (int bucket = 0; bucket < ActivationQueue::kBucketCount; ++bucket)
    {
        for (const ActivationItem& item : m_AwakeQueue.Bucket(bucket))
            loadedObjects.push_back(item.object);
    }
    m_Scene->CollectLevelManagers(loadedObjects.data(), loadedObjects.size());
    if (m_Mode != kSceneLoadAdditive)
        m_Scene->ActivateLevelManagers();

    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.sceneObjectsLoaded.Invoke(m_Scene->GetHandle(), m_AwakeQueue, m_Mode);
    m_AwakeQueue.AwakeAll(kAwakeLoadedFromFile, true);
    callbacks.sceneObjectsAwakened.Invoke(m_Scene->GetHandle(), m_AwakeQueue, m_Mode);
}

void LoadSceneOperation::CompleteSingleLoad()
{
    const LoadingServices& services = GetLoadingServices();
    CallService(services.hideKeyboard);

    // Objects kept across loads carry the keep mark while the scene objects are destroyed;
    // only the marks set here are taken off again.
    std::vector<std::int32_t> markedHere;
    if (RuntimeSceneManager* sceneManager = GetRuntimeSceneManager())
    {
        std::set<std::int32_t> kept;
        sceneManager->CollectDontDestroyOnLoadObjects(kept);
        for (std::int32_t instanceId : kept)
        {
            Object* object = FindLoadedObject(instanceId);
            if (object == nullptr || (object->GetHideFlags() & kHideFlagKeepAcrossLoads) != 0)
                continue;
            object->SetHideFlags(object->GetHideFlags() | kHideFlagKeepAcrossLoads);
            markedHere.push_back(instanceId);
        }
    }

    CallService(services.audioLevelWillChange);
    UnloadSceneObjects();

    for (std::int32_t instanceId : markedHere)
    {
        if (Object* object = FindLoadedObject(instanceId))
            object->SetHideFlags(object->GetHideFlags() & ~kHideFlagKeepAcrossLoads);
    }

    m_AwakeQueue.RegisterAll();
    IntegrateSceneObjects();

    CallService(services.playerAfterSceneLoad);
    if (m_Mode == kSceneLoadSingle)
    {
        MessageData data;
        data.SetData<int>(m_Scene->GetBuildIndex(), &MessageParameterTypes::Int);
        SendMessageToAllGameObjects(kOnLevelWasLoaded, data);
    }
    GetGlobalCallbacks().sceneLoadFinished.Invoke();
    CallService(services.resetTimeAfterLevelLoad);
}

void LoadSceneOperation::UnloadSceneObjects()
{
    const std::uint64_t start = MonotonicNanoseconds();
    std::vector<Object*> gameObjects;
    CollectObjectsOfTypeRecord(GameObject::s_TypeRecord, gameObjects, false);

    std::vector<std::int32_t> roots;
    std::vector<std::int32_t> others;
    for (Object* object : gameObjects)
    {
        if (object->IsPersistent() || (object->GetHideFlags() & kHideFlagKeepAcrossLoads) != 0)
            continue;
        const Transform* transform = TransformOf(*static_cast<GameObject*>(object));
        (transform == nullptr || transform->GetParent() == nullptr ? roots : others)
            .push_back(object->GetInstanceID());
    }
    // Destroying a root takes its subtree along; ids already gone are skipped.
    for (const std::vector<std::int32_t>* list : {&roots, &others})
    {
        for (std::int32_t instanceId : *list)
        {
            if (Object* object = FindLoadedObject(instanceId))
                DestroyObjectChecked(object, false);
        }
    }

    if (RuntimeSceneManager* sceneManager = GetRuntimeSceneManager())
        sceneManager->ForgetLoadedScenes();
    GetGlobalCallbacks().sceneObjectsUnloaded.Invoke();
    PrintfToConsole("UnloadTime: %f ms\n",
                    NanosecondsToMilliseconds(MonotonicNanoseconds() - start));
}
