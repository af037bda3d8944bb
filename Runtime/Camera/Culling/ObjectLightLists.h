#pragma once

#include <cstdint>
#include <vector>

class RenderNodeQueue;
struct ActiveLights;

// One light of an object's list: its index in the render's active lights and its importance.
struct ObjectLightRef
{
    std::int32_t lightIndex;
    float importance;
};

// The lights that affect each visible object, most important first. offsets has one entry per
// node plus the total; bit 31 of an offset marks a list holding lights supplied at culling time.
struct ObjectLightLists
{
    static constexpr std::uint32_t kSuppliedLightsBit = 0x80000000u;
    static constexpr std::uint32_t kOffsetMask = 0x7FFFFFFFu;

    std::vector<ObjectLightRef> lights;
    std::vector<std::uint32_t> offsets;

    std::uint32_t Begin(std::size_t node) const { return offsets[node] & kOffsetMask; }
    std::uint32_t End(std::size_t node) const { return offsets[node + 1] & kOffsetMask; }
};

// An object's importance of a light: directional lights their base (x 16 when they cast
// shadows), local lights the base scaled by 1 / (25 d^2 / r^2 + 1); plus the render mode's bias.
float LightImportanceAttenuation(float squaredDistance, float squaredRange);
int LightRenderModeImportanceBias(int renderMode);

// Builds the lists for every node of the queue in jobs; the fence completes them. Nothing for an
// empty queue or no lights.
void BuildObjectLightLists(int renderingPath, const RenderNodeQueue& queue,
                           const ActiveLights& lights, ObjectLightLists& out);
