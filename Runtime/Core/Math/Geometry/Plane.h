#pragma once

#include "Runtime/Core/Math/Vector3.h"

// The plane normal·p + distance = 0. A point p is in front of the plane when
// normal·p + distance >= 0.
class Plane
{
public:
    Vector3f m_Normal;
    float m_Distance = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(const Vector3f& normal, float distance) : m_Normal(normal), m_Distance(distance)
    {
    }
    constexpr Plane(float normalX, float normalY, float normalZ, float distance)
        : m_Normal(normalX, normalY, normalZ), m_Distance(distance)
    {
    }

    // Signed distance of p (scaled by the normal's length): positive in front.
    float GetDistanceToPoint(const Vector3f& p) const { return Dot(m_Normal, p) + m_Distance; }
};
