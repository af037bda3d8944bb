#pragma once

#include "Platform/Quenix/QuenixFwd.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

namespace VeltaEngine
{
struct Ray;

// A plane by its unit normal and its distance: a point p lies on it when dot(normal, p) plus the
// distance is 0.
struct Plane
{
    QUENIX_STRUCT(Plane);

public:
    Vector3 m_Normal;
    float m_Distance = 0.0f;

    constexpr Plane() = default;
    // Through the point.
    Plane(const Vector3& normal, const Vector3& point);
    Plane(const Vector3& normal, float distance);
    // Through three points, facing the side from which a, b, c turn anticlockwise.
    Plane(const Vector3& a, const Vector3& b, const Vector3& c);

    constexpr Vector3 get_normal() const { return m_Normal; }
    constexpr float get_distance() const { return m_Distance; }
    // Whether the ray meets the plane ahead of its origin; enter is the distance along the ray
    // (0 for a parallel ray, negative for a plane behind).
    bool Raycast(const Ray& ray, float& enter) const;
};
} // namespace VeltaEngine
