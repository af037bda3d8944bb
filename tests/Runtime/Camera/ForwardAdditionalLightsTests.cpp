#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/RenderLoops/ForwardAdditionalLights.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
ActiveLight Light(std::int32_t id, std::int32_t renderMode, bool bakedOnly = false)
{
    ActiveLight light;
    light.instanceId = id;
    light.type = id == 0 ? ActiveLight::kDirectional : ActiveLight::kSpot;
    light.renderMode = renderMode;
    light.bakedOnly = bakedOnly;
    return light;
}
} // namespace

// Node 0 is lit, most important first, by the main light, an automatic light, a light forced
// to per-vertex, a baked-only light, a light forced to per-pixel and a second automatic light;
// node 1 by nothing. The add passes take the forced pixel light always and the automatic ones up
// to the pixel light count, in list order; never the main, vertex or baked-only lights.
TEST(ForwardAdditionalLights, ForcedPixelLightsAndAutomaticOnesUpToThePixelLightCount)
{
    ActiveLights lights;
    lights.lights = {Light(0, ActiveLight::kAuto),        Light(1, ActiveLight::kAuto),
                     Light(2, ActiveLight::kForceVertex), Light(3, ActiveLight::kAuto, true),
                     Light(4, ActiveLight::kForcePixel),  Light(5, ActiveLight::kAuto)};
    lights.hasMainLight = true;
    ObjectLightLists lists;
    for (std::int32_t i = 0; i < 6; ++i)
        lists.lights.push_back({i, float(6 - i)});
    lists.offsets = {0, 6, 6};
    RenderNodeQueue nodes(kMemTempAlloc);
    const struct
    {
        int pixelLightCount;
        std::vector<std::int32_t> ids;
    } cases[] = {{0, {4}}, {1, {1, 4}}, {2, {1, 4, 5}}, {8, {1, 4, 5}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pixelLightCount);
        const ForwardAdditionalLights additional(nodes, lights, &lists, c.pixelLightCount);
        std::vector<const ActiveLight*> found;
        additional.LightsOf(0, found);
        std::vector<std::int32_t> ids;
        for (const ActiveLight* light : found)
            ids.push_back(light->instanceId);
        EXPECT_EQ(ids, c.ids);
        EXPECT_TRUE(additional.Any(0));
        EXPECT_FALSE(additional.Any(1));
        EXPECT_FALSE(additional.Any(7)) << "a node the lists do not have";
    }
    lights.hasMainLight = false;
    const ForwardAdditionalLights withoutMain(nodes, lights, &lists, 0);
    std::vector<const ActiveLight*> found;
    withoutMain.LightsOf(0, found);
    ASSERT_EQ(found.size(), 1u) << "without a main light the first light is an automatic one";
    EXPECT_EQ(found[0]->instanceId, 4);
}
