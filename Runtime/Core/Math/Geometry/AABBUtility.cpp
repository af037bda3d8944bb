#include "Runtime/Core/Math/Geometry/AABBUtility.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"

#include <cmath>
#include <limits>

namespace
{
float OutsideBelow(float d, float extent)
{
    return d < -extent ? d + extent : 0.0f;
}

float OutsideAbove(float d, float extent)
{
    return d > extent ? d - extent : 0.0f;
}

template <class Matrix>
Vector3f AbsTransformExtent(const Matrix& m, const Vector3f& extent)
{
    Vector3f result;
    for (int i = 0; i < 3; ++i)
        result[i] = std::fabs(m(i, 0) * extent.x) + std::fabs(m(i, 1) * extent.y) +
                    std::fabs(m(i, 2) * extent.z);
    return result;
}

void GetCorners(const Vector3f& min, const Vector3f& max, Vector3f corners[8])
{
    for (int i = 0; i < 8; ++i)
        corners[i] =
            Vector3f((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
}

MinMaxAABB TransformCorners(const Vector3f& min, const Vector3f& max, const Matrix4x4f& m)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    Vector3f corners[8];
    GetCorners(min, max, corners);
    MinMaxAABB result(Vector3f(kInfinity, kInfinity, kInfinity),
                      Vector3f(-kInfinity, -kInfinity, -kInfinity));
    for (const Vector3f& corner : corners)
        result.Encapsulate(m.MultiplyPoint3(corner));
    return result;
}
} // namespace

float SqrDistancePointAABB(const Vector3f& p, const AABB& box)
{
    const Vector3f d = p - box.m_Center;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float below = OutsideBelow(d[i], box.m_Extent[i]);
        const float above = OutsideAbove(d[i], box.m_Extent[i]);
        sum += below * below;
        sum += above * above;
    }
    return sum;
}

void GetAABBCorners(const AABB& box, Vector3f corners[8])
{
    GetCorners(box.GetMin(), box.GetMax(), corners);
}

AABB TransformAABB(const AABB& box, const Matrix4x4f& m)
{
    return AABB(m.MultiplyPoint3(box.m_Center), AbsTransformExtent(m, box.m_Extent));
}

AABB TransformAABBByPositionRotation(const AABB& box, const Vector3f& position,
                                     const Quaternionf& rotation)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(rotation, r);
    return AABB(r.MultiplyVector3(box.m_Center) + position, AbsTransformExtent(r, box.m_Extent));
}

AABB InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(Conjugate(rotation), r);
    return AABB(r.MultiplyVector3(box.m_Center - position), AbsTransformExtent(r, box.m_Extent));
}

AABB TransformAABBSlow(const AABB& box, const Matrix4x4f& m)
{
    const MinMaxAABB bounds = TransformCorners(box.GetMin(), box.GetMax(), m);
    return AABB((bounds.m_Min + bounds.m_Max) * 0.5f, (bounds.m_Max - bounds.m_Min) * 0.5f);
}

MinMaxAABB TransformMinMaxAABB(const MinMaxAABB& box, const Matrix4x4f& m)
{
    return TransformCorners(box.m_Min, box.m_Max, m);
}

bool IsAABBInsideAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin();
    const Vector3f innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin();
    const Vector3f outerMax = outer.GetMax();
    for (int i = 0; i < 3; ++i)
    {
        if (!(innerMin[i] >= outerMin[i] && innerMax[i] <= outerMax[i]))
            return false;
    }
    return true;
}
