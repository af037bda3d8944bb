#pragma once

#include "Runtime/Core/Math/Vector3.h"

class AABB;
class Plane;
class Sphere;
struct PlaneGroup;

// Box/plane-set tests for culling. A box is outside a plane when even its corner furthest along
// the normal lies behind it; the box intersects the set unless it is outside one of the planes.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count = 6);
// Tests plane k only when bit k of the mask is set; mask 0 gives true.
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, unsigned int mask);

// Writes the planes four at a time into groups ((count + 3) / 4 of them), repeating the last
// plane to fill the last group. Returns the padded count: the smallest multiple of 4 that is
// at least count (0 for count <= 0).
int PlanesToSoA(const Plane* planes, int count, PlaneGroup* groups);
// paddedCount is the result of PlanesToSoA.
bool IntersectAABBSoAPlanes(const AABB& box, const PlaneGroup* groups, int paddedCount);
bool IntersectSphereSoAPlanes(const Sphere& sphere, const PlaneGroup* groups, int paddedCount);

// How far p lies behind the planes: the negated signed distance closest to zero among the
// planes that p is behind; 0 when p is in front of or on every plane.
float DistanceBehindPlanes(const Vector3f& p, const Plane* planes, int count);
