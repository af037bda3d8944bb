#include "Runtime/Core/Math/Geometry/Intersection.h"

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Math/Geometry/MinMaxAABB.h"
#include "Runtime/Core/Math/Geometry/Plane.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Math/Geometry/Sphere.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kOrthogonalAxesTolerance = 1e-4f;
constexpr float kShortNormal = 1e-5f;
constexpr float kParallelTolerance = 1e-6f;

float Cross2D(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

// Normalises v; a zero vector stays zero.
Vector3f NormalizeOrZero(const Vector3f& v, float& length)
{
    length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f::zero;
}

// The three face normals of the box spanned by the unit axes, which are not orthogonal.
void SkewedBoxFaceNormals(const Vector3f axes[3], Vector3f normals[3])
{
    Matrix4x4f frame;
    frame.SetAxes(axes[0], axes[1], axes[2]);
    Matrix4x4f inverse;
    frame.InvertAffine(inverse);
    inverse.Transpose();
    for (int j = 0; j < 3; ++j)
    {
        const Vector3f column = inverse.GetColumn(j).xyz();
        const float length = Magnitude(column);
        normals[j] = length <= kShortNormal ? Vector3f::zero : column / length;
    }
}

bool IntersectSphereNonUniformBox(const AABB& box, const Matrix4x4f& m, const Sphere& sphere)
{
    const float radiusSquared = sphere.m_Radius * sphere.m_Radius;
    const Vector3f d = sphere.m_Center - m.MultiplyPoint3(box.m_Center);
    if (Dot(d, d) < radiusSquared)
        return true;

    Vector3f axes[3];
    float lengths[3];
    for (int j = 0; j < 3; ++j)
        axes[j] = NormalizeOrZero(m.GetColumn(j).xyz(), lengths[j]);

    const float h = std::max({std::fabs(Dot(axes[0], axes[1])), std::fabs(Dot(axes[1], axes[2])),
                              std::fabs(Dot(axes[2], axes[0]))});
    const bool orthogonal = h <= kOrthogonalAxesTolerance;
    if (!orthogonal)
    {
        Vector3f normals[3];
        SkewedBoxFaceNormals(axes, normals);
        float largestOutside = 0.0f;
        for (int j = 0; j < 3; ++j)
        {
            const float halfSize = box.m_Extent[j] * Dot(m.GetColumn(j).xyz(), normals[j]);
            const float outside =
                std::max(std::fabs(Dot(d, normals[j])) - std::fabs(halfSize), 0.0f);
            largestOutside = std::max(largestOutside, outside);
        }
        return largestOutside < sphere.m_Radius;
    }

    float sumOfSquares = 0.0f;
    for (int j = 0; j < 3; ++j)
    {
        const float halfSize = box.m_Extent[j] * lengths[j];
        const float outside = std::max(std::fabs(Dot(d, axes[j])) - std::fabs(halfSize), 0.0f);
        sumOfSquares += outside * outside;
    }
    return sumOfSquares < radiusSquared;
}
} // namespace

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (a.m_Min[i] > b.m_Max[i] || a.m_Max[i] < b.m_Min[i])
            return false;
    }
    return true;
}

bool IntersectionOfMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out)
{
    if (!IntersectMinMaxAABB(a, b))
        return false;
    out.m_Min = Max(a.m_Min, b.m_Min);
    out.m_Max = Min(a.m_Max, b.m_Max);
    return true;
}

bool IntersectSphereAABB(const Sphere& sphere, const AABB& box)
{
    return SqrDistancePointAABB(sphere.m_Center, box) < sphere.m_Radius * sphere.m_Radius;
}

bool IntersectSphereTransformedAABB(const AABB& localBox, const Matrix4x4f& m, int scaleClass,
                                    const Sphere& sphere)
{
    if (scaleClass & kMatrixNonUniformScale)
        return IntersectSphereNonUniformBox(localBox, m, sphere);

    const float k = scaleClass != kMatrixNoScale ? 1.0f / Magnitude(m.GetAxisX()) : 1.0f;
    const Vector3f offset = sphere.m_Center - m.GetPosition();
    const Vector3f localCenter =
        Vector3f(Dot(m.GetAxisX(), offset), Dot(m.GetAxisY(), offset), Dot(m.GetAxisZ(), offset)) *
        (k * k);
    const float localRadius = k * sphere.m_Radius;
    return SqrDistancePointAABB(localCenter, localBox) < localRadius * localRadius;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t)
{
    const float dn = Dot(plane.m_Normal, ray.m_Direction);
    if (std::fabs(dn) <= kParallelTolerance)
        return false;
    t = (-Dot(plane.m_Normal, ray.m_Origin) - plane.m_Distance) / dn;
    return t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane,
                           Vector3f& out)
{
    const Vector3f segment = p1 - p0;
    const float m = Dot(plane.m_Normal, segment);
    if (std::fabs(m) <= kParallelTolerance)
        return false;
    const float t = (-Dot(plane.m_Normal, p0) - plane.m_Distance) / m;
    if (t < 0.0f || t > 1.0f)
        return false;
    out = p0 + segment * t;
    return true;
}

bool IntersectSegmentLine2D(const Vector2f& p0, const Vector2f& p1, const Vector2f& q0,
                            const Vector2f& q1, Vector2f& out)
{
    const Vector2f segment = p1 - p0;
    const Vector2f line = q1 - q0;
    const float den = Cross2D(segment, line);
    if (std::fabs(den) <= kParallelTolerance)
        return false;
    const float s = Cross2D(q0 - p0, line) / den;
    if (!(s >= -1e-5f && s <= 1.00001f))
        return false;
    out = p0 + segment * s;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c,
                          float& t)
{
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const Vector3f p = Cross(ray.m_Direction, e2);
    const float det = Dot(e1, p);
    if (std::fabs(det) < kParallelTolerance)
        return false;
    const Vector3f s = ray.m_Origin - a;
    const float u = Dot(s, p) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(s, e1);
    const float v = Dot(ray.m_Direction, q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float hit = Dot(e2, q) / det;
    if (hit < 0.0f)
        return false;
    t = hit;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    float t;
    return IntersectRayTriangle(ray, a, b, c, t);
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5f * Magnitude(Cross(b - a, c - a));
}
