#pragma once

#include "Runtime/Core/Math/Vector2.h"

// Answers in advance whether the library's polygon set-up accepts the points, with its own
// limits (it asserts otherwise): 3 to 8 points that keep at least 3 after welding at the
// tolerance (squared), a convex hull of 3 to 8 vertices without zero-length edges, and a finite
// area above the float epsilon.
bool IsValidPolygonShape(const Vector2f* points, int count, float weldToleranceSquared);
