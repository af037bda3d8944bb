#include "ScriptApi/VeltaEngine/Collision2D.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/Physics2D.h"
#include "ScriptApi/VeltaEngine/Transform.h"

using namespace Quenix::Literals;

namespace VeltaEngine
{
Quenix::Ref<Collider2D> Collision2D::get_collider() const
{
    return Physics2D::GetColliderFromInstanceID(m_Collider);
}

Quenix::Ref<Collider2D> Collision2D::get_otherCollider() const
{
    return Physics2D::GetColliderFromInstanceID(m_OtherCollider);
}

Quenix::Ref<Rigidbody2D> Collision2D::get_rigidbody() const
{
    return Physics2D::GetRigidbodyFromInstanceID(m_Rigidbody);
}

Quenix::Ref<Rigidbody2D> Collision2D::get_otherRigidbody() const
{
    return Physics2D::GetRigidbodyFromInstanceID(m_OtherRigidbody);
}

Quenix::Ref<Component> Collision2D::BodyOrCollider() const
{
    Quenix::Ref<Rigidbody2D> body = get_rigidbody();
    if (VeltaEngine::Object::IsAlive(body.Get()))
        return body;
    return get_collider();
}

Quenix::Ref<Transform> Collision2D::get_transform() const
{
    return BodyOrCollider()->get_transform();
}

Quenix::Ref<GameObject> Collision2D::get_gameObject() const
{
    return BodyOrCollider()->get_gameObject();
}

void Collision2D::MarshalToNative()
{
    Quenix::Throw<System::MarshalDirectiveException>("Cannot marshal field 'm_Contacts' of type 'Collision2D'."_qs);
}

void Collision2D::MarshalFromNative()
{
    MarshalToNative();
}

const Quenix::ClassInfo& ContactPoint2D::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&ContactPoint2D::m_Point, "m_Point", kFieldPrivate),
        DescribeField(&ContactPoint2D::m_Normal, "m_Normal", kFieldPrivate),
        DescribeField(&ContactPoint2D::m_RelativeVelocity, "m_RelativeVelocity", kFieldPrivate),
        DescribeField(&ContactPoint2D::m_Separation, "m_Separation", kFieldPrivate),
        DescribeField(&ContactPoint2D::m_NormalImpulse, "m_NormalImpulse", kFieldPrivate),
        DescribeField(&ContactPoint2D::m_TangentImpulse, "m_TangentImpulse", kFieldPrivate),
        DescribeField(&ContactPoint2D::m_Collider, "m_Collider", kFieldPrivate),
        DescribeField(&ContactPoint2D::m_OtherCollider, "m_OtherCollider", kFieldPrivate),
        DescribeField(&ContactPoint2D::m_Rigidbody, "m_Rigidbody", kFieldPrivate),
        DescribeField(&ContactPoint2D::m_OtherRigidbody, "m_OtherRigidbody", kFieldPrivate),
        DescribeField(&ContactPoint2D::m_Enabled, "m_Enabled", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<ContactPoint2D>("VeltaEngine", "ContactPoint2D", fields);
    return info;
}

const Quenix::ClassInfo& Collision2D::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Collision2D::m_Collider, "m_Collider", kFieldPrivate),
        DescribeField(&Collision2D::m_OtherCollider, "m_OtherCollider", kFieldPrivate),
        DescribeField(&Collision2D::m_Rigidbody, "m_Rigidbody", kFieldPrivate),
        DescribeField(&Collision2D::m_OtherRigidbody, "m_OtherRigidbody", kFieldPrivate),
        DescribeField(&Collision2D::m_Contacts, "m_Contacts", kFieldPrivate),
        DescribeField(&Collision2D::m_RelativeVelocity, "m_RelativeVelocity", kFieldPrivate),
        DescribeField(&Collision2D::m_Enabled, "m_Enabled", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<Collision2D>("VeltaEngine", "Collision2D", fields);
    return info;
}
} // namespace VeltaEngine
