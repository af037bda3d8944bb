#pragma once

#include <cstdint>

class ActiveLights;
class Plane;
class SharedLightData;

// Whether a light takes part in a view: not fully baked, on a layer of the mask, bright enough
// and with a reach.
bool IsLightActiveForCulling(const SharedLightData& light, std::uint32_t layerMask);
// intensity x (0.3 r + 0.59 g + 0.11 b) of the light's colour.
float LightBrightness(const SharedLightData& light);
// The brightest light, shadowed lights counting 16 times; lights that are never the main light
// are skipped and ties keep the earlier light. -1 when none qualifies.
int FindMainLightIndex(SharedLightData* const* lights, int count);

// What light culling needs of the view.
struct LightCullingView
{
    const Plane* planes = nullptr; // the view's culling planes, normals inwards
    int planeCount = 6;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    float shadowDistance = 0.0f;
    float nearClip = 0.3f;
};

// The enabled lights of the light list that the view sees, in the order of ActiveLights.
// Spot and point lights whose spheres lie outside the view by less than their radius are
// kept as fading off-screen lights.
void CullLights(const LightCullingView& view, ActiveLights& out);
