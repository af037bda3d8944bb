#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/RenderLoops/ForwardAdditionalLights.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "tests/Runtime/Shadows/ShadowTestScenes.h"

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
// node 1 by nothing. The add passes take the forced pixel light always and the automatic ones
// while fewer per-pixel lights than the count are taken (the forced one counts too), in list
// order; never the main, vertex or baked-only lights.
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
    nodes.AddNode();
    nodes.AddNode();
    const struct
    {
        int pixelLightCount;
        std::vector<std::int32_t> ids;
    } cases[] = {{0, {4}}, {1, {1, 4}}, {2, {1, 4}}, {3, {1, 4, 5}}, {8, {1, 4, 5}}};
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
    ASSERT_EQ(found.size(), 1u) << "without the render's main light the first directional "
                                   "light is the node's own";
    EXPECT_EQ(found[0]->instanceId, 4);
}

// The automatic light that fills the pixel light count fades by how close the next light's
// importance comes to its own, against the spread of its neighbours: the lights of node 0 have
// importances 10 (main), 8, 6, 5 and 1. The last light of a list, and a light next to one
// 1000 or more more important, keep their whole colour; so do forced lights.
TEST(ForwardAdditionalLights, TheLightThatFillsTheCountFadesAsTheNextOneComesClose)
{
    ActiveLights lights;
    for (std::int32_t i = 0; i < 5; ++i)
        lights.lights.push_back(Light(i, ActiveLight::kAuto));
    lights.lights.push_back(Light(5, ActiveLight::kForcePixel));
    lights.hasMainLight = true;
    ObjectLightLists lists;
    lists.lights = {{0, 10}, {1, 8}, {2, 6}, {3, 5}, {4, 1}, {5, 1007}, {1, 8}, {2, 6}};
    lists.offsets = {0, 5, 8};
    RenderNodeQueue nodes(kMemTempAlloc);
    nodes.AddNode();
    nodes.AddNode();
    const struct
    {
        std::uint32_t node;
        int pixelLightCount;
        std::vector<float> fades;
    } cases[] = {
        {0, 1, {(8.0f - 6.0f) / (10.0f - 6.0f + 0.001f)}},
        {0, 2, {1.0f, (6.0f - 5.0f) / (8.0f - 5.0f + 0.001f)}},
        {0, 4, {1.0f, 1.0f, 1.0f, 1.0f}},
        {1, 2, {1.0f, 1.0f}}, // 1007 - 6 is beyond the spread the fade runs over
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.node << " " << c.pixelLightCount);
        const ForwardAdditionalLights additional(nodes, lights, &lists, c.pixelLightCount);
        std::vector<const ActiveLight*> found;
        std::vector<float> fades;
        additional.LightsOf(c.node, found, &fades);
        ASSERT_EQ(fades.size(), c.fades.size());
        ASSERT_EQ(found.size(), fades.size());
        for (std::size_t i = 0; i < fades.size(); ++i)
            EXPECT_NEAR(fades[i], c.fades[i], 1e-5f) << i;
    }
}

// Light space of a forward add light, hand-computed for a light at (1, 2, 3) looking along +z
// with range 4: a point light's is its range scaled to 1; a spot light's 90 degree cone maps
// its edge to x / w = 0.5; a directional light's exists only with a cookie, tiled by its size.
TEST(ForwardAdditionalLights, WorldToLightOfEachLightType)
{
    const struct
    {
        LightType type;
        bool cookie;
        Vector3f world;
        bool written;
        Vector3f expected; // x / w, y / w, z / w of the light-space point
    } cases[] = {
        {kLightPoint, false, Vector3f(1, 2, 7), true, Vector3f(0, 0, 1)},
        {kLightPoint, false, Vector3f(3, 2, 3), true, Vector3f(0.5f, 0, 0)},
        {kLightSpot, false, Vector3f(3, 2, 5), true, Vector3f(0.5f, 0, 0.5f)},
        {kLightDirectional, true, Vector3f(6, -3, 9), true, Vector3f(1, 0, 0)},
        {kLightDirectional, false, Vector3f(6, -3, 9), false, Vector3f()},
        {kLightArea, false, Vector3f(1, 2, 7), false, Vector3f()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << (c.cookie ? " with a cookie" : ""));
        SharedLightData* light = ShadowTestScenes::MakeLight(c.type, Vector3f(1, 2, 3),
                                                             Vector3f(1, 0, 0), Vector3f(0, 0, 1));
        light->m_Range = 4.0f;
        light->m_SpotAngle = 90.0f;
        light->m_CookieSize = 10.0f;
        light->m_HasCookie = c.cookie ? 1 : 0;
        light->Precalc();
        Matrix4x4f matrix;
        ASSERT_EQ(ForwardWorldToLight(*light, matrix), c.written);
        if (c.written)
        {
            const Vector4f p =
                matrix.MultiplyVector4(Vector4f(c.world.x, c.world.y, c.world.z, 1.0f));
            EXPECT_NEAR(p.x / p.w, c.expected.x, 1e-5f);
            EXPECT_NEAR(p.y / p.w, c.expected.y, 1e-5f);
            EXPECT_NEAR(p.z / p.w, c.expected.z, 1e-5f);
        }
        light->Release();
    }
}
