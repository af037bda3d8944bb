#include "Runtime/Core/Math/Geometry/PolygonClipping.h"

#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/Geometry/MinMaxAABB.h"
#include "Runtime/Core/Math/Geometry/Plane.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr int kMaxPolygonVertices = 255;
constexpr float kMinimumW = 1e-7f;
constexpr float kParallelDirection = 1e-10f;
constexpr float kUnbounded = 1e30f;

constexpr int kBoxPlaneCount = 6;
constexpr int kFrustumFaceCount = 6;
constexpr int kFrustumFaces[kFrustumFaceCount][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4},
                                                     {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};

// The crossing of an edge with one end in front of the plane and one behind. When the segment
// test refuses it (both ends within rounding of the plane), the end in front stands for it.
Vector3f EdgeCrossing(const Vector3f& from, const Vector3f& to, bool fromInside, const Plane& plane)
{
    Vector3f crossing;
    if (IntersectSegmentPlane(from, to, plane, crossing))
        return crossing;
    return fromInside ? from : to;
}

Vector3f ProjectWithDivide(const Matrix4x4f& m, const Vector3f& v)
{
    const Vector4f projected = m.MultiplyVector4(Vector4f(v, 1.0f));
    return std::fabs(projected.w) > kMinimumW ? projected.xyz() / projected.w : Vector3f::zero;
}

void BoxPlanes(const MinMaxAABB& box, Plane planes[kBoxPlaneCount])
{
    planes[0] = Plane(0.0f, 1.0f, 0.0f, -box.m_Min.y);
    planes[1] = Plane(0.0f, -1.0f, 0.0f, box.m_Max.y);
    planes[2] = Plane(1.0f, 0.0f, 0.0f, -box.m_Min.x);
    planes[3] = Plane(-1.0f, 0.0f, 0.0f, box.m_Max.x);
    planes[4] = Plane(0.0f, 0.0f, 1.0f, -box.m_Min.z);
    planes[5] = Plane(0.0f, 0.0f, -1.0f, box.m_Max.z);
}

// Polygons stored back to back with their vertex counts.
struct PolygonList
{
    dynamic_array<Vector3f> vertices{kMemTempAlloc};
    dynamic_array<int> counts{kMemTempAlloc};

    void Clear()
    {
        vertices.Resize(0);
        counts.Resize(0);
    }
};

// Clips every polygon of `in` by the plane into `out`, dropping those that vanish; the cut
// points gathered along the way follow as one more polygon when addCutPolygon is set.
void ClipPolygonList(const PolygonList& in, const Plane& plane, bool addCutPolygon,
                     PolygonList& out, dynamic_array<Vector3f>& cutPoints)
{
    out.Clear();
    cutPoints.Resize(in.vertices.size());
    int cutPointCount = 0;
    size_t first = 0;
    for (int count : in.counts)
    {
        const size_t start = out.vertices.size();
        out.vertices.Resize(start + 2 * size_t(count));
        const int clipped =
            ClipPolygonByPlane(in.vertices.data() + first, count, plane,
                               out.vertices.data() + start, cutPoints.data(), cutPointCount);
        out.vertices.Resize(start + size_t(clipped));
        if (clipped > 0)
            out.counts.PushBack(clipped);
        first += size_t(count);
    }
    if (addCutPolygon && cutPointCount > 0)
    {
        for (int i = 0; i < cutPointCount; ++i)
            out.vertices.PushBack(cutPoints[i]);
        out.counts.PushBack(cutPointCount);
    }
}

// Narrows [entry, exit] to the slab [min, max] along one axis of the ray origin + t * ray.
// Returns false when the ray runs parallel to the slab outside it.
bool ClipRayToSlab(float origin, float ray, float min, float max, float& entry, float& exit)
{
    if (std::fabs(ray) <= kParallelDirection)
        return origin >= min && origin <= max;
    const float t0 = (min - origin) / ray;
    const float t1 = (max - origin) / ray;
    entry = std::max(entry, std::min(t0, t1));
    exit = std::min(exit, std::max(t0, t1));
    return true;
}

void AppendExtrudedVertex(const Vector3f& v, const Vector3f& direction, const MinMaxAABB& box,
                          dynamic_array<Vector3f>& out)
{
    out.PushBack(v);
    const Vector3f ray = -direction;
    float entry = -kUnbounded;
    float exit = kUnbounded;
    for (int axis = 2; axis >= 0; --axis)
    {
        if (!ClipRayToSlab(v[axis], ray[axis], box.m_Min[axis], box.m_Max[axis], entry, exit))
            return;
    }
    if (entry > exit)
        return;
    if (exit >= 0.0f)
        out.PushBack(v + ray * exit);
    else if (entry >= 0.0f)
        out.PushBack(v + ray * entry);
}
} // namespace

int ClipPolygonByPlane(const Vector3f* polygon, int count, const Plane& plane, Vector3f* out,
                       Vector3f* cutPoints, int& cutPointCount)
{
    if (count < 3)
        return 0;
    int written = 0;
    for (int k = 0; k < count; ++k)
    {
        const Vector3f& from = polygon[k];
        const Vector3f& to = polygon[k + 1 == count ? 0 : k + 1];
        const bool fromInside = plane.GetDistanceToPoint(from) >= 0.0f;
        const bool toInside = plane.GetDistanceToPoint(to) >= 0.0f;
        if (fromInside != toInside)
        {
            const Vector3f crossing = EdgeCrossing(from, to, fromInside, plane);
            out[written++] = crossing;
            cutPoints[cutPointCount++] = crossing;
        }
        if (toInside)
            out[written++] = to;
    }
    return written;
}

void ProjectClippedPolygonBounds(const Vector3f* polygons, const std::uint8_t* counts,
                                 int polygonCount, const Plane& plane, const Matrix4x4f& m,
                                 MinMaxAABB& bounds)
{
    Vector3f clipped[2 * kMaxPolygonVertices];
    Vector3f cutPoints[kMaxPolygonVertices];
    const Vector3f* polygon = polygons;
    for (int i = 0; i < polygonCount; ++i)
    {
        int cutPointCount = 0;
        const int clippedCount =
            ClipPolygonByPlane(polygon, counts[i], plane, clipped, cutPoints, cutPointCount);
        for (int k = 0; k < clippedCount; ++k)
            bounds.Encapsulate(ProjectWithDivide(m, clipped[k]));
        polygon += counts[i];
    }
    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0f);
}

void ClipFrustumByBoxAndExtrude(const Vector3f corners[8], const Vector3f& direction,
                                const MinMaxAABB& box, dynamic_array<Vector3f>& out)
{
    Plane planes[kBoxPlaneCount];
    BoxPlanes(box, planes);

    PolygonList current;
    PolygonList next;
    dynamic_array<Vector3f> cutPoints(kMemTempAlloc);
    for (const auto& face : kFrustumFaces)
    {
        for (int index : face)
            current.vertices.PushBack(corners[index]);
        current.counts.PushBack(4);
    }

    for (int i = 0; i < kBoxPlaneCount && !current.counts.empty(); ++i)
    {
        const bool addCutPolygon = i < kBoxPlaneCount - 1;
        ClipPolygonList(current, planes[i], addCutPolygon, next, cutPoints);
        std::swap(current, next);
    }

    for (const Vector3f& v : current.vertices)
        AppendExtrudedVertex(v, direction, box, out);
}
