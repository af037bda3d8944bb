#include "Runtime/Core/Math/Geometry/Frustum.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kClipCornerXY[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
constexpr float kMinimumW = 1e-7f;

// The sphere with diameter a-b when it holds both test points.
bool TryDiameterSphere(const Vector3f& a, const Vector3f& b, const Vector3f& test0,
                       const Vector3f& test1, Sphere& out)
{
    const Vector3f center = (a + b) * 0.5f;
    const float radiusSquared = SqrMagnitude(b - a) * 0.25f;
    if (SqrMagnitude(test0 - center) > radiusSquared ||
        SqrMagnitude(test1 - center) > radiusSquared)
        return false;
    out = Sphere(center, std::sqrt(radiusSquared));
    return true;
}

// Determinant of the 4x4 matrix whose row i holds the four values of point i.
template <class RowOfPoint>
float DeterminantOfRows(const Vector3f points[4], RowOfPoint rowOf)
{
    Matrix4x4f m;
    for (int row = 0; row < 4; ++row)
    {
        const Vector4f values = rowOf(points[row]);
        for (int column = 0; column < 4; ++column)
            m(row, column) = values[column];
    }
    return m.GetDeterminant();
}

// Four coplanar points have no sphere through them; the sphere around their centroid holds
// them all.
Sphere SphereAroundCentroid(const Vector3f points[4])
{
    const Vector3f center = (((points[0] + points[1]) + points[2]) + points[3]) * 0.25f;
    float radiusSquared = 0.0f;
    for (int i = 0; i < 4; ++i)
        radiusSquared = std::max(radiusSquared, SqrMagnitude(points[i] - center));
    return Sphere(center, std::sqrt(radiusSquared));
}

Sphere SphereThroughFourPoints(const Vector3f p[4])
{
    const float a = DeterminantOfRows(p, [](const Vector3f& v) { return Vector4f(v, 1.0f); });
    const float dx =
        DeterminantOfRows(p, [](const Vector3f& v) { return Vector4f(Dot(v, v), v.y, v.z, 1.0f); });
    const float dy =
        DeterminantOfRows(p, [](const Vector3f& v) { return Vector4f(v.x, Dot(v, v), v.z, 1.0f); });
    const float dz =
        DeterminantOfRows(p, [](const Vector3f& v) { return Vector4f(v.x, v.y, Dot(v, v), 1.0f); });
    const float c =
        DeterminantOfRows(p, [](const Vector3f& v) { return Vector4f(Dot(v, v), v.x, v.y, v.z); });
    if (a == 0.0f || !std::isfinite(a))
        return SphereAroundCentroid(p);

    const double cx = double(dx) * 0.5 / double(a);
    const double cy = double(dy) * 0.5 / double(a);
    const double cz = double(dz) * 0.5 / double(a);
    // Rounding can take the square of a tiny radius below zero.
    const double radiusSquared = std::max(cx * cx + cy * cy + cz * cz - double(c) / double(a), 0.0);
    return Sphere(Vector3f(float(cx), float(cy), float(cz)), float(std::sqrt(radiusSquared)));
}
} // namespace

void GetFrustumCornersFromMatrix(const Matrix4x4f& clipToWorld, Vector3f corners[8])
{
    for (int i = 0; i < kFrustumCornerCount; ++i)
    {
        const float z = i < 4 ? -1.0f : 1.0f;
        const Vector4f v = clipToWorld.MultiplyVector4(
            Vector4f(kClipCornerXY[i & 3][0], kClipCornerXY[i & 3][1], z, 1.0f));
        corners[i] = std::fabs(v.w) > kMinimumW ? v.xyz() / v.w : Vector3f::zero;
    }
}

void GetFrustumSliceCorners(const Vector3f corners[8], float nearFraction, float farFraction,
                            Vector3f slice[8])
{
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f nearCorner = corners[i];
        const Vector3f farCorner = corners[i + 4];
        slice[i] = nearCorner * (1.0f - nearFraction) + farCorner * nearFraction;
        slice[i + 4] = nearCorner * (1.0f - farFraction) + farCorner * farFraction;
    }
}

void GetPyramidPoints(const Matrix4x4f& m, float distance, float divisor, Vector3f points[5])
{
    const float h = distance / divisor;
    points[0] = m.GetPosition();
    points[1] = m.MultiplyPoint3(Vector3f(-h, -h, distance));
    points[2] = m.MultiplyPoint3(Vector3f(h, -h, distance));
    points[3] = m.MultiplyPoint3(Vector3f(h, h, distance));
    points[4] = m.MultiplyPoint3(Vector3f(-h, h, distance));
}

Sphere BoundingSphereOfFrustum(const Vector3f corners[8])
{
    const Vector3f p[4] = {corners[0], corners[3], corners[5], corners[7]};
    Sphere sphere;
    if (TryDiameterSphere(p[2], p[3], p[0], p[1], sphere))
        return sphere;
    if (TryDiameterSphere(p[0], p[1], p[2], p[3], sphere))
        return sphere;
    return SphereThroughFourPoints(p);
}
