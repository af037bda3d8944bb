#pragma once

#include "Runtime/Core/Math/Geometry/Sphere.h"
#include "Runtime/Core/Math/Vector3.h"

class Matrix4x4f;

// Frustum corners come in this order: the near face at clip-space (x, y) = (-1, -1), (+1, -1),
// (+1, +1), (-1, +1), then the far face in the same order.
inline constexpr int kFrustumCornerCount = 8;

// Corners of the frustum whose clip-to-world matrix is m; a corner whose homogeneous w is
// within 1e-7 of zero becomes (0, 0, 0).
void GetFrustumCornersFromMatrix(const Matrix4x4f& clipToWorld, Vector3f corners[8]);

// The slice between the fractions nearFraction and farFraction of the way from the near face
// to the far face.
void GetFrustumSliceCorners(const Vector3f corners[8], float nearFraction, float farFraction,
                            Vector3f slice[8]);

// The apex (m's translation) and the four base corners, at distance along z, of a pyramid
// whose half width at that distance is distance / divisor.
void GetPyramidPoints(const Matrix4x4f& m, float distance, float divisor, Vector3f points[5]);

// A sphere around corners 0, 3, 5 and 7: the sphere on one of the diagonals 5-7 or 0-3 when it
// holds the other two points, else the sphere through all four.
Sphere BoundingSphereOfFrustum(const Vector3f corners[8]);
