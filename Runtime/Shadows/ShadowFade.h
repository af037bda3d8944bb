#pragma once

#include "Runtime/Core/Math/Vector4.h"

struct ShadowCullData;

// "_LightShadowData" from the shadow strength, the shadow distance d and the fade distance e:
// x = 1 - strength; with e > 0, y = far clip / d and z, w such that z × distance + w runs
// from 0 at e - 0.2 d to 1 at e; otherwise y = +infinity, z = 0, w = 1.
Vector4f ComputeShadowFade(float strength, float shadowDistance, float fadeDistance, float farClip);

// The fade centre with its type (w = 1 for a sphere) and the shadow and fade distances.
void GetShadowFadeParameters(const ShadowCullData& cullData, Vector4f& centerAndType,
                             float& shadowDistance, float& fadeDistance);
