#include "ScriptApi/VeltaEngine/Vector3.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/FormatArg.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/FloatBits.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Mathf.h"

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
        "Invalid Vector3 component index: use 0, 1 or 2"_qs);
}

constexpr float kUnitLengthThreshold = 1e-5f;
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

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t)
{
    return InternalCall<"VeltaEngine.Vector3::INTERNAL_CALL_Slerp(VeltaEngine.Vector3&,VeltaEngine."
                        "Vector3&,System.Single,VeltaEngine.Vector3&)",
                        void(Vector3*, Vector3*, float, Vector3*)>::InvokeReturningValue(&a, &b, t);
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
    return std::acos(cosine) * Mathf::DegreesPerRadian;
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

bool Vector3::EqualsObject(const Quenix::Ref<Quenix::Object>& other) const
{
    if (other.Get() == nullptr || other.Get()->GetClass() != &StaticClass())
        return false;
    const Vector3& v = Quenix::Unbox<Vector3>(other);
    return SingleEquals(x, v.x) && SingleEquals(y, v.y) && SingleEquals(z, v.z);
}

int Vector3::HashCode() const
{
    return FloatBits(x) ^ ShiftLeft(FloatBits(y), 2) ^ (FloatBits(z) >> 2);
}

Quenix::String Vector3::ToText() const
{
    using namespace Quenix::Literals;
    return Quenix::String::Format("({0:F1}, {1:F1}, {2:F1})"_qs, x, y, z);
}

const Quenix::ClassInfo& Vector3::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&Vector3::x, "x"),
                                       DescribeField(&Vector3::y, "y"),
                                       DescribeField(&Vector3::z, "z")};
    static const MethodInfo methods[] = {
        DescribeMethod<&Vector3::GetByIndex>("GetByIndex"),
        DescribeMethod<&Vector3::SetByIndex>("SetByIndex"),
        DescribeMethod<&Vector3::ScaleInPlace>("ScaleInPlace"),
        DescribeMethod<&Vector3::GetLength>("GetLength"),
        DescribeMethod<&Vector3::SquaredLength>("SquaredLength"),
        DescribeMethod<&Vector3::MakeUnitLength>("MakeUnitLength"),
        DescribeMethod<&Vector3::GetUnitLengthCopy>("GetUnitLengthCopy"),
        DescribeMethod<&Vector3::EqualsObject>("EqualsObject"),
        DescribeMethod<&Vector3::HashCode>("HashCode"),
        DescribeMethod<&Vector3::ToText>("ToText"),
    };
    static const ClassInfo info = DescribeClass<Vector3>("VeltaEngine", "Vector3", fields, methods);
    return info;
}
} // namespace VeltaEngine
