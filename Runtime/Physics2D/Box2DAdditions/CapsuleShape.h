#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

class b2PolygonShape;
class b2Shape;

// Capsules ride on the library as polygon shapes of two vertices (the centres of the end caps)
// whose radius is the capsule's: its broad phase, distance and time-of-impact routines then
// treat them as rounded segments exactly. Mass, point tests, ray casts and bounds are ours.

// A two-vertex polygon: centroid the midpoint, normal 0 the right-hand perpendicular of
// (v2 - v1), normal 1 its negation. The radius is left as it is.
void SetAsSegment(b2PolygonShape& shape, const b2Vec2& v1, const b2Vec2& v2);
void MakeCapsuleShape(b2PolygonShape& shape, const b2Vec2& v1, const b2Vec2& v2, float radius);
bool IsCapsuleShape(const b2Shape& shape);

bool CapsuleTestPoint(const b2PolygonShape& capsule, const b2Transform& transform,
                      const b2Vec2& point);
bool CapsuleRayCast(const b2PolygonShape& capsule, b2RayCastOutput* output,
                    const b2RayCastInput& input, const b2Transform& transform);
void CapsuleComputeAABB(const b2PolygonShape& capsule, b2AABB* bounds,
                        const b2Transform& transform);

// Mass data with the area beside it; the library is never asked for a capsule's.
struct ShapeMassData
{
    float mass = 0;
    b2Vec2 center{0, 0};
    float inertia = 0;
    float area = 0;
};
ShapeMassData ComputeShapeMass(const b2Shape& shape, float density);

// Circle and capsule: the radius; polygon, edge and chain: the radius less the default contact
// radius when it exceeds it.
float GetBoundsRadius(const b2Shape& shape);

// Point test and ray cast of any shape, capsules through the routines above.
bool ShapeTestPoint(const b2Shape& shape, const b2Transform& transform, const b2Vec2& point);
bool ShapeRayCast(const b2Shape& shape, b2RayCastOutput* output, const b2RayCastInput& input,
                  const b2Transform& transform, int childIndex);
