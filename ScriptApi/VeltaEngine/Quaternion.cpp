#include "ScriptApi/VeltaEngine/Quaternion.h"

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

float MakeAnglePositive(float degrees)
{
    if (degrees < -0.005729578f)
        return degrees + 360.0f;
    if (degrees > 359.99426f)
        return degrees + -360.0f;
    return degrees;
}
} // namespace

Vector3 Quaternion::Internal_MakePositive(Vector3 degrees)
{
    degrees.x = MakeAnglePositive(degrees.x);
    degrees.y = MakeAnglePositive(degrees.y);
    degrees.z = MakeAnglePositive(degrees.z);
    return degrees;
}

int Quaternion::GetHashCode() const
{
    return Bits(x) ^ ShiftLeft(Bits(y), 2) ^ (Bits(z) >> 2) ^ (Bits(w) >> 1);
}
} // namespace VeltaEngine
