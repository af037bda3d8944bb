#include "ScriptApi/VeltaEngine/Collision.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/Rigidbody.h"
#include "ScriptApi/VeltaEngine/Transform.h"

using namespace Quenix::Literals;

namespace VeltaEngine
{
Quenix::Ref<Component> Collision::get_other() const
{
    if (VeltaEngine::Object::IsAlive(m_Rigidbody.Get()))
        return m_Rigidbody;
    return m_Collider;
}

Quenix::Ref<Transform> Collision::get_transform() const
{
    return get_other()->get_transform();
}

Quenix::Ref<GameObject> Collision::get_gameObject() const
{
    return get_other()->get_gameObject();
}

void Collision::MarshalToNative()
{
    Quenix::Throw<System::MarshalDirectiveException>(
        "Cannot marshal field 'm_Rigidbody' of type 'Collision': Reference type field marshaling is not supported."_qs);
}

void Collision::MarshalFromNative()
{
    MarshalToNative();
}

const Quenix::ClassInfo& ContactPoint::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&ContactPoint::m_Point, "m_Point", kFieldPrivate),
        DescribeField(&ContactPoint::m_Normal, "m_Normal", kFieldPrivate),
        DescribeField(&ContactPoint::m_ThisColliderInstanceID, "m_ThisColliderInstanceID", kFieldPrivate),
        DescribeField(&ContactPoint::m_OtherColliderInstanceID, "m_OtherColliderInstanceID", kFieldPrivate),
        DescribeField(&ContactPoint::m_Separation, "m_Separation", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<ContactPoint>("VeltaEngine", "ContactPoint", fields);
    return info;
}

const Quenix::ClassInfo& Collision::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Collision::m_Impulse, "m_Impulse", kFieldPrivate),
        DescribeField(&Collision::m_RelativeVelocity, "m_RelativeVelocity", kFieldPrivate),
        DescribeField(&Collision::m_Rigidbody, "m_Rigidbody", kFieldPrivate),
        DescribeField(&Collision::m_Collider, "m_Collider", kFieldPrivate),
        DescribeField(&Collision::m_Contacts, "m_Contacts", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<Collision>("VeltaEngine", "Collision", fields);
    return info;
}
} // namespace VeltaEngine
