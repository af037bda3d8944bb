#pragma once

#include "Runtime/Shadows/ForwardShadows.h"

#include <cstdint>

class MinMaxAABB;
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
    // The colour format point light cube maps store their distances in; -1 when the device
    // cannot render into a cube map of any of them.
    std::int32_t cubeShadowFormat = 14;
};

// ShadowDeviceLimits of the current device's capabilities.
ShadowDeviceLimits CurrentShadowDeviceLimits();

// The side of a light's shadow map in pixels. extentX and extentY are the light's share of
// the viewport; resolutionShift is 3 minus the resolution level (0 full, 3 an eighth).
std::int32_t ComputeShadowMapSize(const ShadowCullData& cullData, std::int32_t lightType,
                                  float extentX, float extentY, std::int32_t resolutionShift,
                                  std::int32_t customResolution, const ShadowDeviceLimits& limits);

// A header for the light's shadow map with its size, format and cascade splits, its casters
// and their cascades fitted; bounds is the box the map must cover (the casters' or the
// receivers'). Null when nothing casts a shadow (no caster, empty bounds), for an area light,
// and for a point light on a device without a cube map it can render into. The caller holds
// the one reference.
ShadowMapJobHeader* PrepareShadowMapJob(const ShadowCullData& cullData, SharedLightData& light,
                                        const ShadowCasterCullResult& casters,
                                        const ShadowCasterCandidate* candidates,
                                        const MinMaxAABB& bounds, const QualitySetting& quality,
                                        const ShadowDeviceLimits& limits);

// Shadow map jobs for the lights of one camera render, from the camera's shadow culling data
// and the renderers that may cast.
class SceneShadowJobSource final : public ShadowJobSource
{
public:
    SceneShadowJobSource(const ShadowCullData& cullData, const ShadowCasterCandidate* candidates,
                         int count, const QualitySetting& quality, const ShadowDeviceLimits& limits)
        : m_CullData(cullData), m_Candidates(candidates), m_Count(count), m_Quality(quality),
          m_Limits(limits)
    {
    }

    ShadowMapJobHeader* CreateShadowMapJob(const ActiveLight& light, const MinMaxAABB& bounds) override;

private:
    const ShadowCullData& m_CullData;
    const ShadowCasterCandidate* m_Candidates;
    int m_Count;
    const QualitySetting& m_Quality;
    ShadowDeviceLimits m_Limits;
};
