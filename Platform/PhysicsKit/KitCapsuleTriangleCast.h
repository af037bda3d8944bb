#pragma once

#include <LinearMath/btVector3.h>

namespace Velta::Kit
{
struct KitCapsuleTriangleHit
{
    float fraction = 1;
    // From the triangle toward the capsule, of unit length.
    btVector3 normal{0, 0, 0};
    // On the triangle.
    btVector3 point{0, 0, 0};
};

enum class KitCapsuleCastResult
{
    Miss,
    Hit,
    // The capsule touches the triangle where it starts: the caller casts by other means.
    StartsTouching,
};

// A capsule of axis a..b and the radius moving by `motion` against a fixed triangle, in closed
// form: the first fraction of the motion, at most `limit`, at which it touches the triangle,
// found among the feature pairs that can meet first (an axis end and the face, an edge or a
// corner; the axis and a corner; the axis and an edge).
KitCapsuleCastResult KitCastCapsuleAtTriangle(const btVector3& a, const btVector3& b, float radius,
                                              const btVector3& motion, const btVector3* triangle,
                                              float limit, KitCapsuleTriangleHit& hit);
} // namespace Velta::Kit
