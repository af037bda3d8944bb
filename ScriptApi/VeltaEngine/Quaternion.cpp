#include "ScriptApi/VeltaEngine/Quaternion.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/FormatArg.h"
#include "ScriptApi/VeltaEngine/FloatBits.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Mathf.h"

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

Vector3 Quaternion::GetEulerDegrees() const
{
    return Internal_MakePositive(Internal_ToEulerRad(*this) * Mathf::DegreesPerRadian);
}

void Quaternion::SetEulerDegrees(Vector3 degrees)
{
    *this = Internal_FromEulerRad(degrees * 0.017453292f);
}

Quaternion Quaternion::FromEulerDegrees(Vector3 degrees)
{
    return Internal_FromEulerRad(degrees * 0.017453292f);
}

Quaternion Quaternion::FromEulerDegrees(float x, float y, float z)
{
    return FromEulerDegrees(Vector3(x, y, z));
}

Vector3 Quaternion::Internal_ToEulerRad(Quaternion q)
{
    return InternalCall<"VeltaEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(VeltaEngine."
                        "Quaternion&,VeltaEngine.Vector3&)",
                        void(Quaternion*, Vector3*)>::InvokeReturningValue(&q);
}

Quaternion Quaternion::Internal_FromEulerRad(Vector3 radians)
{
    return InternalCall<"VeltaEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(VeltaEngine."
                        "Vector3&,VeltaEngine.Quaternion&)",
                        void(Vector3*, Quaternion*)>::InvokeReturningValue(&radians);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to)
{
    return InternalCall<"VeltaEngine.Quaternion::INTERNAL_CALL_FromToRotation(VeltaEngine.Vector3&,"
                        "VeltaEngine.Vector3&,VeltaEngine.Quaternion&)",
                        void(Vector3*, Vector3*, Quaternion*)>::InvokeReturningValue(&from, &to);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up)
{
    return InternalCall<"VeltaEngine.Quaternion::INTERNAL_CALL_LookRotation(VeltaEngine.Vector3&,"
                        "VeltaEngine.Vector3&,VeltaEngine.Quaternion&)",
                        void(Vector3*, Vector3*, Quaternion*)>::InvokeReturningValue(&forward, &up);
}

Quaternion Quaternion::LookRotation(Vector3 forward)
{
    return LookRotation(forward, Vector3::UpAxis());
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t)
{
    return InternalCall<"VeltaEngine.Quaternion::INTERNAL_CALL_Slerp(VeltaEngine.Quaternion&,"
                        "VeltaEngine.Quaternion&,System.Single,VeltaEngine.Quaternion&)",
                        void(Quaternion*, Quaternion*, float,
                             Quaternion*)>::InvokeReturningValue(&a, &b, t);
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t)
{
    return InternalCall<"VeltaEngine.Quaternion::INTERNAL_CALL_Lerp(VeltaEngine.Quaternion&,"
                        "VeltaEngine.Quaternion&,System.Single,VeltaEngine.Quaternion&)",
                        void(Quaternion*, Quaternion*, float,
                             Quaternion*)>::InvokeReturningValue(&a, &b, t);
}

Quaternion Quaternion::Inverse(Quaternion q)
{
    return InternalCall<"VeltaEngine.Quaternion::INTERNAL_CALL_Inverse(VeltaEngine.Quaternion&,"
                        "VeltaEngine.Quaternion&)",
                        void(Quaternion*, Quaternion*)>::InvokeReturningValue(&q);
}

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

Quenix::String Quaternion::ToString() const
{
    using namespace Quenix::Literals;
    return Quenix::String::Format("({0:F1}, {1:F1}, {2:F1}, {3:F1})"_qs, x, y, z, w);
}

const Quenix::ClassInfo& Quaternion::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Quaternion::x, "x"), DescribeField(&Quaternion::y, "y"),
        DescribeField(&Quaternion::z, "z"), DescribeField(&Quaternion::w, "w")};
    static const MethodInfo methods[] = {
        DescribeMethod<&Quaternion::GetEulerDegrees>("GetEulerDegrees"),
        DescribeMethod<&Quaternion::SetEulerDegrees>("SetEulerDegrees"),
        DescribeMethod<&Quaternion::Equals>("Equals"),
        DescribeMethod<&Quaternion::GetHashCode>("GetHashCode"),
        DescribeMethod<&Quaternion::ToString>("ToString"),
    };
    static const ClassInfo info =
        DescribeClass<Quaternion>("VeltaEngine", "Quaternion", fields, methods);
    return info;
}
} // namespace VeltaEngine
