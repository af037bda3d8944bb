#pragma once

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Geometry/MinMaxAABB.h"

class Matrix4x4f;
struct Quaternionf;

// Squared distance from p to the nearest point of the box; 0 inside.
float SqrDistancePointAABB(const Vector3f& p, const AABB& box);

// The 8 corners, x varying fastest, then y, then z, starting at the minimum corner.
void GetAABBCorners(const AABB& box, Vector3f corners[8]);

// Box of an affine transform of the box: the center as a point, the extent through the
// absolute values of the upper 3x3 block.
AABB TransformAABB(const AABB& box, const Matrix4x4f& m);
AABB TransformAABBByPositionRotation(const AABB& box, const Vector3f& position,
                                     const Quaternionf& rotation);
// The box expressed in the local space of the pose (position, rotation).
AABB InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation);

// Bounds of the 8 transformed corners (rows 0 to 2 with the translation, no perspective divide).
AABB TransformAABBSlow(const AABB& box, const Matrix4x4f& m);
MinMaxAABB TransformMinMaxAABB(const MinMaxAABB& box, const Matrix4x4f& m);

bool IsAABBInsideAABB(const AABB& inner, const AABB& outer);
