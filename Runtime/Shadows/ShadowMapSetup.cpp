#include "Runtime/Shadows/ShadowMapSetup.h"

#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/GI/LightCulling.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shadows/ShadowCascades.h"
#include "Runtime/Shadows/ShadowCasterCulling.h"
#include "Runtime/Shadows/ShadowMapJobHeader.h"

#include <algorithm>
#include <bit>

namespace
{
std::int32_t NextPowerOfTwo(std::int64_t n)
{
    if (n <= 0)
        return 0;
    return std::int32_t(std::bit_ceil(std::uint64_t(n)));
}

std::int32_t Limit(std::int64_t requested, std::int32_t lower, std::int32_t upper)
{
    if (requested < lower)
        return lower;
    return std::int32_t(std::min<std::int64_t>(requested, upper));
}
} // namespace

ShadowDeviceLimits CurrentShadowDeviceLimits()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    ShadowDeviceLimits limits;
    limits.bigMemory = caps.videoMemoryMB >= 480.0f;
    limits.maxRenderBufferSize = caps.maxRenderBufferSize;
    limits.maxCubeMapSize = caps.maxCubeMapSize;
    limits.nativeShadowMaps = caps.hasNativeShadowMap;
    limits.cascadesAllowed = !caps.disablesShadowCascades;
    limits.reversedDepth = caps.usesReversedZBuffer;
    return limits;
}

std::int32_t ComputeShadowMapSize(const ShadowCullData& cullData, std::int32_t lightType,
                                  float extentX, float extentY, std::int32_t resolutionShift,
                                  std::int32_t customResolution, const ShadowDeviceLimits& limits)
{
    const float width = cullData.viewportWidth;
    const float height = cullData.viewportHeight;
    const bool custom = customResolution > 0;
    auto automatic = [&](float pixels)
    { return std::int64_t(NextPowerOfTwo(std::int64_t(pixels))) >> resolutionShift; };
    switch (lightType)
    {
    case kLightDirectional:
    {
        const std::int32_t upper = std::min(
            limits.bigMemory ? (resolutionShift == 0 ? 4096 : 2048) : (resolutionShift == 0 ? 2048 : 1024),
            limits.maxRenderBufferSize);
        const std::int64_t requested =
            custom ? NextPowerOfTwo(customResolution)
                   : automatic(float(std::int64_t(std::max(width, height))) * 3.8f);
        return Limit(requested, 32, upper);
    }
    case kLightSpot:
    {
        const std::int32_t upper = std::min(limits.bigMemory ? 2048 : 1024, limits.maxRenderBufferSize);
        const std::int64_t requested =
            custom ? NextPowerOfTwo(customResolution)
                   : automatic(2.0f * std::max(extentX * width, extentY * height));
        return Limit(requested, 16, upper);
    }
    case kLightPoint:
    {
        const std::int32_t upper = std::min(limits.bigMemory ? 1024 : 512, limits.maxCubeMapSize);
        const std::int64_t requested = custom ? NextPowerOfTwo(customResolution)
                                              : automatic(std::max(extentX * width, extentY * height));
        return Limit(requested, 16, upper);
    }
    default:
        return 128;
    }
}

ShadowMapJobHeader* PrepareShadowMapJob(const ShadowCullData& cullData, SharedLightData& light,
                                        const ShadowCasterCullResult& casters,
                                        const ShadowCasterCandidate* candidates,
                                        const MinMaxAABB& bounds, const QualitySetting& quality,
                                        const ShadowDeviceLimits& limits)
{
    if (IsEmptyBounds(bounds) || casters.casters.empty() ||
        (light.m_Type != kLightDirectional && light.m_Type != kLightSpot))
        return nullptr;
    auto* header = new ShadowMapJobHeader(light, cullData);
    header->casterBounds = bounds;
    const std::int32_t level = light.m_Shadows.m_Resolution == -1 ? quality.shadowResolution
                                                                   : light.m_Shadows.m_Resolution;
    const std::int32_t shift = std::clamp(3 - level, 0, 3);
    header->cascadeCount = cullData.orthographic || !limits.cascadesAllowed || light.m_Type != kLightDirectional
                               ? 1
                               : quality.shadowCascades;
    const float split4[3] = {quality.shadowCascade4Split.x, quality.shadowCascade4Split.y,
                             quality.shadowCascade4Split.z};
    ComputeCascadeSplits(*header, cullData.nearClip, quality.shadowCascade2Split, split4);
    header->projectionMode = quality.shadowProjection;
    if (header->projectionMode == kShadowProjectionStableFit)
    {
        header->stableProjection = cullData.projection;
        header->stableCameraToWorld = cullData.cameraToWorld;
    }
    header->nearPlaneOffset = quality.shadowNearPlaneOffset;
    const std::int32_t size = ComputeShadowMapSize(cullData, light.m_Type, 1.0f, 1.0f, shift,
                                                   light.m_Shadows.m_CustomResolution, limits);
    header->width = size;
    header->height = header->cascadeCount == 2 ? size / 2 : size;
    header->format = limits.nativeShadowMaps ? 3 : 1;
    header->reversedDepth = limits.reversedDepth;
    for (std::int32_t index : casters.casters)
    {
        ShadowCasterEntry entry;
        entry.bounds = MinMaxAABB(candidates[index].worldBounds);
        entry.nodeIndex = index;
        header->casters.push_back(entry);
    }
    ComputeShadowCascades(*header);
    return header;
}

ShadowMapJobHeader* SceneShadowJobSource::CreateShadowMapJob(const ActiveLight& light,
                                                             const MinMaxAABB& bounds)
{
    // The header only takes a reference to the record; it never writes the settings.
    SharedLightData& data = const_cast<SharedLightData&>(LightDataOf(light));
    ShadowCasterCullResult casters;
    CullShadowCasters(m_CullData, data, m_Candidates, m_Count, casters);
    return PrepareShadowMapJob(m_CullData, data, casters, m_Candidates, bounds, m_Quality, m_Limits);
}
