#include "ScriptApi/VeltaEngine/Rect.h"

#include "ScriptApi/VeltaEngine/Vector3.h"

#include <bit>
#include <cstdint>

namespace VeltaEngine
{
namespace
{
std::int32_t Bits(float value)
{
    return std::bit_cast<std::int32_t>(value);
}
std::int32_t ShiftLeft(std::int32_t value, int count)
{
    return std::int32_t(std::uint32_t(value) << count);
}
} // namespace

void Rect::SetMinX(float value)
{
    const float oldMax = m_Width + m_X;
    m_X = value;
    m_Width = oldMax - value;
}

void Rect::SetMinY(float value)
{
    const float oldMax = m_Height + m_Y;
    m_Y = value;
    m_Height = oldMax - value;
}

bool Rect::Contains(const Vector2& point) const
{
    return m_X <= point.x && point.x < m_X + m_Width && m_Y <= point.y && point.y < m_Y + m_Height;
}

bool Rect::Contains(const Vector3& point) const
{
    return Contains(Vector2(point.x, point.y));
}

bool Rect::Overlaps(const Rect& other) const
{
    return other.m_Width + other.m_X > m_X && other.m_X < m_X + m_Width &&
           other.m_Height + other.m_Y > m_Y && other.m_Y < m_Y + m_Height;
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const
{
    if (!allowInverse)
        return Overlaps(other);
    return Normalized(*this).Overlaps(Normalized(other));
}

Rect Rect::Normalized(const Rect& r)
{
    Rect result = r;
    if (result.m_X > result.m_X + result.m_Width)
    {
        const float oldX = result.m_X;
        result.m_X = result.m_X + result.m_Width;
        result.m_Width = oldX - result.m_X;
    }
    if (result.m_Y > result.m_Y + result.m_Height)
    {
        const float oldY = result.m_Y;
        result.m_Y = result.m_Y + result.m_Height;
        result.m_Height = oldY - result.m_Y;
    }
    return result;
}

int Rect::GetHashCode() const
{
    return Bits(m_X) ^ ShiftLeft(Bits(m_Width), 2) ^ (Bits(m_Y) >> 2) ^ (Bits(m_Height) >> 1);
}
} // namespace VeltaEngine
