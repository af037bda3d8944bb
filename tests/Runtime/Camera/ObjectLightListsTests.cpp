#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/Culling/ObjectLightLists.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

// Which lights reach each object and in which order.
namespace
{
ActiveLight Directional(float importance, bool shadows = false, int renderMode = ActiveLight::kAuto)
{
    ActiveLight light;
    light.type = ActiveLight::kDirectional;
    light.importanceBase = importance;
    light.castsShadows = shadows;
    light.renderMode = renderMode;
    return light;
}

ActiveLight Point(const Vector3f& position, float range, float importance = 1)
{
    ActiveLight light;
    light.type = ActiveLight::kPoint;
    light.position = position;
    light.range = range;
    light.importanceBase = importance;
    return light;
}

std::vector<int> LightsOf(const ObjectLightLists& lists, std::size_t node)
{
    std::vector<int> indices;
    for (std::uint32_t i = lists.Begin(node); i < lists.End(node); ++i)
        indices.push_back(lists.lights[i].lightIndex);
    return indices;
}

void AddNode(RenderNodeQueue& queue, const Vector3f& centre, std::uint32_t layer = 0,
             std::uint16_t lightmap = 0xFFFF)
{
    QueuedRenderNode& node = queue.GetNode(queue.AddNode());
    node.transform.worldBounds = AABB(centre, Vector3f(0.5f, 0.5f, 0.5f));
    node.layer = layer;
    node.block.lightmapIndex = lightmap;
}
} // namespace

TEST(ObjectLightLists, ImportanceOrdersTheLights)
{
    ActiveLights lights;
    lights.lights = {Directional(15), Directional(1, true), Directional(0.1f, false, ActiveLight::kForcePixel),
                     Directional(50, false, ActiveLight::kForceVertex)};
    lights.groupCounts[0] = 4;
    RenderNodeQueue queue(kMemTempAlloc);
    AddNode(queue, Vector3f());
    ObjectLightLists lists;
    BuildObjectLightLists(1, queue, lights, lists);
    // Forced per-pixel first, the shadowed one (16) before 15, forced per-vertex last.
    EXPECT_EQ(LightsOf(lists, 0), (std::vector<int>{2, 1, 0, 3}));
}

// Point lights reach the objects inside their range, nearer ones weigh more; masks and
// lightmaps keep lights away.
TEST(ObjectLightLists, RangeMaskAndLightmapsSelectLights)
{
    ActiveLights lights;
    ActiveLight masked = Directional(1);
    masked.cullingMask = ~(1u << 5);
    ActiveLight mixed = Directional(1);
    mixed.lightmapMode = ActiveLight::kMixed;
    lights.lights = {Point(Vector3f(0, 0, 0), 5), Point(Vector3f(10, 0, 0), 5, 2), masked, mixed};
    lights.groupCounts[0] = 2;
    lights.groupCounts[2] = 2;
    RenderNodeQueue queue(kMemTempAlloc);
    AddNode(queue, Vector3f(1, 0, 0));       // in reach of light 0 only
    AddNode(queue, Vector3f(5, 0, 0), 5);    // in reach of both, masked from light 2
    AddNode(queue, Vector3f(30, 0, 0), 0, 3); // lightmapped, out of reach of both points
    ObjectLightLists lists;
    BuildObjectLightLists(1, queue, lights, lists);
    // One unit from light 0 (range 5) attenuates it to 0.5: the directional lights come first.
    EXPECT_EQ(LightsOf(lists, 0), (std::vector<int>{2, 3, 0}));
    // Both points are 5 away: light 1 with twice the base wins, below the directional light.
    EXPECT_EQ(LightsOf(lists, 1), (std::vector<int>{3, 1, 0}));
    EXPECT_EQ(LightsOf(lists, 2), (std::vector<int>{2}));
    EXPECT_EQ(lists.offsets.back(), lists.lights.size());
}

TEST(ObjectLightLists, AttenuationAndBias)
{
    EXPECT_FLOAT_EQ(LightImportanceAttenuation(0, 100), 1);
    EXPECT_FLOAT_EQ(LightImportanceAttenuation(4, 100), 0.5f);
    EXPECT_EQ(LightRenderModeImportanceBias(ActiveLight::kForcePixel), 1000);
    EXPECT_EQ(LightRenderModeImportanceBias(ActiveLight::kForceVertex), -1000);
}
