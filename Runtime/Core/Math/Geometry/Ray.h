#pragma once

#include "Runtime/Core/Math/Vector3.h"

// A half line from an origin along a direction (not necessarily of unit length).
class Ray
{
public:
    Vector3f m_Origin;
    Vector3f m_Direction;

    constexpr Ray() = default;
    constexpr Ray(const Vector3f& origin, const Vector3f& direction)
        : m_Origin(origin), m_Direction(direction)
    {
    }

    Vector3f GetPoint(float t) const { return m_Origin + m_Direction * t; }
};
