// The stored form of a light, in every transfer kind, with the upgrades of older data.

#include "Runtime/GI/Light.h"
#include "Runtime/GI/LightingTransfer.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <cmath>

using namespace LightingTransfer;

namespace
{
constexpr int kLightVersion = 8;

struct TextureKind
{
    static const char* Name() { return "PPtr<Texture>"; }
};
struct FlareKind
{
    static const char* Name() { return "PPtr<Flare>"; }
};



struct Vector2Record
{
    float* values;

    static const char* TypeName() { return "Vector2f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(values[0], "x");
        transfer.Transfer(values[1], "y");
    }
};

struct ShadowSettingsRecord
{
    ShadowSettings* settings;

    static const char* TypeName() { return "ShadowSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(settings->m_Type, "m_Type");
        transfer.Transfer(settings->m_Resolution, "m_Resolution");
        transfer.Transfer(settings->m_CustomResolution, "m_CustomResolution");
        transfer.Transfer(settings->m_Strength, "m_Strength");
        transfer.Transfer(settings->m_Bias, "m_Bias");
        transfer.Transfer(settings->m_NormalBias, "m_NormalBias");
        transfer.Transfer(settings->m_NearPlane, "m_NearPlane");
    }
};

struct BakingOutputRecord
{
    SharedLightData* data;

    static const char* TypeName() { return "LightBakingOutput"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data->m_ProbeOcclusionLightIndex, "probeOcclusionLightIndex");
        transfer.Transfer(data->m_OcclusionMaskChannel, "occlusionMaskChannel");
        transfer.Transfer(data->m_LightmappingMask, "lightmappingMask");
    }
};

struct CullingMaskRecord
{
    std::uint32_t* bits;

    static const char* TypeName() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        transfer.Transfer(*bits, "m_Bits");
    }
};


// Data written before the bake output existed says only whether the light was lightmapped.
template <class TransferFunction>
void UpgradeBakingOutput(TransferFunction& transfer, SharedLightData& data)
{
    bool lightmapped = data.m_LightmappingMask != 0;
    transfer.Transfer(lightmapped, "m_ActuallyLightmapped");
    if (!transfer.DidReadLastProperty())
        lightmapped = data.m_LightmappingMask != 0;
    data.m_ProbeOcclusionLightIndex = -1;
    data.m_OcclusionMaskChannel = -1;
    data.m_LightmappingMask = lightmapped ? 0x20002 : 0;
}

} // namespace

template <class TransferFunction>
void Light::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kLightVersion);
    if constexpr (TransferFunction::IsReading())
        UnshareLightData();
    if constexpr (TransferFunction::IsReferenceRemap())
        if (transfer.IsWriteBack())
            UnshareLightData();
    SharedLightData& data = *m_SharedData;
    transfer.Transfer(data.m_Type, "m_Type");
    ColorRecord color{data.m_Color};
    transfer.Transfer(color, "m_Color");
    transfer.Transfer(data.m_Intensity, "m_Intensity");
    transfer.Transfer(data.m_Range, "m_Range");
    transfer.Transfer(data.m_SpotAngle, "m_SpotAngle");
    bool cookieSizeFromAngle = false;
    if constexpr (TransferFunction::IsSafeRead())
        cookieSizeFromAngle = transfer.VersionAtMost(2);
    if (cookieSizeFromAngle)
        data.m_CookieSize = 2.0f * data.m_SpotAngle;
    else
        transfer.Transfer(data.m_CookieSize, "m_CookieSize");
    ShadowSettingsRecord shadows{&data.m_Shadows};
    transfer.Transfer(shadows, "m_Shadows");
    TransferReference<TextureKind>(transfer, data.m_Cookie, "m_Cookie");
    TransferBool(transfer, data.m_DrawHalo, "m_DrawHalo");
    BakingOutputRecord bakingOutput{&data};
    transfer.Transfer(bakingOutput, "m_BakingOutput");
    if constexpr (TransferFunction::IsSafeRead())
        if (transfer.VersionAtMost(6))
            UpgradeBakingOutput(transfer, data);
    TransferReference<FlareKind>(transfer, m_Flare, "m_Flare");
    transfer.Transfer(data.m_RenderMode, "m_RenderMode");
    CullingMaskRecord cullingMask{&data.m_CullingMask};
    transfer.Transfer(cullingMask, "m_CullingMask");
    transfer.Transfer(data.m_Lightmapping, "m_Lightmapping");
    Vector2Record areaSize{data.m_AreaSize};
    transfer.Transfer(areaSize, "m_AreaSize");
    transfer.Transfer(data.m_BounceIntensity, "m_BounceIntensity");
    transfer.Transfer(data.m_ColorTemperature, "m_ColorTemperature");
    TransferBool(transfer, data.m_UseColorTemperature, "m_UseColorTemperature");
    if constexpr (TransferFunction::IsSafeRead())
    {
        if (transfer.VersionAtMost(5))
        {
            data.m_Intensity *= 2.0f;
            if (GetActiveColorSpaceSetting() == 1)
                data.m_Intensity = LinearToGamma(data.m_Intensity);
        }
        if (transfer.VersionAtMost(7))
        {
            data.m_ColorTemperature = 6570.0f;
            data.m_UseColorTemperature = 0;
        }
    }
}

DEFINE_FIELD_TRANSFERS(Light, Behaviour, TransferFields)
