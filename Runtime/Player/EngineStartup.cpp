#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/RenderBufferServices.h"

#include "Runtime/Objects/ScreenCapture.h"
#include "Runtime/Player/QuenixScriptMessageDispatcher.h"
#include "Runtime/Player/OnScreenKeyboardGlue.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Log/LogHandlerList.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/GfxDevice/Services/BuiltinTextures.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/AsyncReadManager.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Scenes/LoadSceneOperation.h"
#include "Runtime/Objects/Scenes/LoadingServices.h"
#include "Runtime/Objects/Scenes/PreloadManager.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/ApplicationMessages.h"
#include "Runtime/Player/BuiltinResourceManager.h"
#include "Runtime/Player/EngineCallbackSet.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ModuleClassRegistration.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerTempRenderTextures.h"
#include "Runtime/Textures/CustomRenderTextureManager.h"
#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/UnloadPreviousLevelObjects.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Runtime/Player/PlayerDeferredShading.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTimeParameters.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/Files/FileUtilities.h"
#include "Runtime/Storage/Files/PathNameUtility.h"
#include "Runtime/Storage/PersistentManager.h"

#include <algorithm>
#include <vector>

namespace
{
// The built-in shaders, when the resource file holds them. Without one, shaders that cannot
// run keep no runtime form (their users check for that), which is no start-up error.
Shader* FindBuiltinShader(const char* name)
{
    const BuiltinResourceManager* resources = GetBuiltinResourceManager();
    if (resources == nullptr || !resources->IsRegistered())
        return nullptr;
    const std::int32_t instanceId = resources->FindInstanceId(Shader::s_TypeRecord, name);
    return instanceId != 0 ? PPtr<Shader>(instanceId).Get() : nullptr;
}

bool s_RuntimeInitialized = false;
bool s_EngineInitialized = false;
bool s_GraphicsInitialized = false;
bool s_JobSystemStarted = false;
PlayerState s_PlayerState = kPlayerRunning;

constexpr const char* kGlobalManagersFile = "globalgamemanagers";
constexpr const char* kGlobalManagersAssetsFile = "globalgamemanagers.assets";
constexpr const char* kPlayerDataArchive = "data.velta3d";
constexpr const char* kFirstLevelFile = "level0";
constexpr const char* kFirstSharedAssetsFile = "sharedassets0.assets";
constexpr std::int32_t kAllGlobalManagerSlots = (1 << kGlobalManagerSlotCount) - 1;
// Object flag bit 15, hide-flag bit 2: the object is kept out of the scene teardown.
constexpr std::uint32_t kHideFlagKeptAtShutdown = 1u << (15 - Object::kHideFlagsShift);

// The bundle keeps the file in its "Data" folder; a player whose data folder has another name
// (a file system that tells cases apart) finds it in the data folder itself.
void RegisterBuiltinResourcePaths(PersistentManager& manager, const char* dataFolder,
                                  const char* bundleFolder)
{
    basic_string resources =
        AppendPathName(basic_string(bundleFolder), basic_string("Data/velta default resources"));
    const basic_string besideData =
        AppendPathName(basic_string(dataFolder), basic_string("velta default resources"));
    if (!RegularFileExists(resources) && RegularFileExists(besideData))
        resources = besideData;
    manager.SetPathRemap("library/velta default resources", resources.c_str());
    manager.SetPathRemap("resources/velta_builtin_extra", "Resources/velta_builtin_extra");
}

bool IsKeptAtShutdown(const Object& object)
{
    return (object.GetHideFlags() & kHideFlagKeptAtShutdown) != 0;
}

// The instance ids of the non-persistent root game objects that have a transform.
std::vector<std::int32_t> RemainingRootGameObjectIds()
{
    std::vector<Object*> gameObjects;
    CollectObjectsOfTypeRecord(GameObject::s_TypeRecord, gameObjects, true);
    std::vector<std::int32_t> ids;
    for (Object* object : gameObjects)
    {
        const Transform* transform = static_cast<GameObject*>(object)->QueryComponent<Transform>();
        if (!object->IsPersistent() && transform != nullptr && transform->GetParent() == nullptr)
            ids.push_back(object->GetInstanceID());
    }
    return ids;
}

// Scene roots first, so that each hierarchy goes down with its root; then the roots left.
void DestroySceneGameObjects()
{
    std::vector<std::int32_t> levelObjects;
    CollectLevelGameObjectIds(levelObjects);
    DestroyLiveRootGameObjects(levelObjects);
    DestroyLiveObjects(RemainingRootGameObjectIds());
}

bool IsSceneContent(const Object* object)
{
    return object->IsDerivedFrom(GameObject::s_TypeRecord) ||
           object->IsDerivedFrom(Velta::Component::s_TypeRecord);
}

// Scene content goes before the assets it uses: a camera still targeting a render texture
// would otherwise see its texture released under it and report it.
template <class Filter>
void DeleteObjectsWhere(Filter filter)
{
    std::vector<Object*> objects;
    CollectObjectsOfTypeRecord(Object::s_TypeRecord, objects, true);
    std::stable_partition(objects.begin(), objects.end(), &IsSceneContent);
    for (Object* object : objects)
        if (filter(*object))
            DeleteObjectAndFree(object);
}

bool IsGameManager(const Object& object)
{
    return object.IsDerivedFrom(GameManager::s_TypeRecord);
}

void ResetTimeAfterLevelLoad()
{
    if (TimeManager* time = GetTimeManagerInstance())
        time->DidLoadLevel();
}

void RunAfterFirstSceneLoadMethods()
{
    RuntimeInitializeOnLoadManager::OnSceneLoadCompleted(2);
}

// The loading thread reads script components, whose script classes it resolves through the
// script runtime: it attaches itself while it runs.
void* ObtainLoadingThreadAttachment()
{
    static char attachment;
    return &attachment;
}

void AttachLoadingThread(void*)
{
    ScriptingThreadAttach("Loading.PreloadManager");
}

void DetachLoadingThread()
{
    ScriptingThreadDetach();
}

// The player's steps around scene loads, which the loading queue calls.
void InstallPlayerLoadingServices()
{
    LoadingServices& services = GetLoadingServices();
    services.playerAfterSceneLoad = &AfterLevelLoaded;
    services.resetTimeAfterLevelLoad = &ResetTimeAfterLevelLoad;
    services.runAfterFirstSceneLoadMethods = &RunAfterFirstSceneLoadMethods;
    services.unloadUnusedAssets = &UnloadUnusedAssets;
    services.hideKeyboard = &KeyboardHide;
    services.obtainManagedThreadAttachment = &ObtainLoadingThreadAttachment;
    services.attachManagedThread = &AttachLoadingThread;
    services.detachManagedThread = &DetachLoadingThread;
}

void RemovePlayerLoadingServices()
{
    LoadingServices& services = GetLoadingServices();
    services.playerAfterSceneLoad = nullptr;
    services.resetTimeAfterLevelLoad = nullptr;
    services.runAfterFirstSceneLoadMethods = nullptr;
    services.unloadUnusedAssets = nullptr;
    services.hideKeyboard = nullptr;
    services.obtainManagedThreadAttachment = nullptr;
    services.attachManagedThread = nullptr;
    services.detachManagedThread = nullptr;
}

// Slot 0 (the player settings) goes last, with everything else.
void DeleteManagersInReverseSlotOrder()
{
    for (int slot = kManagerSlotCount - 1; slot >= 1; --slot)
    {
        GameManager* manager = ManagerFromSlot(slot);
        if (manager == nullptr)
            continue;
        SetManagerInSlot(slot, nullptr);
        DeleteObjectAndFree(manager);
    }
}
} // namespace

PlayerState GetPlayerState()
{
    return s_PlayerState;
}

void SetPlayerState(PlayerState state)
{
    s_PlayerState = state;
}

void InitializeRuntimeBasics()
{
    if (s_RuntimeInitialized)
        return;
    SetMainThreadId(CurrentThreadId());
    ScriptingRuntimeInitialize(0, nullptr);
    s_RuntimeInitialized = true;
    AllocatorRegistryInstance().EnsureThreadTempAllocator();
    FileSystemRegistry::Create();
    RunInitFunctions();
    ReadGfxThreadingOptions();
}

void CleanupRuntimeBasics()
{
    if (!s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = false;
    // Normally stopped at player cleanup, like the reader below.
    ScriptingRuntimeShutdown();
    // Normally gone with the persistent manager at player cleanup.
    AsyncReadManager::Destroy();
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
    s_EngineInitialized = true;
    SetMainThreadId(CurrentThreadId());
    StartBatchDeleteWorker();

    RegisterAllEngineClasses();
    RegisterModuleClasses();
    InstallQuenixScriptMessageDispatcher();
    TypeRegistry* typeRegistry = GetTypeRegistry();
    typeRegistry->AssignRuntimeTypeIndices();
    GetMessageHandlerRegistry().Initialize(typeRegistry, &Object::s_TypeRecord);
    ResolveManagerTypeRecords();

    EngineCallbackSet::EnsureModulesRegistered(nullptr);
    EngineCallbackSet::Instance()->initialize.Invoke();

    CreatePlayerTempRenderTexturePool();
    CreateCustomRenderTextureManager();
    InitializeScreenManager();
    InstallPlayerLoadingServices();
    typeRegistry->InitializeAllClasses();
    InstallDefaultPlayerLoopCallbacks();
    AsyncReadManager::Create();
    return true;
}

bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* bundleFolder)
{
    FileSystemRegistry* fileSystem = FileSystemInstance();
    fileSystem->SetCurrentDirectory(dataFolder);
    CreatePersistentManager();
    RegisterBuiltinResourcePaths(GetPersistentManager(), dataFolder, bundleFolder);
    InitializeEngine();

    const basic_string folder(dataFolder);
    fileSystem->InstallPlayerDataArchive(
        dataFolder, AppendPathName(folder, basic_string(kPlayerDataArchive)).c_str());
    if (!RegularFileExists(AppendPathName(folder, basic_string(kGlobalManagersFile))))
    {
        ConsolePrintError("No GlobalGameManagers file was found at %s, quitting player!\n",
                        dataFolder);
        return false;
    }
    const basic_string error = LoadGlobalManagersNoGraphics(kGlobalManagersFile);
    if (!error.empty())
    {
        ConsolePrintError("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    GetGlobalCallbacks().engineStartedNoGraphics.Invoke();
    return true;
}

bool InitializeEngineGraphics()
{
    if (s_GraphicsInitialized)
        return true;
    PrintfToConsole("Initialize engine version: %s\n", GetEngineVersionText());
    if (JobQueueInstance() == nullptr)
    {
        CreateJobSystem();
        s_JobSystemStarted = true;
    }
    GetTypeRegistry()->PostInitializeAllClasses();
    // Every class has registered its handlers by now: one bit per (class, message) from here.
    GetMessageHandlerRegistry().BuildHandledBits();
    InitializeBuiltinResources();
    Shader::SetBuiltinShaderFinder(&FindBuiltinShader);
    Shader::LoadErrorShaderAtStart();
    Shader::BuildShadersReadBeforeDevice();
    // The defaults of texture properties that hold no texture, and the other code-made textures.
    InitializeBuiltinTextures();
    PassContext::CreateGlobal();
    SetShaderTimeParameters(-1.0f);
    if (GraphicsSettings* settings = GetGraphicsSettings())
        settings->WarmUpPreloadedShaders();
    s_GraphicsInitialized = true;
    GetGlobalCallbacks().engineGraphicsInitialized.Invoke();
    return true;
}

bool PlayerInitEngineGraphics()
{
    InitializeEngineGraphics();
    const basic_string unsupported = GetUnsupportedGraphicsMessage();
    if (!unsupported.empty())
    {
        ConsolePrintError("PlayerInitEngineGraphics: GPU not supported; %s\n", unsupported.c_str());
        return false;
    }
    const basic_string error = LoadGlobalManagersWithGraphics(
        kGlobalManagersFile, kGlobalManagersAssetsFile, kAllGlobalManagerSlots);
    if (!error.empty())
    {
        ConsolePrintError("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    InstallPlayerDeferredShading();
    GetGlobalCallbacks().playerGraphicsStarted.Invoke();
    return true;
}

AsyncOperation* LoadFirstScene(bool background)
{
    if (TimeManager* time = GetTimeManagerInstance())
        time->ResetTime(true);
    const BuildSettings* buildSettings = GetBuildSettingsInstance();
    RuntimeSceneManager* scenes = GetRuntimeSceneManager();
    if (buildSettings == nullptr || scenes == nullptr)
        return nullptr;
    const basic_string path = buildSettings->GetScenePathAt(0);
    if (!background)
    {
        scenes->LoadSceneBlocking(path.c_str(), kFirstLevelFile, kFirstSharedAssetsFile,
                                  SceneIdentifier(), 0, kSceneLoadFirstScene);
        return nullptr;
    }
    return scenes->CreateSceneAndLoad(path.c_str(), kFirstLevelFile, kFirstSharedAssetsFile,
                                      SceneIdentifier(), 0, kSceneLoadFirstScene, false);
}

AsyncOperation* BeginFirstSceneLoad(bool background)
{
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManager())
        if (scenes->GetActiveScene() == nullptr)
            scenes->CreateEmptyActiveScene();
    GetGlobalCallbacks().beforeFirstSceneLoad.Invoke();
    return LoadFirstScene(background);
}

void AfterLevelLoaded()
{
    GetGlobalCallbacks().sceneLoadedIntoPlayer.Invoke();
    // Every free texture has an age of at least one: none survives the load.
    CollectTempRenderTextures(0);
    if (DelayedCallManager* delayedCalls = GetDelayedCallManagerInstance())
        delayedCalls->Update(16);
    if (QualitySettings* quality = GetQualitySettings())
        quality->ApplySettings(-1, false);
}

bool NotifyPlayerQuit(bool forceQuit)
{
    if (!IsManagerInSlot(kPlayerSettingsSlot))
        return true;
    InputManager* input = GetInputManagerInstance();
    if (input != nullptr)
        input->RequestQuit();
    MessageData noData;
    SendMessageToAllGameObjects(OnApplicationQuitMessage(), noData);
    const bool quitStands = input == nullptr || input->ShouldQuit() || input->ShouldStop();
    if (!forceQuit && !quitStands)
        return false;
    if (ScreenManager* screen = GetScreenManagerPointer())
    {
        screen->SetIsFocused(false);
        screen->SetAllowCursorLock(false);
    }
    PreloadManager::StopPreloading();
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManager())
        scenes->AbortLoadingScenes();
    return true;
}

bool PlayerCleanup(bool forceQuit)
{
    SetPlayerState(kPlayerPaused);
    if (!NotifyPlayerQuit(forceQuit))
    {
        SetPlayerState(kPlayerRunning);
        return false;
    }
    GetGlobalCallbacks().playerQuitting.Invoke();
    PreloadManager::StopPreloading();
    PlayerPrefs::Sync();
    CleanupEngine();
    ScriptingRuntimeShutdown();
    DestroyPreloadManager();
    if (s_JobSystemStarted)
    {
        DestroyJobSystem();
        s_JobSystemStarted = false;
    }
    DestroyPersistentManager();
    // The serialized files that the persistent manager closed read through it.
    AsyncReadManager::Destroy();
    return true;
}

void DestroyAllObjectsAtShutdown()
{
    GetGlobalCallbacks().beforeShutdownDestroy.Invoke();
    RemovePlayerDeferredShading();
    DestroySceneGameObjects();
    ReleaseAllTempRenderTextures();
    DeleteObjectsWhere([](const Object& object)
                       { return !IsKeptAtShutdown(object) && !IsGameManager(object); });
    GetGlobalCallbacks().afterShutdownDestroy.Invoke();
    DeleteObjectsWhere([](const Object& object) { return !IsGameManager(object); });
    DeleteManagersInReverseSlotOrder();
    DeleteObjectsWhere([](const Object&) { return true; });
    WaitForScreenShotWriter();
}

void CleanupEngineGraphics()
{
    if (!s_GraphicsInitialized)
        return;
    if (BuiltinResourceManager* builtins = GetBuiltinResourceManager())
        builtins->UnloadAllResources();
    // The shared error form's programs belong to the device: they go while it still exists.
    Shader::ShutdownErrorForm();
    ReleaseBuiltinTextures();
    s_GraphicsInitialized = false;
}

void CleanupEngine()
{
    if (!s_EngineInitialized)
        return;
    s_EngineInitialized = false;
    if (GfxDevice* device = GetGfxDevicePointer())
        device->FinishCommands();
    DestroyAllObjectsAtShutdown();
    GetMessageHandlerRegistry().Clear();
    GetTypeRegistry()->CleanupAllClasses();
    EngineCallbackSet::EnsureModulesRegistered(nullptr);
    EngineCallbackSet::Instance()->cleanup.Invoke();
    CleanupEngineGraphics();
    DestroyGfxDevice();
    ReleasePresentResources();
    StopBatchDeleteWorker();
    RemovePlayerLoadingServices();
    DestroyTempRenderTexturePool();
    DestroyCustomRenderTextureManager();
    ReleaseScreenManager();
    Shader::ShutdownErrorForm();
    Shader::SetBuiltinShaderFinder(nullptr);
    PassContext::DestroyGlobal();
}
