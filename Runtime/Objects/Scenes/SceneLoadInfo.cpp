#include "Runtime/Objects/Scenes/SceneLoadInfo.h"

#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Storage/AssetBundles/AssetBundleManager.h"
#include "Runtime/Storage/PersistentManager.h"

#include <cstddef>

namespace
{
int BuildSettingsSceneCount(const BuildSettings* settings)
{
    return settings != nullptr ? static_cast<int>(settings->scenes.size()) : 0;
}

void TakeBuildSettingsScene(const BuildSettings& settings, int index, SceneLoadInfo& info)
{
    info.path = settings.GetScenePathAt(index);
    const std::size_t level = static_cast<std::size_t>(index);
    info.levelFile = level < settings.levelNames.size() ? settings.levelNames[level]
                                                        : FormatString("level%d", index);
}

// A scene of a loaded asset bundle: its objects are in the bundle's scene file, its shared
// assets in that file name followed by ".sharedAssets".
bool FindAssetBundleScene(const char* name, SceneLoadInfo& info)
{
    basic_string scenePath;
    basic_string sceneFile;
    if (!GetAssetBundleManager().GetSceneArchivePath(name, scenePath, sceneFile) ||
        !GetPersistentManager().IsStreamLoaded(sceneFile.c_str()))
        return false;
    info.path = scenePath;
    info.levelFile = sceneFile;
    info.sharedAssetsFile = basic_string::CStringConcat(sceneFile.c_str(), ".sharedAssets");
    return true;
}
} // namespace

bool ResolveSceneLoadInfo(const char* name, std::int32_t buildIndex, SceneLoadInfo& info)
{
    info = SceneLoadInfo();
    const BuildSettings* settings = GetBuildSettingsInstance();
    if (buildIndex == -1)
    {
        if (name == nullptr || name[0] == '\0')
            return false;
        if (FindAssetBundleScene(name, info))
            return true;
        if (settings == nullptr)
            return false;
        info.buildIndex = settings->FindSceneIndex(name);
        if (info.buildIndex < 0 || info.buildIndex >= BuildSettingsSceneCount(settings))
        {
            info.buildIndex = -1;
            return false;
        }
        TakeBuildSettingsScene(*settings, info.buildIndex, info);
    }
    else
    {
        if (buildIndex < 0 || buildIndex >= BuildSettingsSceneCount(settings))
            return false;
        info.buildIndex = buildIndex;
        TakeBuildSettingsScene(*settings, buildIndex, info);
    }

    if (info.path.empty() && info.levelFile.empty())
        return false;
    info.sharedAssetsFile = FormatString("sharedassets%d.assets", info.buildIndex);
    return true;
}
