#include "Runtime/Shadows/ShadowFade.h"

#include "Runtime/Shadows/ShadowCullData.h"

#include <limits>

Vector4f ComputeShadowFade(float strength, float shadowDistance, float fadeDistance, float farClip)
{
    if (!(fadeDistance > 0.0f) || !(shadowDistance > 0.0f))
        return Vector4f(1.0f - strength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
    const float z = 1.0f / (0.2f * shadowDistance);
    const float w = -(fadeDistance - 0.2f * shadowDistance) * z;
    return Vector4f(1.0f - strength, farClip / shadowDistance, z, w);
}

void GetShadowFadeParameters(const ShadowCullData& cullData, Vector4f& centerAndType,
                             float& shadowDistance, float& fadeDistance)
{
    centerAndType = Vector4f(cullData.fadeCenter.x, cullData.fadeCenter.y, cullData.fadeCenter.z,
                             cullData.sphereFade ? 1.0f : 0.0f);
    shadowDistance = cullData.shadowDistance;
    fadeDistance = cullData.sphereFade ? cullData.fadeRadius : cullData.shadowDistance;
}
