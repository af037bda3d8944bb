#pragma once

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>
#include <vector>

class SharedLightData;

// One light as one culled view sees it. Holds a reference to the light's settings, released
// when the view's lights are cleared.
struct ActiveLight
{
    SharedLightData* light = nullptr;
    std::int32_t shadowedLightIndex = -1;
    bool castsShadowsInView = false;
    bool visible = true;
    std::int32_t bakeState = 0; // 0 real-time, 1 mixed, 2 baked
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    AABB bounds;
    Vector4f screenRect = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    std::int32_t renderMode = 0;
    std::int32_t type = 0;
    Vector4f boundingSphere;
    Vector4f positionAndRange;
    float brightness = 0.0f;
    bool fading = false;
    float fadeWeight = 1.0f;
};

// The lights of one culled view: the directional lights with the main light first, then the
// visible spot and point lights, then those only near the view.
class ActiveLights
{
public:
    ActiveLights() = default;
    ActiveLights(const ActiveLights&) = delete;
    ActiveLights& operator=(const ActiveLights&) = delete;
    ~ActiveLights() { Clear(); }

    // Appends a record holding a new reference to the light.
    ActiveLight& Append(SharedLightData& light);
    void Clear();

    const std::vector<ActiveLight>& Records() const { return m_Records; }
    std::vector<ActiveLight>& Records() { return m_Records; }
    // The main light's record, or null.
    const ActiveLight* MainLight() const { return hasMainLight ? &m_Records.front() : nullptr; }

    bool hasMainLight = false;
    std::size_t directionalCount = 0;
    std::size_t visibleSpotCount = 0;
    std::size_t visiblePointCount = 0;
    std::size_t offscreenSpotCount = 0;
    std::size_t offscreenPointCount = 0;
    bool anyDirectionalShadows = false;

private:
    std::vector<ActiveLight> m_Records;
};
