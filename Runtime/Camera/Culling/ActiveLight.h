#pragma once

#include "Runtime/Core/Math/Geometry/Sphere.h"

#include <cstdint>
#include <vector>

// A light as culling and the render loops see it: the light itself stays opaque here (the
// lighting code owns it); culling fills in what the loops read without touching it.
struct ActiveLight
{
    enum LightmapMode : std::int32_t
    {
        kRealtime = 0,
        kMixed = 1,
        kBaked = 2,
    };
    enum RenderMode : std::int32_t
    {
        kAuto = 0,
        kForcePixel = 1,
        kForceVertex = 2,
    };
    enum Type : std::int32_t
    {
        kSpot = 0,
        kDirectional = 1,
        kPoint = 2,
        kArea = 3,
    };

    const void* light = nullptr;
    std::int32_t instanceId = 0;
    std::int32_t type = kDirectional;
    std::int32_t lightmapMode = kRealtime;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    Sphere boundingSphere;
    // World position, direction (spot lights look along it), range and full spot angle in
    // degrees; what the per-object light lists need of the light.
    Vector3f position;
    Vector3f direction{0, 0, 1};
    float range = 10.0f;
    float spotAngle = 30.0f;
    std::int32_t renderMode = kAuto;
    bool bakedOnly = false;
    float importanceBase = 0.0f;
    bool visible = true;
    bool withinShadowRange = true;
    bool castsShadows = false;
    // The index of its shadow-caster culling record; -1 for none.
    std::int32_t shadowCasterIndex = -1;
};

// The visible lights of one camera render, the main directional light first when marked.
struct ActiveLights
{
    // Directional, then spot, then point lights, then the second kind of spot and of point
    // lights (lights supplied at culling time); the counts tell the groups apart.
    std::vector<ActiveLight> lights;
    int groupCounts[5] = {};
    bool hasMainLight = false;
    bool mainLightCastsShadows = false;
    bool anyLightCastsShadows = false;

    void Clear()
    {
        lights.clear();
        for (int& count : groupCounts)
            count = 0;
        hasMainLight = mainLightCastsShadows = anyLightCastsShadows = false;
    }
};
