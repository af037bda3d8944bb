#include "ScriptApi/VeltaEngine/Rect.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/FormatArg.h"
#include "ScriptApi/VeltaEngine/FloatBits.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

#include <cstdint>

namespace VeltaEngine
{
namespace
{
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

bool Rect::Equals(const Quenix::Ref<Quenix::Object>& other) const
{
    if (other.Get() == nullptr || other.Get()->GetClass() != &StaticClass())
        return false;
    const Rect& r = Quenix::Unbox<Rect>(other);
    return SingleEquals(m_X, r.m_X) && SingleEquals(m_Y, r.m_Y) &&
           SingleEquals(m_Width, r.m_Width) && SingleEquals(m_Height, r.m_Height);
}

int Rect::GetHashCode() const
{
    return FloatBits(m_X) ^ ShiftLeft(FloatBits(m_Width), 2) ^ (FloatBits(m_Y) >> 2) ^
           (FloatBits(m_Height) >> 1);
}

Quenix::String Rect::ToString() const
{
    using namespace Quenix::Literals;
    return Quenix::String::Format("Rect(x {0:F2}, y {1:F2}, width {2:F2}, height {3:F2})"_qs, m_X,
                                  m_Y, m_Width, m_Height);
}

const Quenix::ClassInfo& Rect::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&Rect::m_X, "x", kFieldPrivate),
                                       DescribeField(&Rect::m_Y, "y", kFieldPrivate),
                                       DescribeField(&Rect::m_Width, "width", kFieldPrivate),
                                       DescribeField(&Rect::m_Height, "height", kFieldPrivate)};
    static const MethodInfo methods[] = {
        DescribeMethod<&Rect::get_x>("get_x"),
        DescribeMethod<&Rect::set_x>("set_x"),
        DescribeMethod<&Rect::get_y>("get_y"),
        DescribeMethod<&Rect::set_y>("set_y"),
        DescribeMethod<&Rect::get_width>("get_width"),
        DescribeMethod<&Rect::set_width>("set_width"),
        DescribeMethod<&Rect::get_height>("get_height"),
        DescribeMethod<&Rect::set_height>("set_height"),
        DescribeMethod<&Rect::SetMinX>("SetMinX"),
        DescribeMethod<&Rect::SetMinY>("SetMinY"),
        DescribeMethod<&Rect::SetMaxX>("SetMaxX"),
        DescribeMethod<&Rect::SetMaxY>("SetMaxY"),
        DescribeMethod<&Rect::Equals>("Equals"),
        DescribeMethod<&Rect::GetHashCode>("GetHashCode"),
        DescribeMethod<&Rect::ToString>("ToString"),
    };
    static const ClassInfo info = DescribeClass<Rect>("VeltaEngine", "Rect", fields, methods);
    return info;
}
} // namespace VeltaEngine
