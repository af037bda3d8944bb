#pragma once

#include "Runtime/Core/Math/Vector3.h"

class Sphere
{
public:
    Vector3f m_Center;
    float m_Radius = 0.0f;

    constexpr Sphere() = default;
    constexpr Sphere(const Vector3f& center, float radius) : m_Center(center), m_Radius(radius) {}
};
