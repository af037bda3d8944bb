#include "ScriptApi/VeltaEngine/Collider.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Rigidbody.h"

namespace VeltaEngine
{
bool Collider::get_enabled()
{
    return InternalCall<"VeltaEngine.Collider::get_enabled()", bool(Quenix::Object*)>::Invoke(this);
}

void Collider::set_enabled(bool value)
{
    InternalCall<"VeltaEngine.Collider::set_enabled(System.Boolean)", void(Quenix::Object*, bool)>::Invoke(this,
                                                                                                          value);
}

Quenix::Ref<Rigidbody> Collider::get_attachedRigidbody()
{
    Quenix::Ref<Quenix::Object> body =
        InternalCall<"VeltaEngine.Collider::get_attachedRigidbody()",
                     Quenix::Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this);
    return Quenix::Ref<Rigidbody>(static_cast<Rigidbody*>(body.Get()));
}

void Collider::set_isTrigger(bool value)
{
    InternalCall<"VeltaEngine.Collider::set_isTrigger(System.Boolean)", void(Quenix::Object*, bool)>::Invoke(this,
                                                                                                            value);
}

Vector3 BoxCollider::get_center()
{
    return InternalCall<"VeltaEngine.BoxCollider::INTERNAL_get_center(VeltaEngine.Vector3&)",
                        void(Quenix::Object*, Vector3*)>::Get(this);
}

void BoxCollider::set_center(const Vector3& value)
{
    InternalCall<"VeltaEngine.BoxCollider::INTERNAL_set_center(VeltaEngine.Vector3&)",
                 void(Quenix::Object*, Vector3*)>::Set(this, value);
}

void BoxCollider::set_size(const Vector3& value)
{
    InternalCall<"VeltaEngine.BoxCollider::INTERNAL_set_size(VeltaEngine.Vector3&)",
                 void(Quenix::Object*, Vector3*)>::Set(this, value);
}

const Quenix::ClassInfo& Collider::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Collider>("VeltaEngine", "Collider");
    return info;
}

const Quenix::ClassInfo& BoxCollider::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<BoxCollider>("VeltaEngine", "BoxCollider");
    return info;
}
} // namespace VeltaEngine
