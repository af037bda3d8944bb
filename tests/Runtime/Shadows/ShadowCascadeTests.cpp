#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/Shadows/ShadowCascades.h"
#include "Runtime/Shadows/ShadowCasterCulling.h"
#include "Runtime/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Shadows/ShadowMapSetup.h"
#include "tests/Runtime/Shadows/ShadowTestScenes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ShadowTestScenes;

namespace
{
struct HeaderHolder
{
    ShadowMapJobHeader* header = nullptr;
    ~HeaderHolder()
    {
        if (header != nullptr)
            header->Release();
    }
};

// A ground slab, a box over it near the camera and one far away, all in front of the camera.
const ShadowCasterCandidate kScene[] = {
    {AABB(Vector3f(0, -1, -10), Vector3f(20, 0.5f, 20)), 0, true},
    {AABB(Vector3f(0, 2, -6), Vector3f(1, 1, 1)), 0, true},
    {AABB(Vector3f(0, 0, -35), Vector3f(1, 1, 1)), 0, true},
};

ShadowMapJobHeader* Prepare(const ShadowCameraData& camera, const QualitySetting& quality,
                            SharedLightData& light, const ShadowDeviceLimits& limits = {})
{
    ShadowCullData cull;
    PrepareShadowCullData(camera, quality.shadowProjection, quality.shadowDistance, cull);
    ShadowCasterCullResult casters;
    CullShadowCasters(cull, light, kScene, 3, casters);
    return PrepareShadowMapJob(cull, light, casters, kScene, casters.casterBounds, quality, limits);
}
} // namespace

TEST(ShadowCascadeSplits, InnerSplitsFollowTheFractionsAndUnusedSlotsGrowByOnePercent)
{
    SharedLightData* sun = DownwardSun();
    ShadowCullData cull;
    cull.shadowDistance = 150.0f;
    HeaderHolder four{new ShadowMapJobHeader(*sun, cull)};
    four.header->cascadeCount = 4;
    const float split4[3] = {0.067f, 0.2f, 0.467f};
    ComputeCascadeSplits(*four.header, 0.3f, 0.33f, split4);
    const float expected4[5] = {0.3f, 10.3299f, 30.24f, 70.2099f, 150.0f};
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(four.header->splitDistances[k], expected4[k], 1e-3f) << k;

    HeaderHolder two{new ShadowMapJobHeader(*sun, cull)};
    two.header->cascadeCount = 2;
    ComputeCascadeSplits(*two.header, 0.3f, 0.33f, split4);
    EXPECT_NEAR(two.header->splitDistances[1], 0.3f + 149.7f * 0.33f, 1e-3f);
    EXPECT_NEAR(two.header->splitDistances[3], 151.5f, 1e-3f);
    EXPECT_NEAR(two.header->splitDistances[4], 153.015f, 1e-3f);
    EXPECT_NEAR(two.header->splitFractions[3], 1.01f, 1e-6f);
    EXPECT_NEAR(two.header->splitFractions[4], 1.0201f, 1e-6f);
    EXPECT_TRUE(std::isinf(two.header->splitSpheres[0].w));

    HeaderHolder three{new ShadowMapJobHeader(*sun, cull)};
    three.header->cascadeCount = 3; // not a layout: one cascade over the whole distance
    ComputeCascadeSplits(*three.header, 0.3f, 0.33f, split4);
    EXPECT_EQ(three.header->cascadeCount, 1);
    EXPECT_EQ(three.header->splitDistances[1], 150.0f);
    sun->Release();
}

TEST(ShadowMapSize, FollowsTheViewportTheLightTypeAndTheLimits)
{
    ShadowCullData cull;
    cull.viewportWidth = 1136.0f;
    cull.viewportHeight = 640.0f;
    ShadowDeviceLimits big;
    big.maxRenderBufferSize = 16384;
    ShadowDeviceLimits small = big;
    small.bigMemory = false;
    ShadowDeviceLimits tinyBuffers = big;
    tinyBuffers.maxRenderBufferSize = 1024;
    struct Case
    {
        int lightType;
        float extent;
        int shift, custom;
        const ShadowDeviceLimits* limits;
        int expected;
    };
    const Case cases[] = {
        {kLightDirectional, 1, 0, 0, &big, 4096},         // asks nextPow2(4316) = 8192
        {kLightDirectional, 1, 0, 0, &small, 2048},
        {kLightDirectional, 1, 1, 0, &big, 2048},
        {kLightDirectional, 1, 0, 0, &tinyBuffers, 1024},
        {kLightDirectional, 1, 0, 700, &big, 1024},       // custom size to the power of two
        {kLightPoint, 5.0f / 1136.0f, 0, 0, &big, 16},    // never below the lower limit
        {kLightSpot, 0.25f, 0, 0, &big, 1024},            // 2 x 284 -> 1024
        {kLightArea, 1, 0, 4096, &big, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeShadowMapSize(cull, c.lightType, c.extent, c.extent, c.shift, c.custom,
                                       *c.limits),
                  c.expected)
            << c.lightType << " " << c.shift << " " << c.custom;
}

TEST(ShadowCascades, StableCascadeOfAnOrthographicViewIsTheSliceSphereSnappedToTexels)
{
    // An orthographic camera 10 across from 0 to 10, looking down -z, sunlight from above.
    const ShadowCameraData camera =
        Camera(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), 0.0f, 0.0f, 10.0f, 5.0f);
    QualitySetting quality;
    quality.shadowProjection = kShadowProjectionStableFit;
    quality.shadowCascades = 1;
    quality.shadowDistance = 10.0f;
    quality.shadowResolution = 0;
    SharedLightData* sun = DownwardSun();
    HeaderHolder holder{Prepare(camera, quality, *sun)};
    ASSERT_NE(holder.header, nullptr);
    const ShadowMapJobHeader& header = *holder.header;
    // 16 pixels x 3.8 -> 64, an eighth of it for resolution level 0, up to the lower limit.
    EXPECT_EQ(header.width, 32);
    ASSERT_EQ(header.filledCascades, 1);
    const ShadowCascadeInfo& cascade = header.cascades[0];
    ASSERT_TRUE(cascade.valid);

    // The fade share 0.4 and the far corner (5, 5, -10) at k = sqrt(1.5) let the sphere reach
    // a = (0.4 + sqrt(0.16 + 1.5 x 0.2)) / 1.5 of the distance: a 10 x 10 x L box, L = 10 a.
    const float a = (0.4f + std::sqrt(0.46f)) / 1.5f;
    const float length = 10.0f * a;
    const float radius = std::sqrt(50.0f + length * length / 4.0f);
    EXPECT_NEAR(cascade.sphereRadius, radius, 1e-3f);
    EXPECT_NEAR(cascade.sphereCenter.z, -length / 2.0f, 1e-3f);
    EXPECT_NEAR(header.splitSpheres[0].w, radius * radius, 1e-2f);
    EXPECT_NEAR(cascade.texelSizeX, 2.0f * radius / 32.0f, 1e-4f);
    EXPECT_NEAR(cascade.projection.Get(0, 0), 1.0f / radius, 1e-4f);

    // The cascade's origin sits on whole texels across the light.
    const Vector3f origin = cascade.lightToWorld.GetPosition();
    const double texel = cascade.texelSizeX;
    const double across = origin.x / texel;
    EXPECT_NEAR(across, std::round(across), 1e-2);
    // The map looks along the light: a point lower down lies deeper, the same spot across it.
    const Vector3f high = header.worldToShadow[0].MultiplyPoint3(Vector3f(1, 3, -4));
    const Vector3f low = header.worldToShadow[0].MultiplyPoint3(Vector3f(1, -1, -4));
    EXPECT_NEAR(high.x, low.x, 1e-5f);
    EXPECT_NEAR(high.y, low.y, 1e-5f);
    EXPECT_LT(high.z, low.z);
    EXPECT_GT(high.x, 0.0f);
    EXPECT_LT(high.x, 1.0f);
    // The sphere's centre lands within a texel of the middle of the map.
    const Vector3f middle = header.worldToShadow[0].MultiplyPoint3(cascade.sphereCenter);
    EXPECT_NEAR(middle.x, 0.5f, 1.0f / 32.0f);
    EXPECT_NEAR(middle.y, 0.5f, 1.0f / 32.0f);
    sun->Release();
}

TEST(ShadowCascades, FourCascadesShareTheMapAsTilesAndCastersJoinTheCascadesTheyReach)
{
    const ShadowCameraData camera = ForwardCamera();
    QualitySetting quality;
    quality.shadowProjection = kShadowProjectionStableFit;
    quality.shadowCascades = 4;
    quality.shadowDistance = 40.0f;
    quality.shadowResolution = 3;
    SharedLightData* sun = DownwardSun();
    sun->m_Shadows.m_CustomResolution = 2048;
    HeaderHolder holder{Prepare(camera, quality, *sun)};
    ASSERT_NE(holder.header, nullptr);
    const ShadowMapJobHeader& header = *holder.header;
    EXPECT_EQ(header.width, 2048);
    EXPECT_EQ(header.tileWidth, 1024);
    EXPECT_EQ(header.tileHeight, 1024);
    ASSERT_EQ(header.filledCascades, 4);
    for (int k = 0; k < 4; ++k)
    {
        ASSERT_TRUE(header.cascades[k].valid) << k;
        // Every cascade's own map point lands inside its tile: cascade 3 is offset by half.
        const Vector3f p = header.worldToShadow[k].MultiplyPoint3(header.cascades[k].sphereCenter);
        const float x0 = (k % 2) * 0.5f;
        const float y0 = (k / 2) * 0.5f;
        EXPECT_GT(p.x, x0) << k;
        EXPECT_LT(p.x, x0 + 0.5f) << k;
        EXPECT_GT(p.y, y0) << k;
        EXPECT_LT(p.y, y0 + 0.5f) << k;
    }
    // Later cascades reach farther and cover more ground per texel.
    EXPECT_LT(header.cascades[0].texelSizeX, header.cascades[3].texelSizeX);
    // The ground slab reaches every cascade, the far box not the nearest one.
    ASSERT_EQ(header.casters.size(), 3u);
    EXPECT_EQ(header.casters[0].cascadeMask, 0xF);
    EXPECT_EQ(header.casters[1].cascadeMask & 1, 1);
    EXPECT_EQ(header.casters[2].cascadeMask & 1, 0);
    EXPECT_EQ(header.casters[2].cascadeMask & 8, 8);
    sun->Release();
}

TEST(ShadowCascades, NoCastersOrNoDistanceGiveNoUsableCascade)
{
    QualitySetting quality;
    quality.shadowCascades = 1;
    SharedLightData* sun = DownwardSun();
    ShadowCullData cull;
    PrepareShadowCullData(ForwardCamera(), quality.shadowProjection, 15.0f, cull);
    ShadowCasterCullResult nothing;
    nothing.casterBounds = EmptyBounds();
    EXPECT_EQ(PrepareShadowMapJob(cull, *sun, nothing, kScene, nothing.casterBounds, quality, {}), nullptr);

    // A shadow distance inside the near plane leaves the cascade invalid and its matrix zero,
    // with depth 1 under a reversed depth buffer.
    PrepareShadowCullData(ForwardCamera(), quality.shadowProjection, 0.5f, cull);
    ShadowCasterCullResult casters;
    CullShadowCasters(cull, *sun, kScene, 2, casters);
    casters.casters = {0};
    casters.casterBounds = MinMaxAABB(kScene[0].worldBounds);
    ShadowDeviceLimits reversed;
    reversed.reversedDepth = true;
    HeaderHolder holder{
        PrepareShadowMapJob(cull, *sun, casters, kScene, casters.casterBounds, quality, reversed)};
    ASSERT_NE(holder.header, nullptr);
    EXPECT_FALSE(holder.header->cascades[0].valid);
    EXPECT_EQ(holder.header->worldToShadow[0].Get(2, 3), 1.0f);
    EXPECT_EQ(holder.header->worldToShadow[0].Get(0, 0), 0.0f);
    sun->Release();
}

TEST(ShadowCascades, PointLightMapIsACubeOfSixFaceCamerasReachingJustPastTheRange)
{
    QualitySetting quality;
    quality.shadowDistance = 50.0f;
    SharedLightData* point =
        MakeLight(kLightPoint, Vector3f(0, 5, -6), Vector3f(1, 0, 0), Vector3f(0, 0, 1));
    point->m_Range = 10.0f;
    point->Precalc();
    HeaderHolder holder{Prepare(ForwardCamera(), quality, *point)};
    ASSERT_NE(holder.header, nullptr);
    const ShadowMapJobHeader& header = *holder.header;
    EXPECT_TRUE(header.isCube);
    EXPECT_EQ(header.format, 14);
    EXPECT_EQ(header.width, header.height);

    const Vector3f directions[6] = {Vector3f(1, 0, 0),  Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                    Vector3f(0, -1, 0), Vector3f(0, 0, 1),  Vector3f(0, 0, -1)};
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        EXPECT_NEAR(Magnitude(header.faceDirections[face] - directions[face]), 0.0f, 1e-6f);
        // Three units along the face's direction is straight ahead of its camera.
        const Vector3f ahead =
            header.faceViews[face].MultiplyPoint3(Vector3f(0, 5, -6) + 3.0f * directions[face]);
        EXPECT_NEAR(Magnitude(ahead - Vector3f(0, 0, -3)), 0.0f, 1e-5f);
        // A caster right at the range stays inside the far plane; 2% beyond it does not.
        const Matrix4x4f& projection = header.faceProjections[face];
        const auto depth = [&](float distance)
        {
            const Vector4f clip = projection.MultiplyVector4(Vector4f(0, 0, -distance, 1));
            return clip.z / clip.w;
        };
        EXPECT_LT(depth(10.0f), 1.0f);
        EXPECT_GT(depth(10.2f), 1.0f);
        // The light's shadow near plane 0.2 is above min(0.1, 1% of the range).
        EXPECT_NEAR(depth(0.2f), -1.0f, 1e-4f);
    }

    // A device that renders into no single-channel float cube map leaves the light unshadowed.
    ShadowDeviceLimits noCubes;
    noCubes.cubeShadowFormat = -1;
    HeaderHolder refused{Prepare(ForwardCamera(), quality, *point, noCubes)};
    EXPECT_EQ(refused.header, nullptr);
    point->Release();
}
