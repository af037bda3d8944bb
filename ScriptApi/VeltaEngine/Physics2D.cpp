#include "ScriptApi/VeltaEngine/Physics2D.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
namespace
{
template <class T>
Quenix::Array<T> ArrayResult(const Quenix::Ref<Quenix::Object>& array)
{
    return Quenix::Array<T>(Quenix::Ref<Quenix::ArrayObject>(static_cast<Quenix::ArrayObject*>(array.Get())));
}

template <class T>
Quenix::Ref<T> ObjectResult(const Quenix::Ref<Quenix::Object>& object)
{
    return Quenix::Ref<T>(static_cast<T*>(object.Get()));
}
} // namespace

ContactFilter2D ContactFilter2D::CreateLegacyFilter(std::int32_t layerMask, float minDepth, float maxDepth)
{
    ContactFilter2D filter;
    filter.useTriggers = Physics2D::get_queriesHitTriggers();
    filter.useLayerMask = true;
    filter.layerMask = layerMask;
    filter.useDepth = true;
    filter.minDepth = minDepth;
    filter.maxDepth = maxDepth;
    return filter;
}

bool Physics2D::get_queriesHitTriggers()
{
    return InternalCall<"VeltaEngine.Physics2D::get_queriesHitTriggers()", bool()>::Invoke();
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, std::int32_t layerMask,
                                float minDepth, float maxDepth)
{
    ContactFilter2D filter = ContactFilter2D::CreateLegacyFilter(layerMask, minDepth, maxDepth);
    RaycastHit2D hit;
    InternalCall<"VeltaEngine.Physics2D::INTERNAL_CALL_Internal_Raycast(VeltaEngine.Vector2&,VeltaEngine.Vector2&,"
                 "System.Single,VeltaEngine.ContactFilter2D&,VeltaEngine.RaycastHit2D&)",
                 void(Vector2*, Vector2*, float, ContactFilter2D*, RaycastHit2D*)>::Invoke(&origin, &direction,
                                                                                       distance, &filter, &hit);
    return hit;
}

std::int32_t Physics2D::RaycastNonAlloc(Vector2 origin, Vector2 direction, ContactFilter2D filter,
                                        const Quenix::Array<RaycastHit2D>& results, float distance)
{
    return InternalCall<"VeltaEngine.Physics2D::INTERNAL_CALL_Internal_RaycastNonAlloc(VeltaEngine.Vector2&,"
                        "VeltaEngine.Vector2&,System.Single,VeltaEngine.ContactFilter2D&,VeltaEngine.RaycastHit2D[])",
                        std::int32_t(Vector2*, Vector2*, float, ContactFilter2D*, Quenix::Object*)>::
        Invoke(&origin, &direction, distance, &filter, results.Get());
}

Quenix::Array<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& ray, float distance, std::int32_t layerMask)
{
    Ray local = ray;
    return ArrayResult<RaycastHit2D>(
        InternalCall<"VeltaEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll(VeltaEngine.Ray&,System.Single,"
                     "System.Int32)",
                     Quenix::Ref<Quenix::Object>(Ray*, float, std::int32_t)>::Invoke(&local, distance, layerMask));
}

Quenix::Ref<Collider2D> Physics2D::OverlapPoint(Vector2 point, std::int32_t layerMask, float minDepth, float maxDepth)
{
    ContactFilter2D filter = ContactFilter2D::CreateLegacyFilter(layerMask, minDepth, maxDepth);
    return ObjectResult<Collider2D>(
        InternalCall<"VeltaEngine.Physics2D::INTERNAL_CALL_Internal_OverlapPoint(VeltaEngine.Vector2&,"
                     "VeltaEngine.ContactFilter2D&)",
                     Quenix::Ref<Quenix::Object>(Vector2*, ContactFilter2D*)>::Invoke(&point, &filter));
}

Quenix::Array<Quenix::Ref<Collider2D>> Physics2D::OverlapPointAll(Vector2 point, std::int32_t layerMask,
                                                                  float minDepth, float maxDepth)
{
    ContactFilter2D filter = ContactFilter2D::CreateLegacyFilter(layerMask, minDepth, maxDepth);
    return ArrayResult<Quenix::Ref<Collider2D>>(
        InternalCall<"VeltaEngine.Physics2D::INTERNAL_CALL_Internal_OverlapPointAll(VeltaEngine.Vector2&,"
                     "VeltaEngine.ContactFilter2D&)",
                     Quenix::Ref<Quenix::Object>(Vector2*, ContactFilter2D*)>::Invoke(&point, &filter));
}

Quenix::Ref<Rigidbody2D> Physics2D::GetRigidbodyFromInstanceID(std::int32_t instanceId)
{
    return ObjectResult<Rigidbody2D>(
        InternalCall<"VeltaEngine.Physics2D::GetRigidbodyFromInstanceID(System.Int32)",
                     Quenix::Ref<Quenix::Object>(std::int32_t)>::Invoke(instanceId));
}

Quenix::Ref<Collider2D> Physics2D::GetColliderFromInstanceID(std::int32_t instanceId)
{
    return ObjectResult<Collider2D>(
        InternalCall<"VeltaEngine.Physics2D::GetColliderFromInstanceID(System.Int32)",
                     Quenix::Ref<Quenix::Object>(std::int32_t)>::Invoke(instanceId));
}

const Quenix::ClassInfo& ContactFilter2D::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&ContactFilter2D::useTriggers, "useTriggers", kFieldPublic),
        DescribeField(&ContactFilter2D::useLayerMask, "useLayerMask", kFieldPublic),
        DescribeField(&ContactFilter2D::useDepth, "useDepth", kFieldPublic),
        DescribeField(&ContactFilter2D::useOutsideDepth, "useOutsideDepth", kFieldPublic),
        DescribeField(&ContactFilter2D::useNormalAngle, "useNormalAngle", kFieldPublic),
        DescribeField(&ContactFilter2D::useOutsideNormalAngle, "useOutsideNormalAngle", kFieldPublic),
        DescribeField(&ContactFilter2D::layerMask, "layerMask", kFieldPublic),
        DescribeField(&ContactFilter2D::minDepth, "minDepth", kFieldPublic),
        DescribeField(&ContactFilter2D::maxDepth, "maxDepth", kFieldPublic),
        DescribeField(&ContactFilter2D::minNormalAngle, "minNormalAngle", kFieldPublic),
        DescribeField(&ContactFilter2D::maxNormalAngle, "maxNormalAngle", kFieldPublic),
    };
    static const ClassInfo info = DescribeClass<ContactFilter2D>("VeltaEngine", "ContactFilter2D", fields);
    return info;
}

const Quenix::ClassInfo& RaycastHit2D::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&RaycastHit2D::m_Centroid, "m_Centroid", kFieldPrivate),
        DescribeField(&RaycastHit2D::m_Point, "m_Point", kFieldPrivate),
        DescribeField(&RaycastHit2D::m_Normal, "m_Normal", kFieldPrivate),
        DescribeField(&RaycastHit2D::m_Distance, "m_Distance", kFieldPrivate),
        DescribeField(&RaycastHit2D::m_Fraction, "m_Fraction", kFieldPrivate),
        DescribeField(&RaycastHit2D::m_Collider, "m_Collider", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<RaycastHit2D>("VeltaEngine", "RaycastHit2D", fields);
    return info;
}

const Quenix::ClassInfo& Physics2D::DescribeQuenixClass()
{
    using namespace Quenix;
    // The engine finds these two by name.
    static const MethodInfo methods[] = {
        DescribeMethod<static_cast<RaycastHit2D (*)(Vector2, Vector2, float, std::int32_t, float, float)>(
            &Physics2D::Raycast)>("Raycast"),
        DescribeMethod<static_cast<Quenix::Array<RaycastHit2D> (*)(const Ray&, float, std::int32_t)>(
            &Physics2D::GetRayIntersectionAll)>("GetRayIntersectionAll"),
    };
    static const ClassInfo info = DescribeClass<Physics2D>("VeltaEngine", "Physics2D", methods);
    return info;
}
} // namespace VeltaEngine
