#include "Runtime/Shadows/ShadowCasterCulling.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/Geometry/PlaneIntersection.h"
#include "Runtime/Core/Math/Geometry/Sphere.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/Shadows/ShadowCullData.h"

#include <cmath>
#include <limits>

namespace
{
// The side planes in the order their shared edges go round the frustum.
constexpr int kSideCycle[4] = {kPlaneLeft, kPlaneBottom, kPlaneRight, kPlaneTop};
const Vector3f kClipAxes[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, -1, 0),
                               Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};

struct PlaneState
{
    bool facesLight = false;
    bool usable = false;
};

Vector3f ClipToWorld(const Matrix4x4f& clipToWorld, const Vector3f& clip)
{
    const Vector4f p = clipToWorld.MultiplyVector4(Vector4f(clip.x, clip.y, clip.z, 1.0f));
    if (p.w == 0.0f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(p.x / p.w, p.y / p.w, p.z / p.w);
}

struct EdgeContext
{
    const Plane* frustum;
    const Matrix4x4f& clipToWorld;
    Vector3f cameraPosition;
    bool orthographic;
    bool directional;
    Vector3f lightVector;
    float nearFraction;
    float farFraction;
};

Vector3f EdgePoint(const EdgeContext& c, const Vector3f& clip)
{
    Vector3f p = ClipToWorld(c.clipToWorld, clip);
    if (!c.orthographic)
        p = c.cameraPosition + (p - c.cameraPosition) * (clip.z < 0.0f ? c.nearFraction : c.farFraction);
    return p;
}

// The plane through the edge shared by planes a and b (the edge runs along plane c's axis)
// that also holds the light's direction or position; false when the edge gives no plane.
bool EdgePlane(const EdgeContext& c, int a, int b, int axis, Plane& plane)
{
    const Vector3f base = kClipAxes[a] + kClipAxes[b];
    const Vector3f p0 = EdgePoint(c, base - kClipAxes[axis]);
    const Vector3f p1 = EdgePoint(c, base + kClipAxes[axis]);
    Vector3f normal;
    if (c.directional)
    {
        const Vector3f edge = p1 - p0;
        const float edgeLength = Magnitude(edge);
        if (edgeLength == 0.0f)
            return false;
        normal = Cross(edge / edgeLength, c.lightVector);
    }
    else
    {
        normal = Cross(p1 - p0, c.lightVector - p0);
    }
    const float length = Magnitude(normal);
    if (length < 0.001f)
        return false;
    normal = normal / length;
    if (Dot(normal, c.frustum[a].m_Normal + c.frustum[b].m_Normal) < 0.0f)
        normal = -normal;
    plane = Plane(normal, -Dot(normal, p0));
    return true;
}

bool Add(ShadowCasterCullingPlanes& out, const Plane& plane)
{
    if (out.count >= ShadowCasterCullingPlanes::kMaxPlanes)
        return false;
    out.planes[out.count++] = plane;
    return true;
}

bool Excluded(const bool* excluded, int plane)
{
    return excluded != nullptr && excluded[plane];
}
} // namespace

void BuildShadowCasterCullingPlanes(bool orthographic, const Plane frustum[6],
                                    const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                                    bool directional, const Vector3f& lightVector,
                                    ShadowCasterCullingPlanes& out, const bool* excluded,
                                    float nearFraction, float farFraction)
{
    out.count = 0;
    PlaneState state[6];
    for (int i = 0; i < 6; ++i)
    {
        Plane plane = frustum[i];
        if (directional)
        {
            state[i].usable = true;
            state[i].facesLight = Dot(plane.m_Normal, lightVector) < 0.0f;
        }
        else
        {
            const float s = plane.GetDistanceToPoint(lightVector);
            if (s <= -0.01f)
            {
                state[i].usable = true;
                continue;
            }
            state[i].facesLight = true;
            state[i].usable = s >= 0.01f;
            if (s < 0.0f)
                plane.m_Distance -= s;
        }
        if (state[i].facesLight && !Excluded(excluded, i) && !Add(out, plane))
            return;
    }

    const EdgeContext context{frustum,     clipToWorld, cameraPosition, orthographic,
                              directional, lightVector, nearFraction,   farFraction};
    Plane plane;
    for (int k = 0; k < 4; ++k)
    {
        const int a = kSideCycle[k];
        const int b = kSideCycle[(k + 1) % 4];
        if (Excluded(excluded, a) || state[a].facesLight == state[b].facesLight ||
            !state[a].usable || !state[b].usable)
            continue;
        if (EdgePlane(context, a, b, kPlaneFar, plane) && !Add(out, plane))
            return;
    }
    for (int cap : {int(kPlaneNear), int(kPlaneFar)})
    {
        if (Excluded(excluded, cap))
            continue;
        for (int k = 0; k < 4; ++k)
        {
            const int b = kSideCycle[k];
            if (state[cap].facesLight == state[b].facesLight || !state[cap].usable || !state[b].usable)
                continue;
            if (EdgePlane(context, cap, b, kSideCycle[(k + 1) % 4], plane) && !Add(out, plane))
                return;
        }
    }
}

MinMaxAABB EmptyBounds()
{
    const float inf = std::numeric_limits<float>::infinity();
    return MinMaxAABB(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
}

bool IsEmptyBounds(const MinMaxAABB& b)
{
    const float inf = std::numeric_limits<float>::infinity();
    return (b.m_Min.x == inf && b.m_Min.y == inf && b.m_Min.z == inf) ||
           (b.m_Max.x == -inf && b.m_Max.y == -inf && b.m_Max.z == -inf);
}

void UnionBounds(const MinMaxAABB* boxes, int count, MinMaxAABB& out)
{
    for (int i = 0; i < count; ++i)
    {
        out.m_Min = Min(out.m_Min, boxes[i].m_Min);
        out.m_Max = Max(out.m_Max, boxes[i].m_Max);
    }
}

void CullShadowCasters(const ShadowCullData& cullData, const SharedLightData& light,
                       const ShadowCasterCandidate* candidates, int count,
                       ShadowCasterCullResult& result)
{
    result.casters.clear();
    result.casterBounds = EmptyBounds();
    const bool directional = light.m_Type == kLightDirectional;
    ShadowCasterCullingPlanes planes;
    BuildShadowCasterCullingPlanes(cullData.orthographic, cullData.shadowPlanesCopy,
                                   cullData.cullingClipToWorld, cullData.cameraPosition, directional,
                                   directional ? light.GetDirection() : light.GetPosition(), planes,
                                   nullptr, 1.0f, cullData.shadowDistanceFraction);

    Plane spotPlanes[6];
    if (light.m_Type == kLightSpot)
    {
        Matrix4x4f projection;
        projection.SetPerspectiveCotan(light.m_SpotCotangent, 0.0001f, light.GetEffectiveRange());
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        ExtractFrustumPlanes(projection * flip * light.m_WorldToLight, spotPlanes);
    }
    const Sphere range(light.GetPosition(), light.GetEffectiveRange());

    for (int i = 0; i < count; ++i)
    {
        const ShadowCasterCandidate& candidate = candidates[i];
        if (!candidate.castsShadows || (light.m_CullingMask & (1u << (candidate.layer & 31))) == 0)
            continue;
        if (!IntersectAABBPlanes(candidate.worldBounds, planes.planes, planes.count))
            continue;
        if (light.m_Type == kLightSpot && !IntersectAABBPlanes(candidate.worldBounds, spotPlanes, 6))
            continue;
        if (light.m_Type == kLightPoint && !IntersectSphereAABB(range, candidate.worldBounds))
            continue;
        result.casters.push_back(i);
        const MinMaxAABB box(candidate.worldBounds);
        UnionBounds(&box, 1, result.casterBounds);
    }
}
