#include "Platform/PhysicsKit/KitCapsuleTriangleCast.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Velta::Kit
{
namespace
{
constexpr float kParallel = 1e-12f;

// The earliest contact found so far; `inside` once any feature pair starts within the radius.
struct Earliest
{
    float limit;
    KitCapsuleTriangleHit& hit;
    bool found = false;
    bool inside = false;

    void Offer(float t, const btVector3& point, const btVector3& normal)
    {
        if (t < 0 || t > limit || (found && t >= hit.fraction) || normal.length2() < kParallel)
            return;
        hit.fraction = t;
        hit.point = point;
        hit.normal = normal.normalized();
        found = true;
    }
};

// An axis end moving by d against the sphere of radius r around a corner.
void EndAtCorner(const btVector3& p, const btVector3& d, const btVector3& centre, float r,
                 Earliest& out)
{
    const btVector3 m = p - centre;
    const float c = m.dot(m) - r * r;
    if (c <= 0)
    {
        out.inside = true;
        return;
    }
    const float a = d.dot(d), b = m.dot(d);
    const float disc = b * b - a * c;
    if (b >= 0 || disc < 0 || a < kParallel)
        return;
    const float t = (-b - std::sqrt(disc)) / a;
    out.Offer(t, centre, p + d * t - centre);
}

// A point moving by d against the side of the cylinder of radius r around e0..e1: an axis end
// against an edge, or a corner against the axis (moving by the opposite of the motion).
void PointAtCylinder(const btVector3& p, const btVector3& d, const btVector3& e0,
                     const btVector3& e1, float r, Earliest& out, bool cylinderIsCapsule)
{
    const btVector3 e = e1 - e0, m = p - e0;
    const float ee = e.dot(e), me = m.dot(e), de = d.dot(e);
    if (ee < kParallel)
        return;
    const float a = ee * d.dot(d) - de * de;
    const float c = ee * (m.dot(m) - r * r) - me * me;
    if (c <= 0)
    {
        // Inside the endless cylinder: within the finite one only between the ends.
        if (me >= 0 && me <= ee)
            out.inside = true;
        return;
    }
    const float b = ee * m.dot(d) - de * me;
    const float disc = b * b - a * c;
    if (a < kParallel || b >= 0 || disc < 0)
        return;
    const float t = (-b - std::sqrt(disc)) / a;
    const float s = (me + t * de) / ee;
    if (s < 0 || s > 1)
        return;
    const btVector3 at = p + d * t, onAxis = e0 + e * s;
    // Normals point from the triangle toward the capsule; contact points lie on the triangle.
    if (cylinderIsCapsule)
        out.Offer(t, p, onAxis - at);
    else
        out.Offer(t, onAxis, at - onAxis);
}

bool InsideTriangle(const btVector3& q, const btVector3* v, const btVector3& n)
{
    for (int i = 0; i < 3; ++i)
        if ((v[(i + 1) % 3] - v[i]).cross(q - v[i]).dot(n) < 0)
            return false;
    return true;
}

// An axis end moving by d against the triangle's face, offset by the radius toward it.
void EndAtFace(const btVector3& p, const btVector3& d, const btVector3* v, const btVector3& n,
               float r, Earliest& out)
{
    const float distance = (p - v[0]).dot(n);
    const btVector3 side = distance >= 0 ? n : -n;
    const float height = std::fabs(distance), approach = d.dot(side);
    if (height <= r)
    {
        if (InsideTriangle(p - n * distance, v, n))
            out.inside = true;
        return;
    }
    if (approach >= 0)
        return;
    const float t = (r - height) / approach;
    const btVector3 q = p + d * t - side * r;
    if (InsideTriangle(q, v, n))
        out.Offer(t, q, side);
}

// The parameters of the nearest points of the lines p + s u and e0 + k e (not parallel);
// true when both lie between their segment's ends.
bool NearestOnBoth(const btVector3& p, const btVector3& u, const btVector3& e0,
                   const btVector3& e, float& k)
{
    const btVector3 w = p - e0;
    const float uu = u.dot(u), ue = u.dot(e), ee = e.dot(e);
    const float denominator = uu * ee - ue * ue;
    const float s = (ue * e.dot(w) - ee * u.dot(w)) / denominator;
    k = (uu * e.dot(w) - ue * u.dot(w)) / denominator;
    return s >= 0 && s <= 1 && k >= 0 && k <= 1;
}

// The axis a..b moving by d against the edge e0..e1, both between their ends.
void AxisAtEdge(const btVector3& a, const btVector3& b, const btVector3& d, const btVector3& e0,
                const btVector3& e1, float r, Earliest& out)
{
    const btVector3 u = b - a, e = e1 - e0;
    btVector3 n = u.cross(e);
    if (n.length2() < kParallel)
        return;
    n.normalize();
    const float gap = (a - e0).dot(n), closing = d.dot(n);
    float k = 0;
    if (std::fabs(gap) <= r)
    {
        // Within the radius of each other's lines: touching if the nearest points lie on both.
        if (NearestOnBoth(a, u, e0, e, k))
            out.inside = true;
        return;
    }
    const float target = gap > 0 ? r : -r;
    if (closing == 0 || (gap - target) * closing > 0)
        return;
    const float t = (target - gap) / closing;
    if (NearestOnBoth(a + d * t, u, e0, e, k))
        out.Offer(t, e0 + e * k, gap > 0 ? n : -n);
}

// Whether the axis passes through the triangle.
bool AxisCrosses(const btVector3& a, const btVector3& b, const btVector3* v, const btVector3& n)
{
    const float da = (a - v[0]).dot(n), db = (b - v[0]).dot(n);
    if (da * db > 0 || da == db)
        return false;
    const btVector3 q = a + (b - a) * (da / (da - db));
    return InsideTriangle(q, v, n);
}
} // namespace

KitCapsuleCastResult KitCastCapsuleAtTriangle(const btVector3& a, const btVector3& b, float radius,
                                              const btVector3& motion, const btVector3* triangle,
                                              float limit, KitCapsuleTriangleHit& hit)
{
    btVector3 n = (triangle[1] - triangle[0]).cross(triangle[2] - triangle[0]);
    if (n.length2() < kParallel)
        return KitCapsuleCastResult::StartsTouching;
    n.normalize();
    // Axis ends that stay farther than the radius on one side of the plane meet nothing.
    const float heights[4] = {(a - triangle[0]).dot(n), (b - triangle[0]).dot(n),
                              (a + motion - triangle[0]).dot(n), (b + motion - triangle[0]).dot(n)};
    if ((heights[0] > radius && heights[1] > radius && heights[2] > radius && heights[3] > radius) ||
        (heights[0] < -radius && heights[1] < -radius && heights[2] < -radius &&
         heights[3] < -radius))
        return KitCapsuleCastResult::Miss;
    if (AxisCrosses(a, b, triangle, n))
        return KitCapsuleCastResult::StartsTouching;
    Earliest out{limit, hit};
    btVector3 low = triangle[0], high = triangle[0];
    for (int i = 1; i < 3; ++i)
    {
        low.setMin(triangle[i]);
        high.setMax(triangle[i]);
    }
    const btVector3 reach(radius, radius, radius);
    low -= reach;
    high += reach;
    for (const btVector3& end : {a, b})
    {
        // An end whose path stays outside the triangle's box grown by the radius meets none
        // of its features.
        btVector3 pathLow = end, pathHigh = end;
        pathLow.setMin(end + motion);
        pathHigh.setMax(end + motion);
        if (pathLow.x() > high.x() || pathLow.y() > high.y() || pathLow.z() > high.z() ||
            pathHigh.x() < low.x() || pathHigh.y() < low.y() || pathHigh.z() < low.z())
            continue;
        EndAtFace(end, motion, triangle, n, radius, out);
        for (int i = 0; i < 3; ++i)
        {
            PointAtCylinder(end, motion, triangle[i], triangle[(i + 1) % 3], radius, out, false);
            EndAtCorner(end, motion, triangle[i], radius, out);
        }
    }
    // Corners and edges outside the box the axis sweeps, grown by the radius, meet no axis.
    btVector3 sweptLow = a, sweptHigh = a;
    for (const btVector3& p : {b, a + motion, b + motion})
    {
        sweptLow.setMin(p);
        sweptHigh.setMax(p);
    }
    sweptLow -= reach;
    sweptHigh += reach;
    const auto outside = [&](const btVector3& p, const btVector3& q)
    {
        for (int axis = 0; axis < 3; ++axis)
            if (std::min(p[axis], q[axis]) > sweptHigh[axis] ||
                std::max(p[axis], q[axis]) < sweptLow[axis])
                return true;
        return false;
    };
    for (int i = 0; i < 3; ++i)
    {
        const btVector3& next = triangle[(i + 1) % 3];
        if (!outside(triangle[i], triangle[i]))
            PointAtCylinder(triangle[i], -motion, a, b, radius, out, true);
        if (!outside(triangle[i], next))
            AxisAtEdge(a, b, motion, triangle[i], next, radius, out);
    }
    if (out.inside)
        return KitCapsuleCastResult::StartsTouching;
    return out.found ? KitCapsuleCastResult::Hit : KitCapsuleCastResult::Miss;
}
} // namespace Velta::Kit
