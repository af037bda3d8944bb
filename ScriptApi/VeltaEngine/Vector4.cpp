#include "ScriptApi/VeltaEngine/Vector4.h"

#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptApi/VeltaEngine/Vector2.h"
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
                             "Invalid Vector4 component index: use 0, 1, 2 or 3");
}

std::int32_t Bits(float value)
{
    return std::bit_cast<std::int32_t>(value);
}
std::int32_t ShiftLeft(std::int32_t value, int count)
{
    return std::int32_t(std::uint32_t(value) << count);
}
} // namespace

float Vector4::GetByIndex(int index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    case 3:
        return w;
    default:
        RaiseBadComponentIndex();
    }
}

void Vector4::SetByIndex(int index, float value)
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
    case 3:
        w = value;
        break;
    default:
        RaiseBadComponentIndex();
    }
}

float Vector4::GetLength() const
{
    return std::sqrt(SquaredLength());
}

Vector4 Vector4::FromVector3(const Vector3& v)
{
    return Vector4(v.x, v.y, v.z, 0.0f);
}

Vector4 Vector4::FromVector2(const Vector2& v)
{
    return Vector4(v.x, v.y, 0.0f, 0.0f);
}

int Vector4::HashCode() const
{
    return Bits(x) ^ ShiftLeft(Bits(y), 2) ^ (Bits(z) >> 2) ^ (Bits(w) >> 1);
}
} // namespace VeltaEngine
