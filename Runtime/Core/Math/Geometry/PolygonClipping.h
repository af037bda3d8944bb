#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class Matrix4x4f;
class MinMaxAABB;
class Plane;

// Clips a convex polygon to the part in front of the plane (normal·p + distance >= 0).
// Returns the number of vertices written to out; a polygon of fewer than 3 vertices gives 0.
// Every edge crossing is also written to cutPoints[cutPointCount++].
// Capacity: out needs count + 1 vertices for a convex polygon (2 * count for any polygon);
// cutPoints needs room for count more points.
int ClipPolygonByPlane(const Vector3f* polygon, int count, const Plane& plane, Vector3f* out,
                       Vector3f* cutPoints, int& cutPointCount);

// Clips each polygon of the run (counts[i] vertices each) by the plane, projects the result
// through m with the perspective divide and grows bounds by it; x and y of the bounds are then
// clamped to [-1, 1].
void ProjectClippedPolygonBounds(const Vector3f* polygons, const std::uint8_t* counts,
                                 int polygonCount, const Plane& plane, const Matrix4x4f& m,
                                 MinMaxAABB& bounds);

// The part of the frustum inside the box, extruded through the box against the direction:
// appends every vertex of the clipped frustum and, for each, the point where the ray from it
// along -direction leaves the box. Nothing is appended when the frustum misses the box.
void ClipFrustumByBoxAndExtrude(const Vector3f corners[8], const Vector3f& direction,
                                const MinMaxAABB& box, dynamic_array<Vector3f>& out);
