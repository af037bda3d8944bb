#pragma once

#include "Runtime/Camera/RenderLoops/DeferredLightRender.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>
#include <vector>

class Material;
class RenderTexture;
struct PassContext;
struct RenderSurfaceBase;

// What the reflections read of one active reflection probe.
struct DeferredReflectionProbe
{
    AABB bounds;
    float blendDistance = 0.0f;
    bool boxProjection = false;
    std::int16_t importance = 0;
    Vector3f boxSize;
    std::uint32_t cubeTexture = 0;
    Vector4f hdrDecode{1, 1, 0, 0};
    Vector3f position;
};

// The probes of the scene and its default reflection.
struct DeferredReflectionScene
{
    std::vector<DeferredReflectionProbe> probes;
    std::uint32_t defaultCube = 0;
    Vector4f defaultHdrDecode{1, 1, 0, 0};
    bool skipDefault = false;
};

// Drawing order: importance ascending; of equal importance the larger box first, so that
// smaller boxes blend over it.
void SortReflectionProbes(std::vector<const DeferredReflectionProbe*>& probes);

// A probe's volume (the unit cube grown by the blend distance on every side) and its values.
struct ReflectionProbeValues
{
    Matrix4x4f world;
    Vector4f boxMin;
    Vector4f boxMax;
    // w: 1 for box projection.
    Vector4f probePosition;
    // w: the blend distance, at least 0.001.
    Vector4f blend;
};
ReflectionProbeValues ComputeReflectionProbeValues(const DeferredReflectionProbe& probe);

// Whether a probe's grown box reaches the near or the far plane; a box reaching both is drawn
// as one quad.
struct ReflectionVolumeReach
{
    bool nearReached = false;
    bool farReached = false;
    bool AsQuad() const { return nearReached && farReached; }
};
ReflectionVolumeReach TestReflectionVolume(const DeferredReflectionProbe& probe, const Vector3f& cameraPosition,
                                           const Vector3f& cameraForward, float nearClip, float farClip);
// The camera's view direction from its camera-to-world matrix: the negated, normalised third
// column; zero when it is degenerate.
Vector3f ReflectionCameraForward(const Matrix4x4f& cameraToWorld);

// The blend of the composite: added for an HDR camera, else multiplied into the encoded light.
void DeferredReflectionsCompositeBlend(bool hdr, float& source, float& destination);

struct DeferredReflectionSettings
{
    Material* material = nullptr; // pass 0 draws reflections, pass 1 composites them
    DeferredLightCamera camera;
    Vector3f cameraPosition;
    Vector3f cameraForward;
};

// Draws the default reflection over the deferred pixels and every probe over it into a pooled
// "Deferred Reflections" texture with the camera's depth; null (nothing drawn) when the
// material or the texture is missing. The caller releases the texture to the pool.
RenderTexture* RenderDeferredReflections(const DeferredReflectionScene& scene,
                                         const DeferredReflectionSettings& settings, RenderSurfaceBase* depth,
                                         PassContext& context);
// Adds the reflections to the bound light target with pass 1 of the material; nothing when the
// material has no second pass or there are no reflections.
void CompositeDeferredReflections(RenderTexture* reflections, const DeferredReflectionSettings& settings,
                                  PassContext& context);
