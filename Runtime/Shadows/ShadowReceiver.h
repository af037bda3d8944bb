#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>

class GfxDevice;
class RenderTexture;
class ShadowMapJobHeader;
struct PassContext;
struct ShadowCullData;

// What receivers of one light's shadows sample it with, kept by the camera's shadow cache.
struct ShadowMapRecord
{
    RenderTexture* texture = nullptr;
    Matrix4x4f worldToShadow[4];
    Vector4f splitSpheres[4];
    float splitDistances[5] = {};
    std::int32_t cascadeCount = 1;
};

// The record of a rendered header.
ShadowMapRecord MakeShadowMapRecord(const ShadowMapJobHeader& header, RenderTexture* texture);

// Publishes a shadow map to the receivers: "velta_WorldToShadow" 0 to 3, the split distances
// and spheres, the cascade scales, "_LightShadowData" and the fade centre on the device, the
// map as "_ShadowMapTexture" of the pass context, and "SHADOWS_SINGLE_CASCADE" for one cascade.
void SetShadowReceiverConstants(const ShadowMapRecord& record, const ShadowCullData& cullData,
                                float shadowStrength, GfxDevice& device, PassContext& context);

// The shadow keywords of a pass for a light: SOFT for soft shadows when allowed,
// SPLIT_SPHERES for stable directional cascades, and one of DEPTH, SCREEN and CUBE.
void SetShadowKeywords(PassContext& context, std::int32_t lightType, std::int32_t shadowType,
                       std::int32_t projectionMode, bool screenSpace, bool softAllowed);
void ClearShadowKeywords(PassContext& context);
