#pragma once

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Geometry/MinMaxAABB.h"
#include "Runtime/Core/Math/Geometry/Plane.h"

#include <cstdint>
#include <vector>

class Matrix4x4f;
class SharedLightData;
struct ShadowCullData;

// The planes a shadow caster must be inside of to throw a shadow into the visible volume.
struct ShadowCasterCullingPlanes
{
    static constexpr int kMaxPlanes = 10;
    Plane planes[kMaxPlanes];
    int count = 0;
};

// The camera's frustum planes that face the light, and the silhouette planes through the
// frustum edges between a plane that faces the light and one that does not. lightVector is
// the light's direction for a directional light, else its position. excluded (six flags, may
// be null) leaves planes out; near and far fractions move a perspective frustum's near and far
// edge points along their rays from the camera.
void BuildShadowCasterCullingPlanes(bool orthographic, const Plane frustum[6],
                                    const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                                    bool directional, const Vector3f& lightVector,
                                    ShadowCasterCullingPlanes& out, const bool* excluded,
                                    float nearFraction, float farFraction);

// One renderer that may cast a shadow.
struct ShadowCasterCandidate
{
    AABB worldBounds;
    std::uint32_t layer = 0;
    bool castsShadows = true;
};

// The result of culling a light's casters: the indices of the casters kept and their bounds
// (empty, minimum +infinity and maximum -infinity, when none is kept).
struct ShadowCasterCullResult
{
    std::vector<std::int32_t> casters;
    MinMaxAABB casterBounds;
};

MinMaxAABB EmptyBounds();
bool IsEmptyBounds(const MinMaxAABB& bounds);
// The output grows to hold every box (and what it held before).
void UnionBounds(const MinMaxAABB* boxes, int count, MinMaxAABB& out);

// Keeps the candidates that cast shadows, lie on a layer of the light's culling mask, are
// inside the light's caster culling planes and, for spot and point lights, touch the light's
// volume.
void CullShadowCasters(const ShadowCullData& cullData, const SharedLightData& light,
                       const ShadowCasterCandidate* candidates, int count,
                       ShadowCasterCullResult& result);
