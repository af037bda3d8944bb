#include "Runtime/GI/LightmapSettings.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/GI/IEnlighten.h"
#include "Runtime/GI/SharedLightmapSettingsData.h"
#include "Runtime/GfxDevice/Services/BuiltinTextures.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Scenes/VeltaScene.h"
#include "Runtime/Terrain/ITerrainManager.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstdio>
#include <string>

TypeRecord LightmapSettings::s_TypeRecord;

namespace
{
constexpr std::uint32_t kFirstIndexMarker = 0xFFFE;

const char* LightmapsModeName(std::int32_t mode)
{
    return mode == 0 ? "Non-Directional" : mode == 1 ? "Directional" : "Unknown";
}

// The device texture id of the Texture2D the reference names, else the black texture's id;
// false for the latter.
bool ResolveTextureId(std::int32_t instanceId, std::int32_t& textureId)
{
    const Texture2D* texture = PPtr<Texture2D>(instanceId).Get();
    textureId =
        std::int32_t(texture != nullptr ? texture->TextureIdOf() : GetBuiltinBlackTextureId());
    return texture != nullptr;
}

std::uint32_t ShiftIndex(std::uint32_t index, const LightmapIndexShift& shift)
{
    if (index >= kFirstIndexMarker || index < shift.low)
        return index;
    return (index + std::uint32_t(shift.high)) & 0xFFFFu;
}

void ForwardSceneLoaded(std::int32_t sceneHandle, AwakeFromLoadQueue&, std::int32_t loadMode)
{
    const LightmapSettings* loaded = nullptr;
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManager())
        if (VeltaScene* scene = scenes->GetSceneByHandle(sceneHandle))
            loaded = dynamic_cast<LightmapSettings*>(scene->GetLevelManager(kLightmapSettingsSlot));
    OnSceneLoadedForLightmaps(sceneHandle, loaded, loadMode);
}

void ForwardSceneUnloaded(std::int32_t sceneHandle)
{
    OnSceneUnloadedForLightmaps(sceneHandle);
}

const StaticInitCleanupRegistrar s_SceneCallbacks([](void*) { RegisterLightmapSceneCallbacks(); },
                                                  [](void*)
                                                  { UnregisterLightmapSceneCallbacks(); });
} // namespace

LightmapSettings::LightmapSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_SharedData(new SharedLightmapSettingsData())
{
}

LightmapSettings::~LightmapSettings()
{
    m_SharedData->Release();
    m_SharedData = nullptr;
}

void LightmapSettings::ResetToDefaults()
{
    m_ShadowMaskMode = 2;
    m_GISettings.SetDefaults();
}

void LightmapSettings::ActivateAfterLoad(std::int32_t awakeMode)
{
    LevelGameManager::ActivateAfterLoad(awakeMode);
    RebuildLightmapTextureIds();
}

void LightmapSettings::RebuildLightmapTextureIds()
{
    MakeSharedDataWritable();
    std::vector<LightmapTextureIds> ids(m_Lightmaps.size());
    bool hasShadowMask = false;
    for (std::size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        ResolveTextureId(m_Lightmaps[i].m_Lightmap, ids[i].lightmap);
        ResolveTextureId(m_Lightmaps[i].m_DirLightmap, ids[i].directionalLightmap);
        hasShadowMask |= ResolveTextureId(m_Lightmaps[i].m_ShadowMask, ids[i].shadowMask);
    }
    m_SharedData->SetLightmaps(ids.data(), std::int32_t(ids.size()));
    m_SharedData->hasShadowMask = hasShadowMask ? 1 : 0;
}

void LightmapSettings::SetRealtimeLightmapTextureIds(const RealtimeLightmapTextureIds* ids,
                                                     std::int32_t count)
{
    MakeSharedDataWritable();
    m_SharedData->SetRealtimeLightmaps(ids, count);
}

SharedLightmapSettingsData* LightmapSettings::AcquireSharedData()
{
    m_SharedData->Retain();
    return m_SharedData;
}

void LightmapSettings::MakeSharedDataWritable()
{
    if (m_SharedData->RefCount() == 1)
        return;
    SharedLightmapSettingsData* copy = new SharedLightmapSettingsData(*m_SharedData);
    m_SharedData->Release();
    m_SharedData = copy;
}

std::int32_t LightmapSettings::GetLightmapsMode() const
{
    return m_SharedData->lightmapsMode;
}

void LightmapSettings::SetLightmapsMode(std::int32_t mode)
{
    MakeSharedDataWritable();
    m_SharedData->lightmapsMode = mode;
}

void LightmapSettings::AppendLightmaps(std::int32_t sceneHandle,
                                       const std::vector<LightmapData>& lightmaps)
{
    const std::int64_t incoming = std::int64_t(lightmaps.size());
    if (incoming <= 0)
        return;
    if (std::int64_t(m_Lightmaps.size()) + incoming > kMaxLightmaps)
    {
        char message[160];
        std::snprintf(message, sizeof message,
                      "Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ",
                      int(incoming), int(kMaxLightmaps));
        ErrorString(static_cast<const char*>(message));
        return;
    }
    const std::int32_t first = std::int32_t(m_Lightmaps.size());
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.end());
    PushLightmapSceneRange(sceneHandle, first, std::int32_t(incoming), m_LightmapSceneRanges);
    RebuildLightmapTextureIds();
}

LightmapIndexShift LightmapSettings::RemoveSceneLightmaps(std::int32_t sceneHandle)
{
    const int k = FindLightmapSceneRange(m_LightmapSceneRanges, sceneHandle);
    if (k < 0)
        return LightmapIndexShift();
    const LightmapSceneRange range = m_LightmapSceneRanges[std::size_t(k)];
    // Stored ranges come from data: cut only what lies inside the list.
    const std::size_t size = m_Lightmaps.size();
    const std::size_t first = std::min(std::size_t(std::max(range.first, 0)), size);
    const std::size_t last = std::min(first + std::size_t(std::max(range.count, 0)), size);
    m_Lightmaps.erase(m_Lightmaps.begin() + std::ptrdiff_t(first),
                      m_Lightmaps.begin() + std::ptrdiff_t(last));
    m_LightmapSceneRanges.erase(m_LightmapSceneRanges.begin() + k);
    const bool wasLast = std::size_t(k) == m_LightmapSceneRanges.size();
    for (std::size_t i = std::size_t(k); i < m_LightmapSceneRanges.size(); ++i)
        m_LightmapSceneRanges[i].first -= range.count;
    RebuildLightmapTextureIds();
    if (wasLast)
        return LightmapIndexShift();
    return LightmapIndexShift{std::uint32_t(range.first + range.count), -range.count};
}

void LightmapSettings::ResetSceneRanges(std::int32_t sceneHandle)
{
    m_EnlightenSceneMapping.ResetSceneRanges(sceneHandle);
    ResetLightmapSceneRanges(sceneHandle, std::int32_t(m_Lightmaps.size()), m_LightmapSceneRanges);
}

void LightmapSettings::AppendSceneLightmaps(std::int32_t sceneHandle,
                                            const LightmapSettings& loaded)
{
    const bool hasSystems = !loaded.m_EnlightenSceneMapping.m_Systems.empty();
    if (loaded.m_Lightmaps.empty() && !hasSystems)
        return;
    if (loaded.GetLightmapsMode() != GetLightmapsMode())
    {
        const std::string message =
            std::string(
                "The loaded level has a different lightmaps mode than the current one. Current: ") +
            LightmapsModeName(GetLightmapsMode()) +
            ". Loaded: " + LightmapsModeName(loaded.GetLightmapsMode()) +
            ". Will use: " + LightmapsModeName(GetLightmapsMode()) + ".";
        WarningString(message);
    }
    const std::int32_t lightmapCount = std::int32_t(m_Lightmaps.size());
    const std::int32_t atlasCount = std::int32_t(m_EnlightenSceneMapping.m_SystemAtlases.size());
    if ((lightmapCount != 0 || atlasCount != 0) && GetITerrainManagerInterface() != nullptr)
        GetITerrainManagerInterface()->OffsetSceneLightmapIndices(sceneHandle, lightmapCount,
                                                                  atlasCount);
    AppendLightmaps(sceneHandle, loaded.m_Lightmaps);
    if (hasSystems)
        m_EnlightenSceneMapping.Append(sceneHandle, loaded.m_EnlightenSceneMapping);
    if (loaded.m_LightProbes != 0)
        m_LightProbes = loaded.m_LightProbes;
}

LightmapSettings* GetLightmapSettingsInstance()
{
    return dynamic_cast<LightmapSettings*>(ManagerFromSlot(kLightmapSettingsSlot));
}

const GISettings& GetGISettings()
{
    static const GISettings kDefaults;
    const LightmapSettings* settings = GetLightmapSettingsInstance();
    return settings != nullptr ? settings->m_GISettings : kDefaults;
}

void OnSceneLoadedForLightmaps(std::int32_t sceneHandle, const LightmapSettings* loaded,
                               std::int32_t loadMode)
{
    LightmapSettings* active = GetLightmapSettingsInstance();
    if (active != nullptr)
    {
        if (loadMode == 1 || loadMode == 5)
        {
            if (loaded != nullptr && loaded != active)
                active->AppendSceneLightmaps(sceneHandle, *loaded);
        }
        else
        {
            active->ResetSceneRanges(sceneHandle);
        }
    }
    if (IEnlighten* enlighten = GetIEnlightenInterface())
        enlighten->OnSceneLoaded(sceneHandle);
}

namespace
{
LiveRendererLightmapShifter s_LiveRendererShifter = nullptr;
}

void SetLiveRendererLightmapShifter(LiveRendererLightmapShifter shifter)
{
    s_LiveRendererShifter = shifter;
}

std::pair<LightmapIndexShift, LightmapIndexShift>
OnSceneUnloadedForLightmaps(std::int32_t sceneHandle)
{
    LightmapSettings* active = GetLightmapSettingsInstance();
    if (active == nullptr)
        return {};
    LightmapIndexShift atlases;
    const int k = active->m_EnlightenSceneMapping.FindSceneRange(sceneHandle);
    if (k >= 0)
    {
        atlases = active->m_EnlightenSceneMapping.RemoveSceneRange(k);
        if (IEnlighten* enlighten = GetIEnlightenInterface())
            enlighten->UpdateSceneData("");
    }
    const LightmapIndexShift lightmaps = active->RemoveSceneLightmaps(sceneHandle);
    if (lightmaps.Moves() || atlases.Moves())
    {
        if (s_LiveRendererShifter != nullptr)
            s_LiveRendererShifter(lightmaps, atlases);
        if (GetITerrainManagerInterface() != nullptr)
            GetITerrainManagerInterface()->ShiftLightmapIndices(lightmaps, atlases);
    }
    return {lightmaps, atlases};
}

std::uint32_t ShiftLightmapIndexWord(std::uint32_t packed, const LightmapIndexShift& lightmaps,
                                     const LightmapIndexShift& atlases)
{
    const std::uint32_t staticIndex = ShiftIndex(packed & 0xFFFFu, lightmaps);
    const std::uint32_t dynamicIndex = ShiftIndex(packed >> 16, atlases);
    return staticIndex | (dynamicIndex << 16);
}

void RegisterLightmapSceneCallbacks()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.sceneObjectsLoaded.Register(&ForwardSceneLoaded);
    callbacks.sceneUnloading.Register(&ForwardSceneUnloaded);
}

void UnregisterLightmapSceneCallbacks()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.sceneObjectsLoaded.Unregister(&ForwardSceneLoaded);
    callbacks.sceneUnloading.Unregister(&ForwardSceneUnloaded);
}
