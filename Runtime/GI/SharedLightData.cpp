#include "Runtime/GI/SharedLightData.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/GI/LightEvents.h"
#include "Runtime/GfxDevice/Services/RenderingCommandBuffer.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// sRGB to linear, with the 2.2 power above 1 (lights may be brighter than white).
float GammaToLinear(float x)
{
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 2.2f);
}

float ClampNonNegative(float value)
{
    return value < 0.0f ? 0.0f : value;
}
} // namespace

SharedLightData::SharedLightData(MemLabelIdentifier label)
    : ThreadSharedObject(label), m_LightEvents(new RenderEventsContext())
{
    m_LightEvents->Init(kLightEventCount);
    m_LightToWorld.SetIdentity();
    m_WorldToLight.SetIdentity();
}

SharedLightData::~SharedLightData()
{
    delete m_LightEvents;
}

void SharedLightData::RemoveAllCommandBuffers()
{
    m_LightEvents->RemoveAll();
}

SharedLightData* SharedLightData::Create(MemLabelIdentifier label)
{
    void* memory = LabelAllocate(sizeof(SharedLightData), 16, label, kAllocateOptionNone,
                                 __FILE__, __LINE__);
    return new (memory) SharedLightData(label);
}

SharedLightData* SharedLightData::CreateCopy(const SharedLightData& source, MemLabelIdentifier label)
{
    SharedLightData* copy = Create(label);
    // Every field after the shared-object part, which keeps its own count and label.
    copy->m_OwnerId = source.m_OwnerId;
    std::copy(source.m_Color, source.m_Color + 4, copy->m_Color);
    copy->m_CullingMask = source.m_CullingMask;
    copy->m_Type = source.m_Type;
    copy->m_Intensity = source.m_Intensity;
    copy->m_Range = source.m_Range;
    std::copy(source.m_AreaSize, source.m_AreaSize + 2, copy->m_AreaSize);
    copy->m_SpotAngle = source.m_SpotAngle;
    copy->m_CookieSize = source.m_CookieSize;
    copy->m_SpotCotangent = source.m_SpotCotangent;
    copy->m_SpotSecant = source.m_SpotSecant;
    copy->m_RenderMode = source.m_RenderMode;
    copy->m_ProbeOcclusionLightIndex = source.m_ProbeOcclusionLightIndex;
    copy->m_OcclusionMaskChannel = source.m_OcclusionMaskChannel;
    copy->m_LightmappingMask = source.m_LightmappingMask;
    copy->m_Lightmapping = source.m_Lightmapping;
    copy->m_HasCookie = source.m_HasCookie;
    copy->m_DrawHalo = source.m_DrawHalo;
    copy->m_Cookie = source.m_Cookie;
    copy->m_ColorTemperature = source.m_ColorTemperature;
    copy->m_UseColorTemperature = source.m_UseColorTemperature;
    copy->m_Shadows = source.m_Shadows;
    std::copy(source.m_FinalColor, source.m_FinalColor + 4, copy->m_FinalColor);
    copy->m_AreaRange = source.m_AreaRange;
    copy->m_LightToWorld = source.m_LightToWorld;
    copy->m_WorldToLight = source.m_WorldToLight;
    copy->m_BounceIntensity = source.m_BounceIntensity;
    copy->m_LightEvents->CopyFrom(*source.m_LightEvents);
    return copy;
}

void SharedLightData::ResetToDefaults()
{
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::copy(white, white + 4, m_Color);
    m_Type = kLightPoint;
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_AreaSize[0] = m_AreaSize[1] = 1.0f;
    m_SpotAngle = 30.0f;
    m_SpotCotangent = 3.7320507f;
    m_SpotSecant = 1.0352762f;
    m_CookieSize = 10.0f;
    m_RenderMode = 0;
    m_Lightmapping = 4;
    m_HasCookie = 0;
    m_DrawHalo = 0;
    m_CullingMask = 0xFFFFFFFFu;
    m_ColorTemperature = 6570.0f;
    m_UseColorTemperature = 0;
    std::copy(white, white + 4, m_FinalColor);
    m_AreaRange = 7.053368f;
    m_BounceIntensity = 1.0f;
    m_Shadows = ShadowSettings();
}

void SharedLightData::CheckConsistency()
{
    m_Type = std::clamp(m_Type, std::int32_t(kLightSpot), std::int32_t(kLightArea));
    if (m_Lightmapping != 1 && m_Lightmapping != 2 && m_Lightmapping != 4)
        m_Lightmapping = 4;
    if (m_Type == kLightArea)
        m_Lightmapping = 2;
    m_Range = ClampNonNegative(m_Range);
    m_Intensity = ClampNonNegative(m_Intensity);
    m_AreaSize[0] = ClampNonNegative(m_AreaSize[0]);
    m_AreaSize[1] = ClampNonNegative(m_AreaSize[1]);
    m_SpotAngle = std::clamp(m_SpotAngle, 1.0f, 179.0f);
    m_CookieSize = ClampNonNegative(m_CookieSize);
    m_Shadows.m_Bias = std::min(ClampNonNegative(m_Shadows.m_Bias), 10.0f);
    m_Shadows.m_NormalBias = std::min(ClampNonNegative(m_Shadows.m_NormalBias), 3.0f);
    const float nearLimit = std::min(0.01f * m_Range, 0.1f);
    m_Shadows.m_NearPlane = m_Shadows.m_NearPlane < nearLimit ? nearLimit
                                                              : std::min(m_Shadows.m_NearPlane, 10.0f);
    m_Shadows.m_Strength = std::min(ClampNonNegative(m_Shadows.m_Strength), 1.0f);
    m_BounceIntensity = ClampNonNegative(m_BounceIntensity);
}

void SharedLightData::Precalc()
{
    const float intensity = m_Intensity;
    for (int i = 0; i < 3; ++i)
        m_FinalColor[i] = GammaToLinear(m_Color[i] * intensity);
    m_FinalColor[3] = m_Color[3] * intensity;

    const float half = m_SpotAngle * 0.5f * kDegreesToRadians;
    m_SpotCotangent = std::cos(half) / std::sin(half);
    m_SpotSecant = 1.0f / std::cos(half);

    // Below an intensity of 0.005 the light reaches nowhere.
    const float reachSquared = intensity / 0.005f - 1.0f;
    m_AreaRange = reachSquared > 0.0f ? std::sqrt(reachSquared) *
                                            std::max(m_AreaSize[0], m_AreaSize[1]) * 0.5f
                                      : 0.0f;
}

void SharedLightData::UpdateTransform(const Matrix4x4f& localToWorldNoScale)
{
    m_LightToWorld = localToWorldNoScale;
    if (!m_LightToWorld.InvertAffine(m_WorldToLight))
        m_WorldToLight.SetIdentity();
}
