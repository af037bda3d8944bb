#include "Runtime/GI/RenderSettings.h"

#include "Runtime/Core/Math/Color/ColorSpaceConversion.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GI/LightingTransfer.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>

using namespace LightingTransfer;

TypeRecord RenderSettings::s_TypeRecord;

namespace
{
constexpr int kRenderSettingsVersion = 8;

struct MaterialKind
{
    static const char* Name() { return "PPtr<Material>"; }
};
struct Texture2DKind
{
    static const char* Name() { return "PPtr<Texture2D>"; }
};
struct CubemapKind
{
    static const char* Name() { return "PPtr<Cubemap>"; }
};
struct LightKind
{
    static const char* Name() { return "PPtr<Light>"; }
};

struct ProbeRecord
{
    SphericalHarmonicsL2* probe;

    static const char* TypeName() { return "SphericalHarmonicsL2"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[SphericalHarmonicsL2::kCoefficientCount] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
            transfer.Transfer(probe->sh[i], kNames[i]);
    }
};

template <class TransferFunction>
void TransferColor(TransferFunction& transfer, ColorRGBA& color, const char* name)
{
    float values[4] = {color.r, color.g, color.b, color.a};
    ColorRecord record{values};
    transfer.Transfer(record, name);
    if constexpr (TransferFunction::IsReading())
        color = ColorRGBA(values[0], values[1], values[2], values[3]);
}

bool LinearProject()
{
    return GetActiveColorSpaceSetting() == 1;
}

// r, g and b through the linear conversion, alpha kept.
ColorRGBA ToLinear(const ColorRGBA& c)
{
    return ColorRGBA(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

ColorRGBA ToLinearInLinearProject(const ColorRGBA& c)
{
    return LinearProject() ? ToLinear(c) : c;
}

void SetBuiltin(const char* name, const Vector4f& value)
{
    GfxDevice* device = GetGfxDevicePointer();
    int index = -1;
    if (device != nullptr && FindBuiltinVectorParam(name, &index))
        device->GetBuiltinParamValues().SetVectorParam(index, value);
}

Vector4f AsVector(const ColorRGBA& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}

ColorRGBA Difference(const ColorRGBA& a, const ColorRGBA& b)
{
    return ColorRGBA(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a);
}
} // namespace

RenderSettings::RenderSettings(MemLabelIdentifier label, ObjectCreationMode mode) : LevelGameManager(label, mode)
{
    ResetToDefaults();
}

RenderSettings::~RenderSettings() = default;

namespace
{
// The scene manager has switched slot 26 to the new active scene's settings by now.
void ApplyActiveRenderSettings(VeltaScene*, VeltaScene*)
{
    if (RenderSettings* settings = GetRenderSettingsInstance())
        settings->Apply();
}
} // namespace

void RenderSettings::InitializeClass()
{
    RegisterRenamedField("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterRenamedField("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    GetGlobalCallbacks().activeSceneChanged.Register(&ApplyActiveRenderSettings);
}

void RenderSettings::CleanupClass()
{
    GetGlobalCallbacks().activeSceneChanged.Unregister(&ApplyActiveRenderSettings);
}

void RenderSettings::ResetToDefaults()
{
    m_AmbientSkyColor = ColorRGBA(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBA(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBA(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = kAmbientSkybox;
    m_SubtractiveShadowColor = ColorRGBA(0.42f, 0.478f, 0.627f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = 0;
    m_FogMode = kFogExponentialSquared;
    m_FogColor = ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    m_HaloTexture = 0;
    m_ReflectionIntensity = 1.0f;
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_CustomReflection = 0;
    m_IndirectSpecularColor = ColorRGBA(0, 0, 0, 1);
}

std::int32_t NearestReflectionResolution(std::int32_t value)
{
    std::uint32_t e = std::uint32_t(value) - 1u;
    e |= e >> 1;
    e |= e >> 2;
    e |= e >> 4;
    e |= e >> 8;
    e |= e >> 16;
    e += 1u;
    const std::uint32_t half = e / 2u;
    const std::uint32_t v = std::uint32_t(value);
    const std::uint32_t nearest = v - half < e - v ? half : e;
    return std::clamp<std::int32_t>(std::int32_t(nearest), 16, 2048);
}

void RenderSettings::CheckConsistency()
{
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    m_DefaultReflectionResolution = NearestReflectionResolution(m_DefaultReflectionResolution);
    if (m_LinearFogEnd < m_LinearFogStart + 0.01f)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

void RenderSettings::ActivateAfterLoad(std::int32_t awakeMode)
{
    LevelGameManager::ActivateAfterLoad(awakeMode);
    if (awakeMode == 0 && GetRenderSettingsInstance() == this)
        Apply();
}

void RenderSettings::Apply()
{
    if (PassContext* global = PassContext::GetGlobal(); global != nullptr && global->properties != nullptr)
    {
        ShaderPropertySheet& sheet = *global->properties;
        sheet.SetFloatValue(PropertyIdForName("_LightAsQuad"), 0.0f);
        sheet.SetVectorValue(PropertyIdForName("_LightPos"), Vector4f(0, 0, 0, 1));
        sheet.SetVectorValue(PropertyIdForName("_LightDir"), Vector4f(0, 0, 1, 0));
        sheet.SetVectorValue(PropertyIdForName("_LightColor"), Vector4f(0, 0, 0, 0));
        sheet.SetVectorValue(PropertyIdForName("velta_Lightmap_HDR"), Vector4f(0, 0, 0, 0));
        sheet.SetVectorValue(PropertyIdForName("velta_DynamicLightmap_HDR"), Vector4f(0, 0, 0, 0));
    }
    UpdateAmbientProbe();
    UpdateFog();
    UpdateIndirectSpecularColor();
}

void RenderSettings::UpdateAmbientProbe()
{
    const bool skybox = m_AmbientMode == kAmbientSkybox && m_SkyboxMaterial != 0;
    if (skybox)
    {
        const float scale = GammaToLinearSpace(m_AmbientIntensity);
        m_DerivedAmbientProbe.Clear();
        m_DerivedAmbientProbe.AddWeighted(m_AmbientProbe, scale);
        return;
    }
    if (m_AmbientMode == kAmbientCustom)
    {
        m_DerivedAmbientProbe = m_AmbientProbe;
        return;
    }
    const ColorRGBA sky = ToLinear(m_AmbientSkyColor);
    ColorRGBA equator = ToLinear(m_AmbientEquatorColor);
    ColorRGBA ground = ToLinear(m_AmbientGroundColor);
    if (m_AmbientMode == kAmbientFlat || m_AmbientMode == kAmbientSkybox)
        equator = ground = sky;
    m_DerivedAmbientProbe.Clear();
    m_DerivedAmbientProbe.AddAmbient(Vector3f(equator.r, equator.g, equator.b));
    m_DerivedAmbientProbe.AddDirectionalLight(Vector3f(0, 1, 0), Difference(sky, equator));
    m_DerivedAmbientProbe.AddDirectionalLight(Vector3f(0, -1, 0), Difference(ground, equator));
}

void RenderSettings::UpdateFog()
{
    const std::int32_t mode = m_Fog != 0 ? m_FogMode : 0;
    float start = 10000.0f;
    float end = 20000.0f;
    float density = 0.0f;
    Vector4f parameters(0, 0, 0, 0);
    if (mode != 0)
    {
        start = m_LinearFogStart;
        end = m_LinearFogEnd;
        density = m_FogDensity;
        const float range = mode == kFogLinear ? end - start : 0.0f;
        const float inverse = std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
        parameters = Vector4f(density * 1.2011224f, density * 1.442695f, mode == kFogLinear ? -inverse : 0.0f,
                              mode == kFogLinear ? end * inverse : 0.0f);
    }
    SetBuiltin("velta_FogStart", Vector4f(start, start, start, start));
    SetBuiltin("velta_FogEnd", Vector4f(end, end, end, end));
    SetBuiltin("velta_FogDensity", Vector4f(density, density, density, density));
    SetBuiltin("velta_FogParams", parameters);
    SetBuiltin("velta_FogColor", AsVector(ToLinearInLinearProject(m_FogColor)));
    if (PassContext* global = PassContext::GetGlobal())
    {
        const char* const keywords[3] = {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"};
        for (const char* keyword : keywords)
            global->keywords.Disable(ShaderKeyword::Create(keyword));
        if (mode >= kFogLinear && mode <= kFogExponentialSquared)
            global->keywords.Enable(ShaderKeyword::Create(keywords[mode - 1]));
    }
}

void RenderSettings::UpdateIndirectSpecularColor()
{
    if (m_SkyboxMaterial == 0)
    {
        m_IndirectSpecularColor = ColorRGBA(0, 0, 0, 1);
        return;
    }
    float channel[3] = {m_AmbientProbe.Coefficient(0, 0) * m_ReflectionIntensity,
                        m_AmbientProbe.Coefficient(1, 0) * m_ReflectionIntensity,
                        m_AmbientProbe.Coefficient(2, 0) * m_ReflectionIntensity};
    if (GetActiveColorSpaceSetting() == 0)
        for (float& value : channel)
            value = LinearToGamma(value);
    m_IndirectSpecularColor = ColorRGBA(channel[0], channel[1], channel[2], m_ReflectionIntensity);
}

void RenderSettings::SetAmbientShaderGlobals() const
{
    SetBuiltin("glstate_lightmodel_ambient", AsVector(GetLightModelAmbient()));
    SetBuiltin("velta_AmbientSky", AsVector(ToLinearInLinearProject(m_AmbientSkyColor)));
    SetBuiltin("velta_AmbientEquator", AsVector(ToLinearInLinearProject(m_AmbientEquatorColor)));
    SetBuiltin("velta_AmbientGround", AsVector(ToLinearInLinearProject(m_AmbientGroundColor)));
    SetBuiltin("velta_IndirectSpecColor", AsVector(m_IndirectSpecularColor));
    SetBuiltin("velta_ShadowColor", AsVector(ToLinearInLinearProject(m_SubtractiveShadowColor)));
}

ColorRGBA RenderSettings::GetLightModelAmbient() const
{
    const ColorRGBA c = ToLinearInLinearProject(m_AmbientSkyColor);
    return ColorRGBA(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a * 0.5f);
}

void RenderSettings::SetFogEnabled(bool enabled)
{
    m_Fog = enabled ? 1 : 0;
    UpdateFog();
}

void RenderSettings::SetAmbientSkyColor(const ColorRGBA& color)
{
    m_AmbientSkyColor = color;
    UpdateAmbientProbe();
}

void RenderSettings::SetAmbientEquatorColor(const ColorRGBA& color)
{
    m_AmbientEquatorColor = color;
    UpdateAmbientProbe();
}

void RenderSettings::SetAmbientGroundColor(const ColorRGBA& color)
{
    m_AmbientGroundColor = color;
    UpdateAmbientProbe();
}

RenderSettings* GetRenderSettingsInstance()
{
    return dynamic_cast<RenderSettings*>(ManagerFromSlot(kRenderSettingsSlot));
}

void ComputeExp2FogAmount(float distance, float density, float& amount, float& one)
{
    const float x = distance * density;
    amount = 1.0f - std::exp(-(x * x));
    one = 1.0f;
}

template <class TransferFunction>
void RenderSettings::UpgradeFormerVersions(TransferFunction& transfer)
{
    if (transfer.VersionAtMost(1))
    {
        ColorRGBA ambient = m_AmbientSkyColor;
        TransferColor(transfer, ambient, "m_AmbientLight");
        if (transfer.DidReadLastProperty())
            m_AmbientSkyColor = ambient;
        m_AmbientEquatorColor = m_AmbientGroundColor = m_AmbientSkyColor;
        m_AmbientMode = kAmbientFlat;
    }
    if (transfer.VersionAtMost(4) && m_AmbientMode == kAmbientFlat)
        m_AmbientSkyColor = m_AmbientEquatorColor;
    if (transfer.VersionAtMost(5))
    {
        if (m_AmbientMode != kAmbientTrilight && LinearProject())
            m_AmbientIntensity = LinearToGamma(m_AmbientIntensity);
        m_ReflectionIntensity = LinearToGamma(m_ReflectionIntensity);
    }
    if (transfer.VersionAtMost(6))
        for (ColorRGBA* c : {&m_AmbientSkyColor, &m_AmbientEquatorColor, &m_AmbientGroundColor})
            *c = ColorRGBA(c->r * m_AmbientIntensity, c->g * m_AmbientIntensity, c->b * m_AmbientIntensity,
                           c->a * m_AmbientIntensity);
    if (transfer.VersionAtMost(7))
    {
        ColorRGBA mixed = m_SubtractiveShadowColor;
        TransferColor(transfer, mixed, "m_MixedShadowColor");
        if (transfer.DidReadLastProperty())
            m_SubtractiveShadowColor = mixed;
    }
}

template <class TransferFunction>
void RenderSettings::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kRenderSettingsVersion);
    TransferBool(transfer, m_Fog, "m_Fog");
    TransferColor(transfer, m_FogColor, "m_FogColor");
    transfer.Transfer(m_FogMode, "m_FogMode");
    transfer.Transfer(m_FogDensity, "m_FogDensity");
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart");
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd");
    TransferColor(transfer, m_AmbientSkyColor, "m_AmbientSkyColor");
    TransferColor(transfer, m_AmbientEquatorColor, "m_AmbientEquatorColor");
    TransferColor(transfer, m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode");
    transfer.Align();
    TransferColor(transfer, m_SubtractiveShadowColor, "m_SubtractiveShadowColor");
    TransferReference<MaterialKind>(transfer, m_SkyboxMaterial, "m_SkyboxMaterial");
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    TransferReference<Texture2DKind>(transfer, m_HaloTexture, "m_HaloTexture");
    TransferReference<Texture2DKind>(transfer, m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    TransferReference<CubemapKind>(transfer, m_CustomReflection, "m_CustomReflection");
    ProbeRecord probe{&m_AmbientProbe};
    transfer.Transfer(probe, "m_AmbientProbe");
    TransferReference<CubemapKind>(transfer, m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection");
    TransferReference<LightKind>(transfer, m_Sun, "m_Sun");
    TransferColor(transfer, m_IndirectSpecularColor, "m_IndirectSpecularColor");
    if constexpr (TransferFunction::IsSafeRead())
        UpgradeFormerVersions(transfer);
}

DEFINE_FIELD_TRANSFERS(RenderSettings, LevelGameManager, TransferFields)
