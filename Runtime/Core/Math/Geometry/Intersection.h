#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

class AABB;
class Matrix4x4f;
class MinMaxAABB;
class Plane;
class Ray;
class Sphere;

// Boxes overlap on every axis; touching boxes intersect only by the inclusive test.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
// Touching boxes intersect.
bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b);
// The overlap of two boxes; false (out untouched) when they do not intersect.
bool IntersectionOfMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out);

// A sphere that only touches the box does not intersect it.
bool IntersectSphereAABB(const Sphere& sphere, const AABB& box);
// The local box under m against a world sphere; scaleClass is ClassifyMatrixScale of m.
bool IntersectSphereTransformedAABB(const AABB& localBox, const Matrix4x4f& m, int scaleClass,
                                    const Sphere& sphere);

// t is written unless the ray is parallel to the plane; true when the hit lies ahead (t > 0).
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t);
// The crossing of the segment p0-p1 with the plane; false when there is none.
bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane,
                           Vector3f& out);
// The crossing of the segment p0-p1 with the infinite line through q0 and q1.
bool IntersectSegmentLine2D(const Vector2f& p0, const Vector2f& p1, const Vector2f& q0,
                            const Vector2f& q1, Vector2f& out);

// Two-sided ray/triangle test; t (written on a hit) is the ray parameter of the hit.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c,
                          float& t);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);
