#include "ScriptApi/VeltaEngine/Physics.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
bool Physics::RaycastTest(Vector3 origin, Vector3 direction, float maxDistance, std::int32_t layerMask,
                          QueryTriggerInteraction triggers)
{
    return InternalCall<"VeltaEngine.Physics::INTERNAL_CALL_Internal_RaycastTest(VeltaEngine.Vector3&,"
                        "VeltaEngine.Vector3&,System.Single,System.Int32,VeltaEngine.QueryTriggerInteraction)",
                        bool(Vector3*, Vector3*, float, std::int32_t, QueryTriggerInteraction)>::
        Invoke(&origin, &direction, maxDistance, layerMask, triggers);
}

bool Physics::RaycastTest(const Ray& ray, float maxDistance, std::int32_t layerMask, QueryTriggerInteraction triggers)
{
    return RaycastTest(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance,
                      std::int32_t layerMask, QueryTriggerInteraction triggers)
{
    return InternalCall<"VeltaEngine.Physics::INTERNAL_CALL_Internal_Raycast(VeltaEngine.Vector3&,"
                        "VeltaEngine.Vector3&,VeltaEngine.RaycastHit&,System.Single,System.Int32,"
                        "VeltaEngine.QueryTriggerInteraction)",
                        bool(Vector3*, Vector3*, RaycastHit*, float, std::int32_t, QueryTriggerInteraction)>::
        Invoke(&origin, &direction, &hitInfo, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance, std::int32_t layerMask,
                      QueryTriggerInteraction triggers)
{
    return Raycast(ray.m_Origin, ray.m_Direction, hitInfo, maxDistance, layerMask, triggers);
}

Quenix::Array<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                              std::int32_t layerMask, QueryTriggerInteraction triggers)
{
    Quenix::Ref<Quenix::Object> hits =
        InternalCall<"VeltaEngine.Physics::INTERNAL_CALL_RaycastAll(VeltaEngine.Vector3&,VeltaEngine.Vector3&,"
                     "System.Single,System.Int32,VeltaEngine.QueryTriggerInteraction)",
                     Quenix::Ref<Quenix::Object>(Vector3*, Vector3*, float, std::int32_t, QueryTriggerInteraction)>::
            Invoke(&origin, &direction, maxDistance, layerMask, triggers);
    return Quenix::Array<RaycastHit>(
        Quenix::Ref<Quenix::ArrayObject>(static_cast<Quenix::ArrayObject*>(hits.Get())));
}

Quenix::Array<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, std::int32_t layerMask,
                                              QueryTriggerInteraction triggers)
{
    return RaycastAll(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hitInfo, float maxDistance,
                         std::int32_t layerMask, QueryTriggerInteraction triggers)
{
    return Internal_CapsuleCast(origin, origin, radius, direction, hitInfo, maxDistance, layerMask, triggers);
}

bool Physics::Internal_CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                   RaycastHit& hitInfo, float maxDistance, std::int32_t layerMask,
                                   QueryTriggerInteraction triggers)
{
    return InternalCall<"VeltaEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast(VeltaEngine.Vector3&,"
                        "VeltaEngine.Vector3&,System.Single,VeltaEngine.Vector3&,VeltaEngine.RaycastHit&,"
                        "System.Single,System.Int32,VeltaEngine.QueryTriggerInteraction)",
                        bool(Vector3*, Vector3*, float, Vector3*, RaycastHit*, float, std::int32_t,
                             QueryTriggerInteraction)>::Invoke(&point1, &point2, radius, &direction, &hitInfo,
                                                               maxDistance, layerMask, triggers);
}

const Quenix::ClassInfo& Physics::DescribeQuenixClass()
{
    using namespace Quenix;
    // The engine finds these two by name.
    static const MethodInfo methods[] = {
        DescribeMethod<static_cast<bool (*)(const Ray&, RaycastHit&, float, std::int32_t, QueryTriggerInteraction)>(
            &Physics::Raycast)>("Raycast"),
        DescribeMethod<static_cast<Quenix::Array<RaycastHit> (*)(const Ray&, float, std::int32_t,
                                                                 QueryTriggerInteraction)>(&Physics::RaycastAll)>(
            "RaycastAll"),
    };
    static const ClassInfo info = DescribeClass<Physics>("VeltaEngine", "Physics", methods);
    return info;
}
} // namespace VeltaEngine
