#include "ScriptApi/VeltaEngine/Vector2.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/FormatArg.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/FloatBits.h"
#include "ScriptApi/VeltaEngine/Mathf.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

#include <cmath>
#include <cstdint>

namespace VeltaEngine
{
namespace
{
[[noreturn]] void RaiseBadComponentIndex()
{
    using namespace Quenix::Literals;
    Quenix::Throw<System::IndexOutOfRangeException>(
        "Invalid Vector2 component index: use 0 or 1"_qs);
}

constexpr float kUnitLengthThreshold = 1e-5f;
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
    return std::acos(cosine) * Mathf::DegreesPerRadian;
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

bool Vector2::EqualsObject(const Quenix::Ref<Quenix::Object>& other) const
{
    if (other.Get() == nullptr || other.Get()->GetClass() != &StaticClass())
        return false;
    const Vector2& v = Quenix::Unbox<Vector2>(other);
    return SingleEquals(x, v.x) && SingleEquals(y, v.y);
}

int Vector2::HashCode() const
{
    return FloatBits(x) ^ ShiftLeft(FloatBits(y), 2);
}

Quenix::String Vector2::ToText() const
{
    using namespace Quenix::Literals;
    return Quenix::String::Format("({0:F1}, {1:F1})"_qs, x, y);
}

const Quenix::ClassInfo& Vector2::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&Vector2::x, "x"),
                                       DescribeField(&Vector2::y, "y")};
    static const MethodInfo methods[] = {
        DescribeMethod<&Vector2::GetByIndex>("GetByIndex"),
        DescribeMethod<&Vector2::SetByIndex>("SetByIndex"),
        DescribeMethod<&Vector2::MakeUnitLength>("MakeUnitLength"),
        DescribeMethod<&Vector2::GetUnitLengthCopy>("GetUnitLengthCopy"),
        DescribeMethod<&Vector2::GetLength>("GetLength"),
        DescribeMethod<&Vector2::SquaredLength>("SquaredLength"),
        DescribeMethod<&Vector2::EqualsObject>("EqualsObject"),
        DescribeMethod<&Vector2::HashCode>("HashCode"),
        DescribeMethod<&Vector2::ToText>("ToText"),
    };
    static const ClassInfo info = DescribeClass<Vector2>("VeltaEngine", "Vector2", fields, methods);
    return info;
}
} // namespace VeltaEngine
