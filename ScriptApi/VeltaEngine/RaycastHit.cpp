#include "ScriptApi/VeltaEngine/RaycastHit.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/Rigidbody.h"
#include "ScriptApi/VeltaEngine/Transform.h"

namespace VeltaEngine
{
Quenix::Ref<Rigidbody> RaycastHit::get_attachedBody() const
{
    return m_Collider != nullptr ? m_Collider->get_attachedRigidbody() : nullptr;
}

Quenix::Ref<Transform> RaycastHit::get_hitTransform() const
{
    if (Quenix::Ref<Rigidbody> body = get_attachedBody(); body != nullptr)
        return body->get_transform();
    if (m_Collider != nullptr)
        return m_Collider->get_transform();
    return nullptr;
}

const Quenix::ClassInfo& QuenixDescribeEnum(QueryTriggerInteraction)
{
    static const Quenix::EnumValueInfo values[] = {{"UseGlobal", 0}, {"Ignore", 1}, {"Collide", 2}};
    static const Quenix::ClassInfo info =
        Quenix::DescribeEnum<QueryTriggerInteraction>("VeltaEngine", "QueryTriggerInteraction", values);
    return info;
}

const Quenix::ClassInfo& RaycastHit::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&RaycastHit::m_Point, "m_Point", kFieldPrivate),
        DescribeField(&RaycastHit::m_Normal, "m_Normal", kFieldPrivate),
        DescribeField(&RaycastHit::m_FaceID, "m_FaceID", kFieldPrivate),
        DescribeField(&RaycastHit::m_Distance, "m_Distance", kFieldPrivate),
        DescribeField(&RaycastHit::m_UV, "m_UV", kFieldPrivate),
        DescribeField(&RaycastHit::m_Collider, "m_Collider", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<RaycastHit>("VeltaEngine", "RaycastHit", fields);
    return info;
}
} // namespace VeltaEngine
