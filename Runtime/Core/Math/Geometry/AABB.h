#pragma once

#include "Runtime/Core/Math/Vector3.h"

class MinMaxAABB;

// An axis-aligned box given by its center and its half sizes along x, y and z.
class AABB
{
public:
    Vector3f m_Center;
    Vector3f m_Extent;

    constexpr AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent)
        : m_Center(center), m_Extent(extent)
    {
    }
    explicit AABB(const MinMaxAABB& box);

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    static const AABB zero;
};

inline constexpr AABB AABB::zero{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};

inline bool operator==(const AABB& a, const AABB& b)
{
    return a.m_Center == b.m_Center && a.m_Extent == b.m_Extent;
}
inline bool operator!=(const AABB& a, const AABB& b)
{
    return !(a == b);
}
