#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"

namespace
{
// The stored order of the built-in features.
constexpr struct
{
    GraphicsSettings::BuiltinShader feature;
    const char* name;
} kStoredBuiltinShaders[] = {
    {GraphicsSettings::kDeferred, "m_Deferred"},
    {GraphicsSettings::kDeferredReflections, "m_DeferredReflections"},
    {GraphicsSettings::kScreenSpaceShadows, "m_ScreenSpaceShadows"},
    {GraphicsSettings::kLegacyDeferred, "m_LegacyDeferred"},
    {GraphicsSettings::kDepthNormals, "m_DepthNormals"},
    {GraphicsSettings::kMotionVectors, "m_MotionVectors"},
    {GraphicsSettings::kLightHalo, "m_LightHalo"},
    {GraphicsSettings::kLensFlare, "m_LensFlare"},
};
constexpr const char* kTierNames[GraphicsSettings::kTierCount] = {
    "m_TierSettings_Tier1", "m_TierSettings_Tier2", "m_TierSettings_Tier3"};
// Data of this version or older had no lighting flags worth keeping.
constexpr int kLastVersionWithoutLightingFlags = 10;
constexpr std::uint32_t kBuiltinMaterialHideFlags = 61;

int ActivePassCount(const Shader& shader)
{
    const ParsedShader* form = shader.GetRuntimeForm();
    if (form == nullptr || form->subShaders.empty())
        return 0;
    const int active = Shader::GetActiveSubShaderIndex(shader);
    if (active < 0 || active >= static_cast<int>(form->subShaders.size()))
        return 0;
    return form->subShaders[static_cast<std::size_t>(active)]->passCount;
}
} // namespace

Shader* BuiltinShaderSettings::GetMaterial(PPtr<Material>& holder, int minimumPassCount) const
{
    Shader* shader = m_Shader;
    if (shader == nullptr)
        return nullptr;
    // Loaded with the game managers, before the device, its runtime form may not be built yet.
    shader->EnsureBuilt();
    if (ActivePassCount(*shader) < minimumPassCount)
    {
        ErrorStringObject(FormatString("This custom render path shader needs to have at least %i "
                                       "passes.",
                                       minimumPassCount),
                          shader->GetInstanceID());
        return nullptr;
    }
    Material* material = holder;
    if (material == nullptr)
        holder = PPtr<Material>(Material::CreateWithShader(shader, kBuiltinMaterialHideFlags));
    else if (material->GetShader() != shader)
        material->SetShader(shader);
    return shader;
}

template <class TransferFunction>
void BuiltinShaderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Shader, "m_Shader");
}

template <class TransferFunction>
void TierGraphicsSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderingPath, "renderingPath");
    transfer.Transfer(hdrMode, "hdrMode");
    transfer.Transfer(realtimeGICPUUsage, "realtimeGICPUUsage");
    transfer.Transfer(useCascadedShadowMaps, "useCascadedShadowMaps");
    transfer.Transfer(enableLPPV, "enableLPPV");
    transfer.Transfer(useHDR, "useHDR");
    transfer.Align();
}

template <class TransferFunction>
void RenderPipelineReference::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        transfer.TransferInstanceId(instanceId);
    }
    else if constexpr (TransferFunction::IsReading())
    {
        PersistentReference stored;
        transfer.Transfer(stored.fileId, "m_FileID");
        transfer.Transfer(stored.pathId, "m_PathID");
        instanceId = ResolveReadReference(stored, transfer.GetFlags());
    }
    else
    {
        PersistentReference stored = ReferenceToWrite(instanceId, transfer.GetFlags());
        transfer.Transfer(stored.fileId, "m_FileID");
        transfer.Transfer(stored.pathId, "m_PathID");
    }
}

void GraphicsSettings::ResetToDefaults()
{
    GlobalGameManager::ResetToDefaults();
    for (BuiltinShaderSettings& entry : m_BuiltinShaders)
        entry.m_Mode = 1;
    m_PreloadedShaders.clear();
    for (TierGraphicsSettings& tier : m_Tiers)
        tier = TierGraphicsSettings();
    m_TransparencySortMode = 0;
    m_TransparencySortAxis = Vector3f(0.0f, 0.0f, 1.0f);
    m_LightsUseLinearIntensity = false;
    m_LightsUseColorTemperature = false;
}

template <class TransferFunction>
void GraphicsSettings::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kClassVersion);
    for (const auto& stored : kStoredBuiltinShaders)
        transfer.Transfer(m_BuiltinShaders[stored.feature], stored.name);
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders");
    transfer.Transfer(m_SpritesDefaultMaterial, "m_SpritesDefaultMaterial");
    transfer.Transfer(m_CustomRenderPipeline, "m_CustomRenderPipeline");
    transfer.Transfer(m_TransparencySortMode, "m_TransparencySortMode");
    transfer.Transfer(m_TransparencySortAxis, "m_TransparencySortAxis");
    for (int tier = 0; tier < kTierCount; ++tier)
        transfer.Transfer(m_Tiers[tier], kTierNames[tier]);
    const bool linearBefore = m_LightsUseLinearIntensity;
    const bool temperatureBefore = m_LightsUseColorTemperature;
    transfer.Transfer(m_LightsUseLinearIntensity, "m_LightsUseLinearIntensity");
    transfer.Transfer(m_LightsUseColorTemperature, "m_LightsUseColorTemperature");
    transfer.Align();
    if constexpr (TransferFunction::IsSafeRead())
        if (transfer.VersionAtMost(kLastVersionWithoutLightingFlags))
            m_LightsUseLinearIntensity = m_LightsUseColorTemperature = false;
    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsReferenceRemap())
        if (m_LightsUseLinearIntensity != linearBefore ||
            m_LightsUseColorTemperature != temperatureBefore)
            OnLightingFlagChanged();
}

void GraphicsSettings::OnLightingFlagChanged()
{
    std::vector<Object*> shaders;
    CollectObjectsOfTypeRecord(Shader::s_TypeRecord, shaders, false);
    for (Object* shader : shaders)
        Shader::ScheduleSubShaderRecheck(static_cast<Shader*>(shader));
}

const TierGraphicsSettings& GraphicsSettings::GetCurrentTierSettings() const
{
    const int tier = GetGraphicsCaps().activeTier;
    return m_Tiers[tier >= 0 && tier < kTierCount ? tier : kTierCount - 1];
}

DEFINE_FIELD_TRANSFERS(GraphicsSettings, GlobalGameManager, TransferFields)

void GraphicsSettings::WarmUpPreloadedShaders()
{
    for (const PPtr<ShaderVariantCollection>& reference : m_PreloadedShaders)
        if (ShaderVariantCollection* collection = reference.Get())
            collection->WarmUp();
}

GraphicsSettings* GetGraphicsSettings()
{
    return static_cast<GraphicsSettings*>(ManagerFromSlot(kGraphicsSettingsSlot));
}

GraphicsSettings* GetGraphicsSettingsB()
{
    return GetGraphicsSettings();
}
