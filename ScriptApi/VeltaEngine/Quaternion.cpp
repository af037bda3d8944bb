#include "ScriptApi/VeltaEngine/Quaternion.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/FloatBits.h"

#include <cstdint>

namespace VeltaEngine
{
namespace
{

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

bool Quaternion::Equals(const Quenix::Ref<Quenix::Object>& other) const
{
    if (other.Get() == nullptr || other.Get()->GetClass() != &StaticClass())
        return false;
    const Quaternion& q = Quenix::Unbox<Quaternion>(other);
    return SingleEquals(x, q.x) && SingleEquals(y, q.y) && SingleEquals(z, q.z) &&
           SingleEquals(w, q.w);
}

int Quaternion::GetHashCode() const
{
    return FloatBits(x) ^ ShiftLeft(FloatBits(y), 2) ^ (FloatBits(z) >> 2) ^ (FloatBits(w) >> 1);
}

const Quenix::ClassInfo& Quaternion::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Quaternion::x, "x"), DescribeField(&Quaternion::y, "y"),
        DescribeField(&Quaternion::z, "z"), DescribeField(&Quaternion::w, "w")};
    static const MethodInfo methods[] = {
        DescribeMethod<&Quaternion::Equals>("Equals"),
        DescribeMethod<&Quaternion::GetHashCode>("GetHashCode"),
    };
    static const ClassInfo info =
        DescribeClass<Quaternion>("VeltaEngine", "Quaternion", fields, methods);
    return info;
}
} // namespace VeltaEngine
