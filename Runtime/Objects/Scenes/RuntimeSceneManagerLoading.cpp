// The scene manager's scene loading: resolving a scene by name or build index, making its
// scene record and queuing its load operation.

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/Scenes/LoadSceneOperation.h"
#include "Runtime/Objects/Scenes/PreloadManager.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Scenes/SceneLoadInfo.h"
#include "Runtime/Objects/Scenes/UnloadUnusedAssetsOperation.h"

namespace
{
void ReportUnresolvedScene(const char* name, std::int32_t buildIndex)
{
    if (buildIndex >= 0)
        ErrorString(FormatString(
            "Scene with build index: %d couldn't be loaded because it has not been added to the "
            "build settings.\nTo add a scene to the build settings use the menu File->Build "
            "Settings...",
            buildIndex));
    else if (name != nullptr && name[0] != '\0')
        ErrorString(FormatString(
            "Scene '%s' couldn't be loaded because it has not been added to the build settings "
            "or the AssetBundle has not been loaded.\nTo add a scene to the build settings use "
            "the menu File->Build Settings...",
            name));
    else
        ErrorString(FormatString(
            "Cannot load scene: Invalid scene name (empty string) and invalid build index %d",
            buildIndex));
}
} // namespace

LoadSceneOperation* RuntimeSceneManager::LoadSceneByIndexOrName(const char* name,
                                                                std::int32_t buildIndex,
                                                                bool additive,
                                                                bool mustCompleteNextFrame)
{
    SceneLoadInfo info;
    if (!ResolveSceneLoadInfo(name, buildIndex, info))
    {
        ReportUnresolvedScene(name, buildIndex);
        return nullptr;
    }
    return CreateSceneAndLoad(
        info.path.c_str(), info.levelFile.c_str(), info.sharedAssetsFile.c_str(), SceneIdentifier(),
        info.buildIndex, additive ? kSceneLoadAdditive : kSceneLoadSingle, mustCompleteNextFrame);
}

LoadSceneOperation* RuntimeSceneManager::CreateSceneAndLoad(
    const char* path, const char* levelFile, const char* sharedAssetsFile,
    const SceneIdentifier& identifier, std::int32_t buildIndex, std::int32_t mode,
    bool mustCompleteNextFrame, VeltaScene** outScene)
{
    VeltaScene* scene =
        VeltaScene::Create(kMemSceneLoad, path, sharedAssetsFile, buildIndex, identifier);
    AddScene(scene);
    if (outScene != nullptr)
        *outScene = scene;
    return QueueLoadSceneOperation(scene, levelFile, mode, mustCompleteNextFrame);
}

LoadSceneOperation* RuntimeSceneManager::QueueLoadSceneOperation(VeltaScene* scene,
                                                                 const char* levelFile,
                                                                 std::int32_t mode,
                                                                 bool mustCompleteNextFrame)
{
    LoadSceneOperation* operation =
        new LoadSceneOperation(*scene, levelFile, mode, mustCompleteNextFrame);
    AddLoadingScene(scene);
    PreloadManagerInstance().Enqueue(*operation);
    if (mode == kSceneLoadSingle)
        CreateUnloadUnusedAssetsOperation(true)->Release();
    return operation;
}

VeltaScene* RuntimeSceneManager::LoadSceneBlocking(const char* path, const char* levelFile,
                                                   const char* sharedAssetsFile,
                                                   const SceneIdentifier& identifier,
                                                   std::int32_t buildIndex, std::int32_t mode)
{
    VeltaScene* scene = nullptr;
    LoadSceneOperation* operation = CreateSceneAndLoad(path, levelFile, sharedAssetsFile,
                                                       identifier, buildIndex, mode, true, &scene);
    PreloadManagerInstance().WaitForAllOperations();
    operation->Release();
    return scene;
}
