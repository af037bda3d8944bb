#include "ScriptApi/VeltaEngine/Vector4.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/FormatArg.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/FloatBits.h"
#include "ScriptApi/VeltaEngine/Vector2.h"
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
        "Invalid Vector4 component index: use 0, 1, 2 or 3"_qs);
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

bool Vector4::EqualsObject(const Quenix::Ref<Quenix::Object>& other) const
{
    if (other.Get() == nullptr || other.Get()->GetClass() != &StaticClass())
        return false;
    const Vector4& v = Quenix::Unbox<Vector4>(other);
    return SingleEquals(x, v.x) && SingleEquals(y, v.y) && SingleEquals(z, v.z) &&
           SingleEquals(w, v.w);
}

int Vector4::HashCode() const
{
    return FloatBits(x) ^ ShiftLeft(FloatBits(y), 2) ^ (FloatBits(z) >> 2) ^ (FloatBits(w) >> 1);
}

Quenix::String Vector4::ToText() const
{
    using namespace Quenix::Literals;
    return Quenix::String::Format("({0:F1}, {1:F1}, {2:F1}, {3:F1})"_qs, x, y, z, w);
}

const Quenix::ClassInfo& Vector4::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Vector4::x, "x"), DescribeField(&Vector4::y, "y"),
        DescribeField(&Vector4::z, "z"), DescribeField(&Vector4::w, "w")};
    static const MethodInfo methods[] = {
        DescribeMethod<&Vector4::GetByIndex>("GetByIndex"),
        DescribeMethod<&Vector4::SetByIndex>("SetByIndex"),
        DescribeMethod<&Vector4::SquaredLength>("SquaredLength"),
        DescribeMethod<&Vector4::GetLength>("GetLength"),
        DescribeMethod<&Vector4::EqualsObject>("EqualsObject"),
        DescribeMethod<&Vector4::HashCode>("HashCode"),
        DescribeMethod<&Vector4::ToText>("ToText"),
    };
    static const ClassInfo info = DescribeClass<Vector4>("VeltaEngine", "Vector4", fields, methods);
    return info;
}
} // namespace VeltaEngine
