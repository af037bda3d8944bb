#include "ScriptApi/VeltaEngine/Vector3.h"

#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptApi/VeltaEngine/Mathf.h"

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
                             "Invalid Vector3 component index: use 0, 1 or 2");
}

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

float Vector3::GetByIndex(int index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    default:
        RaiseBadComponentIndex();
    }
}

void Vector3::SetByIndex(int index, float value)
{
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    case 2:
        z = value;
        break;
    default:
        RaiseBadComponentIndex();
    }
}

Vector3 Vector3::Interpolate(const Vector3& a, const Vector3& b, float t)
{
    const float u = Mathf::ClampUnit(t);
    return Vector3(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u);
}

Vector3 Vector3::StepTowards(const Vector3& current, const Vector3& target, float maxDelta)
{
    const Vector3 difference = target - current;
    const float distance = difference.GetLength();
    if (distance <= maxDelta || distance == 0.0f)
        return target;
    return Vector3(current.x + (difference.x / distance) * maxDelta,
                   current.y + (difference.y / distance) * maxDelta,
                   current.z + (difference.z / distance) * maxDelta);
}

Vector3 Vector3::ReflectOff(const Vector3& d, const Vector3& n)
{
    const float k = -2.0f * ((n.x * d.x + n.y * d.y) + n.z * d.z);
    return Vector3(d.x + n.x * k, d.y + n.y * k, d.z + n.z * k);
}

float Vector3::Length(const Vector3& v)
{
    return std::sqrt(SquaredLengthOf(v));
}

Vector3 Vector3::ToUnitLength(const Vector3& v)
{
    const float length = Length(v);
    if (length > kUnitLengthThreshold)
        return v / length;
    return Zero();
}

float Vector3::AngleBetween(const Vector3& from, const Vector3& to)
{
    const float cosine = Mathf::ClampFloat(Dot(ToUnitLength(from), ToUnitLength(to)), -1.0f, 1.0f);
    return std::acos(cosine) * kDegreesPerRadian;
}

float Vector3::DistanceBetween(const Vector3& a, const Vector3& b)
{
    return Length(a - b);
}

Vector3 Vector3::ComponentMin(const Vector3& a, const Vector3& b)
{
    return Vector3(Mathf::MinFloat(a.x, b.x), Mathf::MinFloat(a.y, b.y), Mathf::MinFloat(a.z, b.z));
}

Vector3 Vector3::ComponentMax(const Vector3& a, const Vector3& b)
{
    return Vector3(Mathf::MaxFloat(a.x, b.x), Mathf::MaxFloat(a.y, b.y), Mathf::MaxFloat(a.z, b.z));
}

int Vector3::HashCode() const
{
    return Bits(x) ^ ShiftLeft(Bits(y), 2) ^ (Bits(z) >> 2);
}
} // namespace VeltaEngine
