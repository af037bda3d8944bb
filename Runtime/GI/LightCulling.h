#pragma once

#include <cstdint>

class Plane;
class SharedLightData;
struct ActiveLight;
struct ActiveLights;

// Whether a light takes part in a view: not fully baked, on a layer of the mask, bright enough
// and with a reach.
bool IsLightActiveForCulling(const SharedLightData& light, std::uint32_t layerMask);
// intensity x (0.3 r + 0.59 g + 0.11 b) of the light's colour.
float LightBrightness(const SharedLightData& light);
// The brightest light, shadowed lights counting 16 times; lights that are never the main light
// are skipped and ties keep the earlier light. -1 when none qualifies.
int FindMainLightIndex(SharedLightData* const* lights, int count);
// 0 real-time, 1 mixed, 2 baked (area lights always).
int LightBakeState(const SharedLightData& light);

// The settings record behind an active light (culling stores it there).
const SharedLightData& LightDataOf(const ActiveLight& light);

// What light culling needs of the view.
struct LightCullingView
{
    const Plane* planes = nullptr; // the view's culling planes, normals inwards
    int planeCount = 6;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    float shadowDistance = 0.0f;
    float nearClip = 0.3f;
};

// The enabled lights of the light list that the view sees: the directional lights with the
// main light first, the visible spot and point lights, then the spot and point lights whose
// spheres lie outside the view by less than their radius (not visible). The records point at
// the lights' current settings records, which stay unchanged until the view is rendered.
void CullLights(const LightCullingView& view, ActiveLights& out);
