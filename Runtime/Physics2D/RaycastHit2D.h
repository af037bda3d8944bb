#pragma once

#include "Runtime/Core/Math/Vector2.h"

class Collider2D;

// One hit of a 2D query; also the element of the script arrays non-allocating queries fill.
struct RaycastHit2D
{
    Vector2f hitCentroid;
    Vector2f hitPoint;
    Vector2f hitNormal;
    float hitDistance = 0;
    float hitFraction = 0;
    Collider2D* m_Collider = nullptr;
};
