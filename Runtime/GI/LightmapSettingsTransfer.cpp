// The stored form of the lightmap settings and of the GI scene mapping, in every transfer kind.

#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/SharedLightmapSettingsData.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

namespace
{
constexpr int kLightmapSettingsVersion = 9;
constexpr int kLightmapDataVersion = 2;
constexpr int kGISettingsVersion = 2;

struct RendererReference
{
    static const char* Name() { return "PPtr<Object>"; }
};
struct LightProbesReference
{
    static const char* Name() { return "PPtr<LightProbes>"; }
};
struct TextureReference
{
    static const char* Name() { return "PPtr<Texture2D>"; }
};

// An object reference kept as a bare instance id, stored as the reference of the Kind's class.
template <class Kind>
struct InstanceIdReference
{
    std::int32_t id = 0;

    static const char* TypeName() { return Kind::Name(); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        PPtr<Object> reference(id);
        reference.Transfer(transfer);
        id = reference.GetInstanceID();
    }
};

template <class Kind, class TransferFunction>
void TransferReference(TransferFunction& transfer, std::int32_t& id, const char* name)
{
    InstanceIdReference<Kind> reference{id};
    transfer.Transfer(reference, name);
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        if (transfer.IsWriteBack())
            id = reference.id;
    }
    else if constexpr (TransferFunction::IsReading())
    {
        id = reference.id;
    }
}

// A field kept in memory as another type than it is stored as; an absent field keeps its value.
template <class Stored, class Value, class TransferFunction>
void TransferAs(TransferFunction& transfer, Value& value, const char* name)
{
    Stored stored = Stored(value);
    transfer.Transfer(stored, name);
    if constexpr (TransferFunction::IsReading())
        value = Value(stored);
}

struct Vector4fRecord
{
    float* values;

    static const char* TypeName() { return "Vector4f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(values[0], "x");
        transfer.Transfer(values[1], "y");
        transfer.Transfer(values[2], "z");
        transfer.Transfer(values[3], "w");
    }
};
} // namespace

template <class TransferFunction>
void EnlightenRendererInformation::Transfer(TransferFunction& transfer)
{
    TransferReference<RendererReference>(transfer, renderer, "renderer");
    Vector4fRecord placement{dynamicLightmapSTInSystem};
    transfer.Transfer(placement, "dynamicLightmapSTInSystem");
    transfer.Transfer(systemId, "systemId");
    transfer.Transfer(instanceHash, "instanceHash");
}

template <class TransferFunction>
void EnlightenSystemInformation::Transfer(TransferFunction& transfer)
{
    TransferAs<std::uint32_t>(transfer, rendererIndex, "rendererIndex");
    TransferAs<std::uint32_t>(transfer, rendererSize, "rendererSize");
    transfer.Transfer(atlasIndex, "atlasIndex");
    transfer.Transfer(atlasOffsetX, "atlasOffsetX");
    transfer.Transfer(atlasOffsetY, "atlasOffsetY");
    transfer.Transfer(inputSystemHash, "inputSystemHash");
    transfer.Transfer(radiositySystemHash, "radiositySystemHash");
}

template <class TransferFunction>
void EnlightenSystemAtlasInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(atlasSize, "atlasSize");
    transfer.Transfer(atlasHash, "atlasHash");
    transfer.Transfer(firstSystemId, "firstSystemId");
}

template <class TransferFunction>
void EnlightenTerrainChunksInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstSystemId, "firstSystemId");
    transfer.Transfer(numChunksInX, "numChunksInX");
    transfer.Transfer(numChunksInY, "numChunksInY");
}

template <class TransferFunction>
void EnlightenSceneMapping::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Renderers, "m_Renderers");
    transfer.Transfer(m_Systems, "m_Systems");
    transfer.Transfer(m_Probesets, "m_Probesets");
    transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
    transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
    if constexpr (TransferFunction::IsReading())
        BuildRendererIndex();
}

template <class TransferFunction>
void LightmapData::Transfer(TransferFunction& transfer)
{
    transfer.SetClassVersion(kLightmapDataVersion);
    TransferReference<TextureReference>(transfer, m_Lightmap, "m_Lightmap");
    TransferReference<TextureReference>(transfer, m_DirLightmap, "m_DirLightmap");
    if constexpr (TransferFunction::IsSafeRead())
        if (transfer.VersionAtMost(1))
            TransferReference<TextureReference>(transfer, m_DirLightmap, "m_IndirectLightmap");
    TransferReference<TextureReference>(transfer, m_ShadowMask, "m_ShadowMask");
}

template <class TransferFunction>
void GISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetClassVersion(kGISettingsVersion);
    transfer.Transfer(m_BounceScale, "m_BounceScale");
    transfer.Transfer(m_IndirectOutputScale, "m_IndirectOutputScale");
    transfer.Transfer(m_AlbedoBoost, "m_AlbedoBoost");
    transfer.Transfer(m_TemporalCoherenceThreshold, "m_TemporalCoherenceThreshold");
    // Realtime environment lighting means nothing without baked lightmaps: stored as 0.
    std::uint32_t environmentMode = std::uint32_t(m_EnvironmentLightingMode);
    if constexpr (TransferFunction::IsWriting())
        if (environmentMode == 1 && m_EnableBakedLightmaps == 0)
            environmentMode = 0;
    transfer.Transfer(environmentMode, "m_EnvironmentLightingMode");
    if constexpr (TransferFunction::IsReading())
        m_EnvironmentLightingMode = std::int32_t(environmentMode);
    TransferAs<bool>(transfer, m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
    TransferAs<bool>(transfer, m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps");
    transfer.Align();
    if constexpr (TransferFunction::IsSafeRead())
    {
        if (transfer.VersionAtMost(1))
        {
            bool dynamicEnvironment = false;
            transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
            const bool present = transfer.DidReadLastProperty();
            m_EnvironmentLightingMode = present && !dynamicEnvironment ? 1 : 0;
        }
    }
}

template <class TransferFunction>
void LightmapSettings::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kLightmapSettingsVersion);
    if constexpr (TransferFunction::IsReading())
        MakeSharedDataWritable();
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    TransferReference<LightProbesReference>(transfer, m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");

    std::int32_t lightmapsMode = m_SharedData->lightmapsMode;
    transfer.Transfer(lightmapsMode, "m_LightmapsMode");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        m_SharedData->lightmapsMode = lightmapsMode;

    transfer.Transfer(m_GISettings, "m_GISettings");
    transfer.Transfer(m_ShadowMaskMode, "m_ShadowMaskMode");

    if constexpr (TransferFunction::IsSafeRead())
    {
        if (transfer.VersionAtMost(3))
            m_SharedData->lightmapsMode = 1;
        if (transfer.VersionAtMost(1))
            m_SharedData->modeWord = 2;
        if (transfer.VersionAtMost(8) && m_SharedData->lightmapsMode >= 2)
            m_SharedData->lightmapsMode = 1;
    }
    ApplyModeWordRule();
}

void LightmapSettings::ApplyModeWordRule()
{
    if (m_SharedData->modeWord != 2)
        return;
    MakeSharedDataWritable();
    m_SharedData->modeWord = 1;
    m_GISettings.m_EnableBakedLightmaps = 1;
    m_GISettings.m_EnableRealtimeLightmaps = 0;
}

DEFINE_FIELD_TRANSFERS(LightmapSettings, LevelGameManager, TransferFields)
