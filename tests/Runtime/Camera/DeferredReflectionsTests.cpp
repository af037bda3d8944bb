#include "Runtime/Camera/RenderLoops/DeferredReflections.h"

#include <gtest/gtest.h>

namespace
{
DeferredReflectionProbe Probe(std::int16_t importance, const Vector3f& boxSize, const Vector3f& centre = {},
                              const Vector3f& extent = {1, 1, 1}, float blend = 0.0f)
{
    DeferredReflectionProbe probe;
    probe.importance = importance;
    probe.boxSize = boxSize;
    probe.bounds = AABB(centre, extent);
    probe.blendDistance = blend;
    return probe;
}
} // namespace

TEST(DeferredReflections, ProbesDrawByImportanceThenLargerBoxFirst)
{
    const DeferredReflectionProbe probes[] = {
        Probe(2, {1, 1, 1}), Probe(0, {2, 2, 2}), Probe(0, {8, 1, 1}), Probe(-1, {1, 1, 1}), Probe(0, {2, 2, 2})};
    std::vector<const DeferredReflectionProbe*> order;
    for (const DeferredReflectionProbe& probe : probes)
        order.push_back(&probe);
    SortReflectionProbes(order);
    const std::vector<const DeferredReflectionProbe*> expected = {&probes[3], &probes[2], &probes[1], &probes[4],
                                                                  &probes[0]};
    EXPECT_EQ(order, expected);
}

TEST(DeferredReflections, ProbeVolumeGrowsByTheBlendDistanceAndCarriesItsValues)
{
    DeferredReflectionProbe probe = Probe(0, {}, {1, 2, 3}, {1, 2, 0.5f}, 0.5f);
    probe.position = Vector3f(4, 5, 6);
    probe.boxProjection = true;
    const ReflectionProbeValues values = ComputeReflectionProbeValues(probe);
    // The unit cube's corner (0.5, 0.5, 0.5) lands on the centre plus extent plus blend.
    const Vector3f corner = values.world.MultiplyPoint3(Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(corner.x, 2.5f);
    EXPECT_FLOAT_EQ(corner.y, 4.5f);
    EXPECT_FLOAT_EQ(corner.z, 4.0f);
    EXPECT_EQ(values.boxMin, Vector4f(0, 0, 2.5f, 1));
    EXPECT_EQ(values.boxMax, Vector4f(2, 4, 3.5f, 1));
    EXPECT_EQ(values.probePosition, Vector4f(4, 5, 6, 1));
    EXPECT_FLOAT_EQ(values.blend.w, 0.5f);

    probe.boxProjection = false;
    probe.blendDistance = 0.0f;
    const ReflectionProbeValues plain = ComputeReflectionProbeValues(probe);
    EXPECT_EQ(plain.probePosition.w, 0.0f);
    EXPECT_FLOAT_EQ(plain.blend.w, 0.001f);
}

TEST(DeferredReflections, BoxReachOfTheClipPlanes)
{
    // Camera at the origin looking down -z, near 1, far 100; boxes of half size (1, 1, 1)
    // (radius sqrt 3) along the view axis.
    const struct
    {
        float depth;
        float extent;
        bool nearReached;
        bool farReached;
    } cases[] = {
        {10.0f, 1.0f, false, false},  // between the planes
        {2.0f, 1.0f, true, false},    // the camera's near plane inside the grown box
        {99.0f, 1.0f, false, true},   // beyond the far plane
        {50.0f, 100.0f, true, true},  // encloses the whole depth range: one quad
        {-10.0f, 1.0f, true, false},  // behind the camera
    };
    for (const auto& c : cases)
    {
        const DeferredReflectionProbe probe = Probe(0, {}, {0, 0, -c.depth}, {c.extent, c.extent, c.extent});
        const ReflectionVolumeReach reach = TestReflectionVolume(probe, {0, 0, 0}, {0, 0, -1}, 1.0f, 100.0f);
        EXPECT_EQ(reach.nearReached, c.nearReached) << c.depth;
        EXPECT_EQ(reach.farReached, c.farReached) << c.depth;
        EXPECT_EQ(reach.AsQuad(), c.nearReached && c.farReached) << c.depth;
    }
}

TEST(DeferredReflections, CameraForwardAndCompositeBlend)
{
    Matrix4x4f cameraToWorld;
    cameraToWorld.SetScale(Vector3f(1, 1, 3)); // an unnormalised z axis
    EXPECT_EQ(ReflectionCameraForward(cameraToWorld), Vector3f(0, 0, -1));
    cameraToWorld.SetZero();
    EXPECT_EQ(ReflectionCameraForward(cameraToWorld), Vector3f(0, 0, 0));

    float source = 0;
    float destination = 0;
    DeferredReflectionsCompositeBlend(true, source, destination);
    EXPECT_EQ(source, 1.0f);
    EXPECT_EQ(destination, 1.0f);
    DeferredReflectionsCompositeBlend(false, source, destination);
    EXPECT_EQ(source, 2.0f);
    EXPECT_EQ(destination, 0.0f);
}
