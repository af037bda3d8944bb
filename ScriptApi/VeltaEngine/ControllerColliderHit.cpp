#include "ScriptApi/VeltaEngine/ControllerColliderHit.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/Rigidbody.h"
#include "ScriptApi/VeltaEngine/Transform.h"

using namespace Quenix::Literals;

namespace VeltaEngine
{
Quenix::Ref<Rigidbody> ControllerColliderHit::get_rigidbody() const
{
    return m_Collider->get_attachedRigidbody();
}

Quenix::Ref<GameObject> ControllerColliderHit::get_gameObject() const
{
    return m_Collider->get_gameObject();
}

Quenix::Ref<Transform> ControllerColliderHit::get_transform() const
{
    return m_Collider->get_transform();
}

void ControllerColliderHit::MarshalToNative()
{
    Quenix::Throw<System::MarshalDirectiveException>(
        "Cannot marshal field 'm_Controller' of type 'ControllerColliderHit': Reference type field marshaling is "
        "not supported."_qs);
}

void ControllerColliderHit::MarshalFromNative()
{
    MarshalToNative();
}

const Quenix::ClassInfo& ControllerColliderHit::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&ControllerColliderHit::m_Controller, "m_Controller", kFieldPrivate),
        DescribeField(&ControllerColliderHit::m_Collider, "m_Collider", kFieldPrivate),
        DescribeField(&ControllerColliderHit::m_Point, "m_Point", kFieldPrivate),
        DescribeField(&ControllerColliderHit::m_Normal, "m_Normal", kFieldPrivate),
        DescribeField(&ControllerColliderHit::m_MoveDirection, "m_MoveDirection", kFieldPrivate),
        DescribeField(&ControllerColliderHit::m_MoveLength, "m_MoveLength", kFieldPrivate),
        DescribeField(&ControllerColliderHit::m_Push, "m_Push", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<ControllerColliderHit>("VeltaEngine", "ControllerColliderHit", fields);
    return info;
}
} // namespace VeltaEngine
