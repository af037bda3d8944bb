#include "ScriptApi/VeltaEngine/Vector2.h"

#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptApi/VeltaEngine/Mathf.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace VeltaEngine
{
namespace
{
[[noreturn]] void RaiseBadComponentIndex()
{
    throw ScriptingException("System", "IndexOutOfRangeException",
                             "Invalid Vector2 component index: use 0 or 1");
}

// A float's bit pattern as a signed integer; shifts left on 32 bits, dropping the high bits.
std::int32_t Bits(float value)
{
    return std::bit_cast<std::int32_t>(value);
}
std::int32_t ShiftLeft(std::int32_t value, int count)
{
    return std::int32_t(std::uint32_t(value) << count);
}

constexpr float kUnitLengthThreshold = 1e-5f;
constexpr float kDegreesPerRadian = 57.29578f;
} // namespace

float Vector2::GetByIndex(int index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    default:
        RaiseBadComponentIndex();
    }
}

void Vector2::SetByIndex(int index, float value)
{
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    default:
        RaiseBadComponentIndex();
    }
}

Vector2 Vector2::Interpolate(const Vector2& a, const Vector2& b, float t)
{
    const float u = Mathf::ClampUnit(t);
    return Vector2(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u);
}

void Vector2::MakeUnitLength()
{
    const float length = GetLength();
    if (length > kUnitLengthThreshold)
    {
        x = x / length;
        y = y / length;
    }
    else
    {
        x = 0.0f;
        y = 0.0f;
    }
}

Vector2 Vector2::GetUnitLengthCopy() const
{
    Vector2 copy = *this;
    copy.MakeUnitLength();
    return copy;
}

float Vector2::GetLength() const
{
    return std::sqrt(x * x + y * y);
}

float Vector2::AngleBetween(const Vector2& from, const Vector2& to)
{
    const float cosine =
        Mathf::ClampFloat(Dot(from.GetUnitLengthCopy(), to.GetUnitLengthCopy()), -1.0f, 1.0f);
    return std::acos(cosine) * kDegreesPerRadian;
}

float Vector2::DistanceBetween(const Vector2& a, const Vector2& b)
{
    return Vector2(a.x - b.x, a.y - b.y).GetLength();
}

Vector2 Vector2::FromVector3(const Vector3& v)
{
    return Vector2(v.x, v.y);
}

Vector3 Vector2::ToVector3(const Vector2& v)
{
    return Vector3(v.x, v.y, 0.0f);
}

int Vector2::HashCode() const
{
    return Bits(x) ^ ShiftLeft(Bits(y), 2);
}
} // namespace VeltaEngine
