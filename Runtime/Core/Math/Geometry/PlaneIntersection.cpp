#include "Runtime/Core/Math/Geometry/PlaneIntersection.h"

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Geometry/Plane.h"
#include "Runtime/Core/Math/Geometry/PlaneGroup.h"
#include "Runtime/Core/Math/Geometry/Sphere.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr int kLanes = 4;

bool IsAABBOutsidePlane(const AABB& box, const Plane& plane)
{
    const Vector3f& n = plane.m_Normal;
    const float reach = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
                        std::fabs(n.z) * box.m_Extent.z;
    return Dot(n, box.m_Center) + plane.m_Distance + reach < 0.0f;
}

float LaneDistance(const PlaneGroup& group, int lane, const Vector3f& p)
{
    return group.m_NormalX[lane] * p.x + group.m_NormalY[lane] * p.y + group.m_NormalZ[lane] * p.z +
           group.m_Distance[lane];
}

float LaneReach(const PlaneGroup& group, int lane, const Vector3f& extent)
{
    return std::fabs(group.m_NormalX[lane]) * extent.x +
           std::fabs(group.m_NormalY[lane]) * extent.y +
           std::fabs(group.m_NormalZ[lane]) * extent.z;
}
} // namespace

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (IsAABBOutsidePlane(box, planes[i]))
            return false;
    }
    return true;
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, unsigned int mask)
{
    // 64-bit bit values so that the loop also ends after plane 31.
    for (int k = 0; (std::uint64_t(1) << k) <= mask; ++k)
    {
        if ((mask & (1u << k)) && IsAABBOutsidePlane(box, planes[k]))
            return false;
    }
    return true;
}

int PlanesToSoA(const Plane* planes, int count, PlaneGroup* groups)
{
    if (count <= 0)
        return 0;
    const int groupCount = (count + kLanes - 1) / kLanes;
    for (int g = 0; g < groupCount; ++g)
    {
        for (int lane = 0; lane < kLanes; ++lane)
        {
            const Plane& plane = planes[std::min(g * kLanes + lane, count - 1)];
            groups[g].m_NormalX[lane] = plane.m_Normal.x;
            groups[g].m_NormalY[lane] = plane.m_Normal.y;
            groups[g].m_NormalZ[lane] = plane.m_Normal.z;
            groups[g].m_Distance[lane] = plane.m_Distance;
        }
    }
    return groupCount * kLanes;
}

bool IntersectAABBSoAPlanes(const AABB& box, const PlaneGroup* groups, int paddedCount)
{
    for (int g = 0; g < paddedCount / kLanes; ++g)
    {
        bool anyOutside = false;
        for (int lane = 0; lane < kLanes; ++lane)
            anyOutside |= LaneDistance(groups[g], lane, box.m_Center) +
                              LaneReach(groups[g], lane, box.m_Extent) <
                          0.0f;
        if (anyOutside)
            return false;
    }
    return true;
}

bool IntersectSphereSoAPlanes(const Sphere& sphere, const PlaneGroup* groups, int paddedCount)
{
    for (int g = 0; g < paddedCount / kLanes; ++g)
    {
        bool anyOutside = false;
        for (int lane = 0; lane < kLanes; ++lane)
            anyOutside |= LaneDistance(groups[g], lane, sphere.m_Center) < -sphere.m_Radius;
        if (anyOutside)
            return false;
    }
    return true;
}

float DistanceBehindPlanes(const Vector3f& p, const Plane* planes, int count)
{
    bool behindAny = false;
    float closest = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float distance = planes[i].GetDistanceToPoint(p);
        if (distance < 0.0f && (!behindAny || distance > closest))
        {
            closest = distance;
            behindAny = true;
        }
    }
    return behindAny ? -closest : 0.0f;
}
