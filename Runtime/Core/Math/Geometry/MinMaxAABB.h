#pragma once

#include "Runtime/Core/Math/Vector3.h"

class AABB;

// An axis-aligned box given by its minimum and maximum corners.
class MinMaxAABB
{
public:
    Vector3f m_Min;
    Vector3f m_Max;

    constexpr MinMaxAABB() = default;
    constexpr MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxAABB(const AABB& box);

    Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5f; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5f; }

    // Grows the box to hold p.
    void Encapsulate(const Vector3f& p)
    {
        m_Min = Min(m_Min, p);
        m_Max = Max(m_Max, p);
    }
};

inline bool operator==(const MinMaxAABB& a, const MinMaxAABB& b)
{
    return a.m_Min == b.m_Min && a.m_Max == b.m_Max;
}
inline bool operator!=(const MinMaxAABB& a, const MinMaxAABB& b)
{
    return !(a == b);
}
