#include "ScriptApi/VeltaEngine/Rigidbody.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
void Rigidbody::set_useGravity(bool value)
{
    InternalCall<"VeltaEngine.Rigidbody::set_useGravity(System.Boolean)", void(Quenix::Object*, bool)>::Invoke(
        this, value);
}

void Rigidbody::set_isKinematic(bool value)
{
    InternalCall<"VeltaEngine.Rigidbody::set_isKinematic(System.Boolean)", void(Quenix::Object*, bool)>::Invoke(
        this, value);
}

void Rigidbody::set_position(const Vector3& value)
{
    InternalCall<"VeltaEngine.Rigidbody::INTERNAL_set_position(VeltaEngine.Vector3&)",
                 void(Quenix::Object*, Vector3*)>::Set(this, value);
}

const Quenix::ClassInfo& Rigidbody::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Rigidbody>("VeltaEngine", "Rigidbody");
    return info;
}
} // namespace VeltaEngine
