#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GI/LightCulling.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/Shadows/ForwardShadows.h"
#include "Runtime/Shadows/ShadowCullData.h"
#include "Runtime/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Shadows/ShadowMapsByLight.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
SharedLightData* MakeLight(LightType type, const Vector3f& position)
{
    SharedLightData* light = SharedLightData::Create(kMemTest);
    light->m_Type = type;
    Matrix4x4f frame;
    frame.SetTranslate(position);
    light->UpdateTransform(frame);
    light->Precalc();
    return light;
}

class CountingJobs final : public ShadowJobSource
{
public:
    ShadowMapJobHeader* CreateShadowMapJob(const ActiveLight& light, const MinMaxAABB&) override
    {
        asked.push_back(light.instanceId);
        return new ShadowMapJobHeader(const_cast<SharedLightData&>(LightDataOf(light)), ShadowCullData());
    }
    std::vector<std::int32_t> asked;
};
} // namespace

TEST(DeferredLightStencil, ExcludedLayersGetTheFirstFourBitsAndObjectsWriteTheirs)
{
    ActiveLights lights;
    ActiveLight a;
    a.cullingMask = ~(1u << 3);
    ActiveLight b;
    b.cullingMask = ~((1u << 5) | (1u << 8) | (1u << 9) | (1u << 10));
    ActiveLight none;
    none.cullingMask = 0; // lights nothing: does not count
    lights.lights = {a, b, none};
    const std::uint32_t excluded = ExcludedLightLayers(lights);
    EXPECT_EQ(excluded, (1u << 3) | (1u << 5) | (1u << 8) | (1u << 9) | (1u << 10));
    LayerStencilTable table;
    BuildLayerStencilTable(table, excluded);
    EXPECT_EQ(table.count, 5);
    EXPECT_EQ(table.bitOfLayer[3], 0);
    EXPECT_EQ(table.bitOfLayer[9], 3);
    EXPECT_EQ(table.bitOfLayer[10], -1); // the fifth excluded layer is lit regardless
    EXPECT_EQ(table.bitOfLayer[0], -1);

    struct Case
    {
        bool dynamic, within;
        int layer;
        std::uint8_t reference;
    };
    const Case cases[] = {
        {true, true, 5, 0xC2},  {false, true, 0, 0x80}, {false, false, 3, 0xA1},
        {true, false, 10, 0xE0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GBufferStencilReference(c.dynamic, c.within, c.layer, table), c.reference) << c.layer;
    EXPECT_EQ(ExcludedLayerStencilBits(~((1u << 5) | (1u << 10)), table), 0x02);
    EXPECT_EQ(ExcludedLayerStencilBits(0xFFFFFFFFu, table), 0);

    ActiveLights empty;
    EXPECT_EQ(ExcludedLightLayers(empty), 0u);
}

TEST(DeferredLightStencil, PassesByLightmapModeAndTheMarkingStates)
{
    struct Case
    {
        int mode, passes;
        std::uint8_t first, second, mask;
    };
    const Case cases[] = {{0, 1, 0x80, 0, 0x80}, {1, 1, 0xC0, 0, 0xC0}, {2, 2, 0xC0, 0x80, 0x80}};
    for (const Case& c : cases)
    {
        const DeferredLightPassPlan plan = PlanDeferredLightPasses(c.mode);
        EXPECT_EQ(plan.passCount, c.passes) << c.mode;
        EXPECT_EQ(plan.references[0], c.first) << c.mode;
        if (c.passes == 2)
            EXPECT_EQ(plan.references[1], c.second);
        EXPECT_EQ(plan.readMask, c.mask) << c.mode;
    }
    const GfxStencilState marking = LightVolumeMarkingStencil(true);
    EXPECT_EQ(marking.writeMask, 0x10);
    EXPECT_EQ(marking.front.func, kFuncNotEqual);
    EXPECT_EQ(marking.back.zFail, kStencilOpInvert);
    EXPECT_EQ(LightVolumeMarkingStencil(false).front.func, kFuncAlways);

    const GfxStencilState plain = LightPassStencil(0x80, 0x03, false);
    EXPECT_EQ(plain.readMask, 0x83);
    EXPECT_EQ(plain.writeMask, 0xFF);
    EXPECT_EQ(plain.front.pass, kStencilOpKeep);
    const GfxStencilState marked = LightPassStencil(0x80, 0x03, true);
    EXPECT_EQ(marked.readMask, 0x93);
    EXPECT_EQ(marked.writeMask, 0x10);
    EXPECT_EQ(marked.back.zFail, kStencilOpZero);
    EXPECT_EQ(LightPassStencilReference(0x80, true), 0x90);
}

TEST(DeferredLightShape, QuadsVolumesAndTheirDepthTests)
{
    struct Case
    {
        int type;
        bool nearFlag, farFlag;
        int lightmapMode;
        bool quad, marking;
        int cull, depth;
    };
    const Case cases[] = {
        {kLightDirectional, false, false, 0, true, false, kCullBack, kFuncLEqual},
        {kLightPoint, true, true, 0, true, false, kCullBack, kFuncLEqual},
        {kLightPoint, true, false, 0, false, false, kCullFront, kFuncGreater},
        {kLightSpot, false, false, 0, false, true, kCullBack, kFuncLEqual},
        {kLightSpot, false, false, 1, false, false, kCullBack, kFuncLEqual},
        {kLightPoint, false, true, 0, false, false, kCullBack, kFuncLEqual},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DrawsLightAsQuad(c.type, c.nearFlag, c.farFlag), c.quad) << c.type << c.nearFlag << c.farFlag;
        EXPECT_EQ(UsesLightVolumeMarking(c.type, c.lightmapMode, c.nearFlag, c.farFlag), c.marking);
        const LightPassRaster raster = LightPassRasterFor(c.type, c.nearFlag, c.farFlag);
        EXPECT_EQ(raster.cullMode, c.cull);
        EXPECT_EQ(raster.depthFunc, c.depth);
    }
    EXPECT_STREQ(LightVolumeMeshName(kLightPoint, 0.25f), "icosahedron.fbx");
    EXPECT_STREQ(LightVolumeMeshName(kLightPoint, 0.26f), "icosphere.fbx");
    EXPECT_STREQ(LightVolumeMeshName(kLightSpot, 0.9f), "pyramid.fbx");
    EXPECT_EQ(LightVolumeMeshName(kLightDirectional, 1.0f), nullptr);
    EXPECT_STREQ(DeferredLightKeyword(kLightPoint, true), "POINT_COOKIE");
    EXPECT_STREQ(DeferredLightKeyword(kLightDirectional, false), "DIRECTIONAL");
    EXPECT_EQ(DeferredLightKeyword(kLightArea, false), nullptr);
}

TEST(DeferredLightValues, CookieSpacesVolumesAndFades)
{
    SharedLightData* sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    sun->m_CookieSize = 10.0f;
    const Vector3f cookie = DeferredWorldToLight(*sun).MultiplyPoint3(Vector3f(5, -5, 7));
    EXPECT_NEAR(cookie.x, 1.0f, 1e-6f);
    EXPECT_NEAR(cookie.y, 0.0f, 1e-6f);
    EXPECT_NEAR(cookie.z, 0.0f, 1e-6f);

    // A 90 degree spot at the origin looking down +z: its axis maps to the cookie's centre and
    // the cone's edge to its border.
    SharedLightData* spot = MakeLight(kLightSpot, Vector3f(0, 0, 0));
    spot->m_SpotAngle = 90.0f;
    spot->m_Range = 8.0f;
    spot->Precalc();
    const Matrix4x4f spotCookie = DeferredWorldToLight(*spot);
    const Vector4f axis = spotCookie.MultiplyVector4(Vector4f(0, 0, 4, 1));
    EXPECT_NEAR(axis.x / axis.w, 0.5f, 1e-5f);
    EXPECT_NEAR(axis.y / axis.w, 0.5f, 1e-5f);
    const Vector4f edge = spotCookie.MultiplyVector4(Vector4f(4, 0, 4, 1));
    EXPECT_NEAR(edge.x / edge.w, 1.0f, 1e-5f);

    const Matrix4x4f volume = LightVolumeMatrix(*spot);
    EXPECT_NEAR(volume.GetAxisX().x, 8.0f, 1e-5f); // range / cot(45)
    EXPECT_NEAR(volume.GetAxisZ().z, 8.0f, 1e-5f);
    SharedLightData* point = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    point->m_Range = 4.0f;
    const Matrix4x4f sphere = LightVolumeMatrix(*point);
    EXPECT_EQ(sphere.GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(sphere.Get(1, 1), 4.0f);
    EXPECT_FLOAT_EQ(DeferredLightPosition(*point).w, 1.0f / 16.0f);

    const Vector4f fade(0.1f, 0.2f, 0.3f, 0.4f);
    Vector4f lightmapFade, shadowData;
    DeferredLightFade(fade, 2, 1, 0.75f, lightmapFade, shadowData);
    EXPECT_EQ(lightmapFade.w, 0.4f);
    EXPECT_EQ(shadowData.z, 0.0f);
    DeferredLightFade(fade, 0, 0, 0.75f, lightmapFade, shadowData);
    EXPECT_EQ(lightmapFade.z, 0.0f);
    EXPECT_FLOAT_EQ(shadowData.x, 0.25f);
    EXPECT_EQ(shadowData.w, 0.4f);
    float source = 0, destination = 0;
    DeferredLightBlend(false, source, destination);
    EXPECT_EQ(source, 2.0f);
    EXPECT_EQ(destination, 0.0f);
    DeferredLightBlend(true, source, destination);
    EXPECT_EQ(source, 1.0f);
    EXPECT_EQ(destination, 1.0f);
    for (SharedLightData* light : {sun, spot, point})
        light->Release();
}

TEST(DeferredLightList, MainLightComesLastAndCachedMapsNeedNoJob)
{
    SharedLightData* sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    SharedLightData* point = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    SharedLightData* cachedPoint = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    ActiveLights lights;
    lights.hasMainLight = true;
    auto record = [](SharedLightData* data, std::int32_t id)
    {
        ActiveLight light;
        light.light = data;
        light.instanceId = id;
        light.castsShadows = true;
        light.shadowCasterIndex = id;
        return light;
    };
    lights.lights = {record(sun, 1), record(point, 2), record(cachedPoint, 3)};
    ShadowMapsByLight cache;
    cache.Record(3, ShadowMapRecord());
    CountingJobs jobs;
    DeferredLightList list;
    BuildDeferredLightList(list, lights, cache, jobs, MinMaxAABB(), 2);
    ASSERT_EQ(list.additional.size(), 2u);
    EXPECT_EQ(list.additional[0].light->instanceId, 2);
    EXPECT_NE(list.additional[0].jobHeader, nullptr);
    EXPECT_NE(list.additional[1].cached, nullptr);
    EXPECT_EQ(list.additional[1].jobHeader, nullptr);
    EXPECT_EQ(list.main.light->instanceId, 1);
    EXPECT_EQ(jobs.asked, (std::vector<std::int32_t>{2, 1}));
    ReleaseDeferredLightList(list);
    EXPECT_TRUE(list.additional.empty());
    EXPECT_EQ(sun->RefCount(), 1); // the job's reference went with it

    // Without shadows in the quality level no light gets a job, cached or not.
    CountingJobs noShadows;
    BuildDeferredLightList(list, lights, cache, noShadows, MinMaxAABB(), 0);
    EXPECT_TRUE(noShadows.asked.empty());
    ReleaseDeferredLightList(list);
    for (SharedLightData* light : {sun, point, cachedPoint})
        light->Release();
}
