#include "Platform/PhysicsKit/KitSphereSweep.h"

#include "Platform/PhysicsKit/KitBullet.h"
#include "Platform/PhysicsKit/KitGeometry.h"

#include <algorithm>
#include <cmath>

namespace Velta::Kit
{
namespace
{
constexpr int kMaximumSteps = 64;
constexpr float kTouchTolerance = 1e-4f;

// The closest point of the target to a point in the target's frame, and whether the point is
// inside (then the surface point of least depth).
struct Closest
{
    btVector3 point;
    bool inside = false;
};

Closest ClosestOnBox(const btVector3& p, const KitVec3& h)
{
    const btVector3 half(h.x, h.y, h.z);
    btVector3 clamped(std::clamp(p.x(), -half.x(), half.x()), std::clamp(p.y(), -half.y(), half.y()),
                      std::clamp(p.z(), -half.z(), half.z()));
    if (clamped != p)
        return {clamped, false};
    // Inside: push out through the nearest face.
    int axis = 0;
    float least = half[0] - std::fabs(p[0]);
    for (int i = 1; i < 3; ++i)
    {
        const float depth = half[i] - std::fabs(p[i]);
        if (depth < least)
        {
            least = depth;
            axis = i;
        }
    }
    clamped[axis] = p[axis] >= 0 ? half[axis] : -half[axis];
    return {clamped, true};
}

Closest ClosestOnTarget(const btVector3& p, const KitGeometry& target)
{
    switch (target.type)
    {
    case KitGeometryType::Sphere:
    case KitGeometryType::Capsule:
    {
        // The capsule's core segment lies along x; a sphere's is a point.
        const float half = target.type == KitGeometryType::Capsule ? target.halfHeight : 0;
        const btVector3 core(std::clamp(p.x(), -half, half), 0, 0);
        const btVector3 away = p - core;
        const float length = away.length();
        const btVector3 normal = length > 1e-12f ? away / length : btVector3(0, 1, 0);
        return {core + normal * target.radius, length < target.radius};
    }
    case KitGeometryType::Box:
        return ClosestOnBox(p, target.halfExtents);
    default:
        // The analytic sweep takes only the three kinds above.
        return {p, false};
    }
}

// Signed distance from a point to the target's surface (negative inside), with the closest
// surface point and the outward normal there, all in the target's frame.
float SignedDistance(const btVector3& p, const KitGeometry& target, btVector3& surface,
                     btVector3& normal)
{
    const Closest closest = ClosestOnTarget(p, target);
    surface = closest.point;
    btVector3 offset = p - closest.point;
    const float length = offset.length();
    if (target.type != KitGeometryType::Box || !closest.inside)
    {
        if (target.type == KitGeometryType::Box)
            normal = length > 1e-12f ? offset / length : btVector3(0, 1, 0);
        else
        {
            const float half = target.type == KitGeometryType::Capsule ? target.halfHeight : 0;
            const btVector3 away = p - btVector3(std::clamp(p.x(), -half, half), 0, 0);
            normal = away.length2() > 1e-24f ? away.normalized() : btVector3(0, 1, 0);
        }
        return closest.inside ? -length : length;
    }
    normal = length > 1e-12f ? -offset / length : btVector3(0, 1, 0);
    return -length;
}
} // namespace

bool KitSweepSphereAnalytic(const KitVec3& start, float radius, const KitVec3& unitDirection,
                            float distance, const KitGeometry& target,
                            const KitTransform& targetPose, int hitFlags, KitSweepHit& hit,
                            bool& found)
{
    found = false;
    if (target.type != KitGeometryType::Sphere && target.type != KitGeometryType::Capsule &&
        target.type != KitGeometryType::Box)
        return false;
    const btTransform pose = ToBullet(targetPose);
    const btTransform inverse = pose.inverse();
    const btVector3 from = inverse(ToBullet(start));
    const btVector3 direction = inverse.getBasis() * ToBullet(unitDirection);
    btVector3 surface, normal;
    float gap = SignedDistance(from, target, surface, normal) - radius;
    float travelled = 0;
    if (gap <= 0)
    {
        hit.distance = (hitFlags & kKitHitMtd) ? gap : 0;
    }
    else
    {
        for (int step = 0;; ++step)
        {
            if (gap <= kTouchTolerance)
                break;
            // Moving away from the surface (or done): no hit.
            if (step == kMaximumSteps || normal.dot(direction) >= 0 || travelled >= distance)
                return true;
            travelled += gap;
            if (travelled > distance)
                return true;
            gap = SignedDistance(from + direction * travelled, target, surface, normal) - radius;
        }
        hit.distance = travelled;
    }
    found = true;
    hit.position = FromBullet(pose(surface));
    hit.normal = FromBullet(pose.getBasis() * normal);
    return true;
}
} // namespace Velta::Kit
