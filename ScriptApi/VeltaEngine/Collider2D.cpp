#include "ScriptApi/VeltaEngine/Collider2D.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
void Collider2D::set_isTrigger(bool value)
{
    InternalCall<"VeltaEngine.Collider2D::set_isTrigger(System.Boolean)", void(Quenix::Object*, bool)>::Invoke(
        this, value);
}

void Collider2D::set_offset(const Vector2& value)
{
    InternalCall<"VeltaEngine.Collider2D::INTERNAL_set_offset(VeltaEngine.Vector2&)",
                 void(Quenix::Object*, Vector2*)>::Set(this, value);
}

void BoxCollider2D::set_size(const Vector2& value)
{
    InternalCall<"VeltaEngine.BoxCollider2D::INTERNAL_set_size(VeltaEngine.Vector2&)",
                 void(Quenix::Object*, Vector2*)>::Set(this, value);
}

void Rigidbody2D::set_bodyType(RigidbodyType2D value)
{
    InternalCall<"VeltaEngine.Rigidbody2D::set_bodyType(VeltaEngine.RigidbodyType2D)",
                 void(Quenix::Object*, RigidbodyType2D)>::Invoke(this, value);
}

void Rigidbody2D::set_isKinematic(bool value)
{
    set_bodyType(value ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

const Quenix::ClassInfo& QuenixDescribeEnum(RigidbodyType2D)
{
    static const Quenix::EnumValueInfo values[] = {{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}};
    static const Quenix::ClassInfo info =
        Quenix::DescribeEnum<RigidbodyType2D>("VeltaEngine", "RigidbodyType2D", values);
    return info;
}

const Quenix::ClassInfo& Collider2D::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Collider2D>("VeltaEngine", "Collider2D");
    return info;
}

const Quenix::ClassInfo& BoxCollider2D::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<BoxCollider2D>("VeltaEngine", "BoxCollider2D");
    return info;
}

const Quenix::ClassInfo& Rigidbody2D::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Rigidbody2D>("VeltaEngine", "Rigidbody2D");
    return info;
}
} // namespace VeltaEngine
