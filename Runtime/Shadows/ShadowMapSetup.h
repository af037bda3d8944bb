#pragma once

#include <cstdint>

class SharedLightData;
class ShadowMapJobHeader;
struct QualitySetting;
struct ShadowCasterCullResult;
struct ShadowCasterCandidate;
struct ShadowCullData;

// What the shadow map of a light may use of the device.
struct ShadowDeviceLimits
{
    bool bigMemory = true;          // 480 MB of graphics memory or more
    std::int32_t maxRenderBufferSize = 4096;
    std::int32_t maxCubeMapSize = 2048;
    bool reversedDepth = false;
    bool cascadesAllowed = true;    // the tier's cascaded shadow maps
    bool nativeShadowMaps = true;   // depth comparison in the sampler
};

// ShadowDeviceLimits of the current device's capabilities.
ShadowDeviceLimits CurrentShadowDeviceLimits();

// The side of a light's shadow map in pixels. extentX and extentY are the light's share of
// the viewport; resolutionShift is 3 minus the resolution level (0 full, 3 an eighth).
std::int32_t ComputeShadowMapSize(const ShadowCullData& cullData, std::int32_t lightType,
                                  float extentX, float extentY, std::int32_t resolutionShift,
                                  std::int32_t customResolution, const ShadowDeviceLimits& limits);

// A header for the light's shadow map with its size, format and cascade splits, its casters
// and their cascades fitted; null when nothing casts a shadow (no caster, empty bounds) or
// the light is not directional. The caller holds the one reference.
ShadowMapJobHeader* PrepareShadowMapJob(const ShadowCullData& cullData, SharedLightData& light,
                                        const ShadowCasterCullResult& casters,
                                        const ShadowCasterCandidate* candidates,
                                        const QualitySetting& quality,
                                        const ShadowDeviceLimits& limits);
