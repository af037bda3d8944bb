#pragma once

#include <cstdint>

class SharedLightData;
struct ActiveLights;

// The numbered points of a light's shadow rendering at which attached command buffers run.
enum LightEvent : int
{
    kLightEventBeforeShadowMap = 0,
    kLightEventAfterShadowMap = 1,
    kLightEventBeforeScreenspaceMask = 2,
    kLightEventAfterScreenspaceMask = 3,
    kLightEventBeforeShadowMapPass = 4,
    kLightEventAfterShadowMapPass = 5,
    kLightEventCount = 6,
};

// Pass masks of the light events: bit f for cube face f, bit 6 + k for cascade k, bit 10 for
// a spot light's single pass.
constexpr std::int32_t kLightEventMaskAll = -1;
constexpr std::int32_t kLightEventMaskSpot = 1 << 10;
constexpr std::int32_t CubeFaceEventMask(int face) { return 1 << face; }
constexpr std::int32_t CascadeEventMask(int cascade) { return 64 << cascade; }
// The mask of the events around the whole map: every face, the spot pass or every cascade.
std::int32_t WholeShadowMapEventMask(std::int32_t lightType);

// Runs the light's buffers attached to the event whose pass masks share a bit with mask; the
// renderer nodes they make live as long as their execution.
void InvokeLightEvent(const SharedLightData& light, int event, std::int32_t mask);
// After a camera render: every light that got a shadow-caster record releases what its buffers
// held while they executed.
void CleanupShadowedLightEvents(const ActiveLights& lights);
