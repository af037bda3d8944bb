#include "Runtime/Physics2D/Box2DAdditions/CapsuleShape.h"

#include "Runtime/Physics2D/Box2DAdditions/Physics2DTuning.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kSegmentEpsilon = 1.1920929e-5f;
constexpr float kPi = 3.1415927f;

b2Vec2 ClosestOnSegment(const b2Vec2& a, const b2Vec2& b, const b2Vec2& p)
{
    const b2Vec2 ab = b - a;
    const float lengthSquared = b2Dot(ab, ab);
    if (lengthSquared < 1.4210855e-14f)
        return a;
    const float t = std::clamp(b2Dot(p - a, ab) / lengthSquared, 0.0f, 1.0f);
    return a + t * ab;
}

// A side of the capsule: q1 -> q2 with its right-hand normal facing the ray start.
bool RayCastSide(const b2Vec2& q1, const b2Vec2& q2, const b2RayCastInput& input,
                 b2RayCastOutput* output)
{
    const b2Vec2 e = q2 - q1;
    const b2Vec2 d = input.p2 - input.p1;
    const b2Vec2 n(e.y, -e.x);
    const float denominator = -b2Dot(d, n);
    if (!(denominator > kSegmentEpsilon))
        return false;
    const b2Vec2 s = input.p1 - q1;
    const float t = b2Dot(s, n);
    if (t < 0 || t > input.maxFraction * denominator)
        return false;
    const float mu = b2Cross(s, d);
    if (mu < -kSegmentEpsilon * denominator || mu > (1 + kSegmentEpsilon) * denominator)
        return false;
    output->fraction = t / denominator;
    b2Vec2 normal = n;
    if (e.Length() >= kEpsilon)
        normal.Normalize();
    output->normal = normal;
    return true;
}

bool RayCastCap(const b2Vec2& centre, float radius, const b2RayCastInput& input,
                b2RayCastOutput* output)
{
    const b2Vec2 s = input.p1 - centre;
    const b2Vec2 r = input.p2 - input.p1;
    const float rr = b2Dot(r, r);
    const float b = b2Dot(s, r);
    const float sigma = b * b - rr * (b2Dot(s, s) - radius * radius);
    if (sigma < 0)
        return false;
    const float t = -(b + std::sqrt(sigma));
    if (t < 0 || t > input.maxFraction * rr)
        return false;
    output->fraction = t / rr;
    b2Vec2 normal = s + output->fraction * r;
    if (normal.Length() >= kEpsilon)
        normal.Normalize();
    output->normal = normal;
    return true;
}
} // namespace

void SetAsSegment(b2PolygonShape& shape, const b2Vec2& v1, const b2Vec2& v2)
{
    shape.m_count = 2;
    shape.m_vertices[0] = v1;
    shape.m_vertices[1] = v2;
    shape.m_centroid = 0.5f * (v1 + v2);
    const b2Vec2 edge = v2 - v1;
    b2Vec2 normal(edge.y, -edge.x);
    if (normal.Length() >= kEpsilon)
        normal.Normalize();
    shape.m_normals[0] = normal;
    shape.m_normals[1] = -normal;
}

void MakeCapsuleShape(b2PolygonShape& shape, const b2Vec2& v1, const b2Vec2& v2, float radius)
{
    SetAsSegment(shape, v1, v2);
    shape.m_radius = radius;
}

bool IsCapsuleShape(const b2Shape& shape)
{
    return shape.GetType() == b2Shape::e_polygon &&
           static_cast<const b2PolygonShape&>(shape).m_count == 2;
}

bool CapsuleTestPoint(const b2PolygonShape& capsule, const b2Transform& transform,
                      const b2Vec2& point)
{
    const b2Vec2 local = b2MulT(transform, point);
    const b2Vec2 closest = ClosestOnSegment(capsule.m_vertices[0], capsule.m_vertices[1], local);
    return b2DistanceSquared(local, closest) <= capsule.m_radius * capsule.m_radius;
}

bool CapsuleRayCast(const b2PolygonShape& capsule, b2RayCastOutput* output,
                    const b2RayCastInput& input, const b2Transform& transform)
{
    if (CapsuleTestPoint(capsule, transform, input.p1))
        return false;
    const float radius = capsule.m_radius;
    const b2Vec2 w1 = b2Mul(transform, capsule.m_vertices[0]);
    const b2Vec2 w2 = b2Mul(transform, capsule.m_vertices[1]);
    const b2Vec2 axis = w2 - w1;
    const float c = b2Cross(axis, w1 - input.p1);
    if (c * c > b2Dot(axis, axis) * radius * radius)
    {
        // The side on the start's side, ordered so that its right-hand normal faces the start.
        b2Vec2 perpendicular(axis.y, -axis.x);
        perpendicular.Normalize();
        const bool startOnRight = b2Dot(input.p1 - w1, perpendicular) > 0;
        const b2Vec2 offset = (startOnRight ? radius : -radius) * perpendicular;
        const bool hit = startOnRight ? RayCastSide(w1 + offset, w2 + offset, input, output)
                                      : RayCastSide(w2 + offset, w1 + offset, input, output);
        if (hit)
            return true;
    }
    const b2Vec2 r = input.p2 - input.p1;
    if (b2Dot(r, r) < kEpsilon)
        return false;
    const bool firstNearer = b2DistanceSquared(input.p1, w1) <= b2DistanceSquared(input.p1, w2);
    const b2Vec2& nearCap = firstNearer ? w1 : w2;
    const b2Vec2& farCap = firstNearer ? w2 : w1;
    return RayCastCap(nearCap, radius, input, output) || RayCastCap(farCap, radius, input, output);
}

void CapsuleComputeAABB(const b2PolygonShape& capsule, b2AABB* bounds,
                        const b2Transform& transform)
{
    const b2Vec2 w1 = b2Mul(transform, capsule.m_vertices[0]);
    const b2Vec2 w2 = b2Mul(transform, capsule.m_vertices[1]);
    const b2Vec2 r(capsule.m_radius, capsule.m_radius);
    bounds->lowerBound = b2Min(w1, w2) - r;
    bounds->upperBound = b2Max(w1, w2) + r;
}

ShapeMassData ComputeShapeMass(const b2Shape& shape, float density)
{
    ShapeMassData out;
    if (IsCapsuleShape(shape))
    {
        const auto& capsule = static_cast<const b2PolygonShape&>(shape);
        const float r = capsule.m_radius;
        const float length = b2Distance(capsule.m_vertices[0], capsule.m_vertices[1]);
        const float rectangle = 2 * r * length;
        const float disc = kPi * r * r;
        out.area = rectangle + disc;
        out.mass = density * out.area;
        out.center = 0.5f * (capsule.m_vertices[0] + capsule.m_vertices[1]);
        out.inertia = density * rectangle * (length * length + r * r) / 12 +
                      density * disc * (length * length / 4 + r * r / 2) +
                      out.mass * b2Dot(out.center, out.center);
        return out;
    }
    if (shape.GetType() == b2Shape::e_circle || shape.GetType() == b2Shape::e_polygon)
    {
        b2MassData unit;
        shape.ComputeMass(&unit, 1.0f);
        out.area = unit.mass;
        out.mass = unit.mass * density;
        out.center = unit.center;
        out.inertia = unit.I * density;
    }
    return out;
}

float GetBoundsRadius(const b2Shape& shape)
{
    if (shape.GetType() == b2Shape::e_circle || IsCapsuleShape(shape))
        return shape.m_radius;
    const float contactRadius = GetPhysics2DTuning().defaultContactRadius;
    return shape.m_radius <= contactRadius ? shape.m_radius : shape.m_radius - contactRadius;
}

bool ShapeTestPoint(const b2Shape& shape, const b2Transform& transform, const b2Vec2& point)
{
    if (IsCapsuleShape(shape))
        return CapsuleTestPoint(static_cast<const b2PolygonShape&>(shape), transform, point);
    return shape.TestPoint(transform, point);
}

bool ShapeRayCast(const b2Shape& shape, b2RayCastOutput* output, const b2RayCastInput& input,
                  const b2Transform& transform, int childIndex)
{
    if (IsCapsuleShape(shape))
        return CapsuleRayCast(static_cast<const b2PolygonShape&>(shape), output, input,
                              transform);
    return shape.RayCast(output, input, transform, childIndex);
}
