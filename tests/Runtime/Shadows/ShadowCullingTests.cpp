#include "Runtime/Shadows/ShadowCasterCulling.h"
#include "Runtime/Shadows/ShadowCullData.h"
#include "Runtime/Shadows/ShadowFade.h"
#include "tests/Runtime/Shadows/ShadowTestScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ShadowTestScenes;

namespace
{
void ExpectPlane(const Plane& plane, const Vector3f& normal, float distance)
{
    EXPECT_NEAR(plane.m_Normal.x, normal.x, 1e-5f);
    EXPECT_NEAR(plane.m_Normal.y, normal.y, 1e-5f);
    EXPECT_NEAR(plane.m_Normal.z, normal.z, 1e-5f);
    EXPECT_NEAR(plane.m_Distance, distance, 1e-4f);
}
} // namespace

TEST(ShadowCullData, PlanesStopAtTheShadowDistanceAndTheFadeSphereSitsAlongTheView)
{
    ShadowCullData cull;
    PrepareShadowCullData(ForwardCamera(), kShadowProjectionStableFit, 50.0f, cull);
    EXPECT_NEAR(cull.projectionNear, 1.0f, 1e-4f);
    EXPECT_NEAR(cull.projectionFar, 100.0f, 1e-2f);
    EXPECT_NEAR(cull.shadowDistanceFraction, 0.5f, 1e-4f);
    ExpectPlane(cull.shadowPlanes[kPlaneNear], Vector3f(0, 0, -1), -1.0f);
    ExpectPlane(cull.shadowPlanes[kPlaneFar], Vector3f(0, 0, 1), 50.0f);
    const float s = std::sqrt(0.5f);
    ExpectPlane(cull.shadowPlanes[kPlaneLeft], Vector3f(s, 0, -s), 0.0f);
    ExpectPlane(cull.shadowPlanes[kPlaneTop], Vector3f(0, -s, -s), 0.0f);
    // 90 degrees keep 0.4 x (1 - 90 / 180) = 0.2 of the distance for the fade.
    EXPECT_NEAR(cull.fadeCenter.z, -10.0f, 1e-4f);
    EXPECT_NEAR(cull.fadeRadius, 40.0f, 1e-4f);
    EXPECT_TRUE(cull.sphereFade);

    PrepareShadowCullData(ForwardCamera(), kShadowProjectionCloseFit, 50.0f, cull);
    EXPECT_FALSE(cull.sphereFade);
    EXPECT_EQ(cull.fadeRadius, 1e15f);
}

TEST(ShadowCullData, ObliqueProjectionIsReplacedByAStandardOneForCulling)
{
    ShadowCameraData camera = ForwardCamera();
    // Tilt the near plane: the far corners no longer lie on the near corners' rays.
    camera.projection(2, 0) = 0.5f;
    ShadowCullData cull;
    PrepareShadowCullData(camera, kShadowProjectionCloseFit, 50.0f, cull);
    Matrix4x4f standard;
    standard.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    EXPECT_TRUE(cull.cullingWorldToClip.CompareApproximately(standard, 1e-5f));
    EXPECT_FALSE(cull.worldToClip.CompareApproximately(standard, 1e-5f));
}

TEST(ShadowCasterCulling, KeepsCastersWhoseShadowCanFallIntoTheView)
{
    ShadowCullData cull;
    PrepareShadowCullData(ForwardCamera(), kShadowProjectionStableFit, 50.0f, cull);
    SharedLightData* sun = DownwardSun();
    struct Case
    {
        const char* what;
        Vector3f centre;
        std::uint32_t layer;
        bool castsShadows;
        bool kept;
    };
    const Case cases[] = {
        {"inside the view", {0, 0, -10}, 0, true, true},
        {"above the view, its shadow falls in", {0, 30, -10}, 0, true, true},
        {"below the view", {0, -30, -10}, 0, true, false},
        {"behind the camera", {0, 30, 10}, 0, true, false},
        {"beyond the shadow distance", {0, 0, -80}, 0, true, false},
        {"beside the view", {60, 0, -10}, 0, true, false},
        {"not casting", {0, 0, -10}, 0, false, false},
        {"on a layer the light leaves out", {0, 0, -10}, 3, true, false},
    };
    sun->m_CullingMask = ~(1u << 3);
    std::vector<ShadowCasterCandidate> candidates;
    for (const Case& c : cases)
        candidates.push_back({AABB(c.centre, Vector3f(1, 1, 1)), c.layer, c.castsShadows});
    ShadowCasterCullResult result;
    CullShadowCasters(cull, *sun, candidates.data(), int(candidates.size()), result);
    for (std::size_t i = 0; i < candidates.size(); ++i)
    {
        const bool kept = std::find(result.casters.begin(), result.casters.end(), int(i)) !=
                          result.casters.end();
        EXPECT_EQ(kept, cases[i].kept) << cases[i].what;
    }
    // The bounds hold the two kept casters only.
    EXPECT_EQ(result.casterBounds.m_Min, Vector3f(-1, -1, -11));
    EXPECT_EQ(result.casterBounds.m_Max, Vector3f(1, 31, -9));
    sun->Release();
}

TEST(ShadowCasterCulling, PointLightKeepsOnlyCastersWithinItsRange)
{
    ShadowCullData cull;
    PrepareShadowCullData(ForwardCamera(), kShadowProjectionCloseFit, 50.0f, cull);
    SharedLightData* point =
        MakeLight(kLightPoint, Vector3f(0, 0, -10), Vector3f(1, 0, 0), Vector3f(0, 0, 1));
    point->m_Range = 5.0f;
    const ShadowCasterCandidate candidates[] = {
        {AABB(Vector3f(0, 0, -14), Vector3f(1, 1, 1)), 0, true},
        {AABB(Vector3f(0, 0, -20), Vector3f(1, 1, 1)), 0, true},
    };
    ShadowCasterCullResult result;
    CullShadowCasters(cull, *point, candidates, 2, result);
    EXPECT_EQ(result.casters, std::vector<std::int32_t>{0});
    point->Release();
}

TEST(ShadowCasterCulling, PointLightInsideTheViewKeepsAllSixPlanesAndNoSilhouette)
{
    ShadowCullData cull;
    PrepareShadowCullData(ForwardCamera(), kShadowProjectionCloseFit, 50.0f, cull);
    ShadowCasterCullingPlanes planes;
    BuildShadowCasterCullingPlanes(false, cull.shadowPlanes, cull.cullingClipToWorld,
                                   cull.cameraPosition, false, Vector3f(0, 0, -10), planes, nullptr,
                                   1.0f, 0.5f);
    EXPECT_EQ(planes.count, 6);

    // A light shining straight along the top-left edge direction builds no plane on that edge.
    const Vector3f alongEdge = Normalize(Vector3f(-1, 1, -1));
    BuildShadowCasterCullingPlanes(false, cull.shadowPlanes, cull.cullingClipToWorld,
                                   cull.cameraPosition, true, alongEdge, planes, nullptr, 1.0f, 0.5f);
    for (int i = 0; i < planes.count; ++i)
        EXPECT_TRUE(std::isfinite(planes.planes[i].m_Distance));
    EXPECT_LE(planes.count, ShadowCasterCullingPlanes::kMaxPlanes);
}

TEST(ShadowFade, LightShadowDataFadesOverTheLastFifthOfTheDistance)
{
    const Vector4f fade = ComputeShadowFade(0.8f, 150.0f, 120.0f, 300.0f);
    EXPECT_NEAR(fade.x, 0.2f, 1e-6f);
    EXPECT_NEAR(fade.y, 2.0f, 1e-6f);
    EXPECT_NEAR(fade.z, 1.0f / 30.0f, 1e-6f);
    EXPECT_NEAR(fade.w, -3.0f, 1e-5f);
    // 0 at e - 0.2 d, 1 at e.
    EXPECT_NEAR(fade.z * 90.0f + fade.w, 0.0f, 1e-5f);
    EXPECT_NEAR(fade.z * 120.0f + fade.w, 1.0f, 1e-5f);

    const Vector4f none = ComputeShadowFade(1.0f, 150.0f, 0.0f, 300.0f);
    EXPECT_TRUE(std::isinf(none.y));
    EXPECT_EQ(none.z, 0.0f);
    EXPECT_EQ(none.w, 1.0f);
}
