#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Physics2D/Collider2D.h"

#include <cstddef>
#include <vector>

class Matrix4x4f;
class Polygon2D;

// Closed paths (concave, self-touching, with holes) made into convex library polygons of at most
// the library's eight vertices: the paths are triangulated with the odd winding rule by the GLU
// tessellator, its triangles merged across shared edges while the result stays convex and
// within eight vertices, and each piece passes the polygon validity test before it becomes a
// shape. Degenerate pieces are dropped one by one.

// Maps one path into body space: each point plus the offset through M. Returns 0 (the whole
// path is refused) when a mapped point is not finite or lies more than 1000000 units away;
// components within the float epsilon of 0 become 0, and a point within the weld tolerance
// (squared) of the last one kept is dropped. Returns the number of points kept.
std::size_t TransformPolygonPath(const Vector2f* path, std::size_t count, const Matrix4x4f& m,
                                 const Vector2f& offset, std::vector<Vector2f>& out,
                                 float weldToleranceSquared);

// Appends one polygon shape (the library's default radius) per convex piece; true when at least
// one was made.
bool DecomposePolygonToShapes(ShapeList2D& shapes, const Polygon2D& paths, const Matrix4x4f& m,
                              const Vector2f& offset, float weldDistance);
