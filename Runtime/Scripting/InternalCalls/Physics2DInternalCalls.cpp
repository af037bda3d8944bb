#include "Runtime/Scripting/InternalCalls/Physics2DInternalCalls.h"

#include "Platform/Quenix/Object.h"

#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/ContactFilter2D.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/Physics2DScriptingClasses.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <vector>

static_assert(sizeof(ScriptRaycastHit2D) == 40);

namespace
{
template <class T>
T& UnwrapSelf(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->IsDerivedFrom(T::s_TypeRecord))
        ThrowNullReferenceException();
    return static_cast<T&>(*native);
}

void FillScriptHit(const RaycastHit2D& hit, ScriptRaycastHit2D& out)
{
    out.centroid = hit.hitCentroid;
    out.point = hit.hitPoint;
    out.normal = hit.hitNormal;
    out.distance = hit.hitDistance;
    out.fraction = hit.hitFraction;
    out.collider = GetOrCreateManagedWrapper(hit.m_Collider);
}

ScriptingObjectPtr ColliderArray(const std::vector<Collider2D*>& colliders)
{
    const auto count = static_cast<std::int32_t>(colliders.size());
    ScriptingObjectPtr array = ScriptingArrayNew(GetPhysics2DScriptingClasses().collider2D, count);
    for (std::int32_t i = 0; array && i < count; ++i)
    {
        ScriptingObjectPtr wrapper = GetOrCreateManagedWrapper(colliders[static_cast<std::size_t>(i)]);
        ScriptingArraySetReference(array.Get(), i, wrapper.Get());
    }
    return array;
}
} // namespace

bool Physics2D_get_queriesHitTriggers()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return !settings || settings->GetQueriesHitTriggers();
}

void Physics2D_INTERNAL_CALL_Internal_Raycast(const Vector2f* origin, const Vector2f* direction,
                                              float distance, const ContactFilter2D* filter,
                                              ScriptRaycastHit2D* hit)
{
    RaycastHit2D found;
    if (Physics2DQueries::Raycast(*origin, *direction, distance, *filter, nullptr, false, &found,
                                  1) == 1)
        FillScriptHit(found, *hit);
}

std::int32_t Physics2D_INTERNAL_CALL_Internal_RaycastNonAlloc(const Vector2f* origin,
                                                              const Vector2f* direction,
                                                              float distance,
                                                              const ContactFilter2D* filter,
                                                              ScriptingObject* results)
{
    const std::int32_t capacity = results ? ScriptingArrayLength(results) : 0;
    if (capacity <= 0)
        return 0;
    std::vector<RaycastHit2D> hits;
    Physics2DQueries::Raycast(*origin, *direction, distance, *filter, nullptr, false, hits);
    const auto count = std::min(capacity, static_cast<std::int32_t>(hits.size()));
    for (std::int32_t i = 0; i < count; ++i)
        FillScriptHit(hits[static_cast<std::size_t>(i)],
                      *static_cast<ScriptRaycastHit2D*>(ScriptingArrayElementAddress(results, i)));
    return count;
}

ScriptingObjectPtr Physics2D_INTERNAL_CALL_GetRayIntersectionAll(const Ray* ray, float distance,
                                                                 std::int32_t layerMask)
{
    std::vector<RaycastHit2D> hits;
    Physics2DQueries::GetRayIntersection(*ray, static_cast<std::uint32_t>(layerMask), hits,
                                         distance);
    const auto count = static_cast<std::int32_t>(hits.size());
    ScriptingObjectPtr array =
        ScriptingArrayNew(GetPhysics2DScriptingClasses().raycastHit2D, count);
    for (std::int32_t i = 0; array && i < count; ++i)
        FillScriptHit(hits[static_cast<std::size_t>(i)],
                      *static_cast<ScriptRaycastHit2D*>(ScriptingArrayElementAddress(array.Get(), i)));
    return array;
}

ScriptingObjectPtr Physics2D_INTERNAL_CALL_Internal_OverlapPoint(const Vector2f* point,
                                                                 const ContactFilter2D* filter)
{
    return GetOrCreateManagedWrapper(Physics2DQueries::OverlapPoint(*point, *filter, nullptr));
}

ScriptingObjectPtr Physics2D_INTERNAL_CALL_Internal_OverlapPointAll(const Vector2f* point,
                                                                    const ContactFilter2D* filter)
{
    std::vector<Collider2D*> colliders;
    Physics2DQueries::OverlapPointAll(*point, *filter, nullptr, colliders);
    return ColliderArray(colliders);
}

ScriptingObjectPtr Physics2D_GetRigidbodyFromInstanceID(std::int32_t instanceId)
{
    return GetOrCreateManagedWrapper(instanceId == 0 ? nullptr : InstanceIdToObject(instanceId));
}

ScriptingObjectPtr Physics2D_GetColliderFromInstanceID(std::int32_t instanceId)
{
    return GetOrCreateManagedWrapper(instanceId == 0 ? nullptr : InstanceIdToObject(instanceId));
}

void Rigidbody2D_set_bodyType(ScriptingObject* self, std::int32_t type)
{
    UnwrapSelf<Rigidbody2D>(self).SetBodyType(type, false);
}

void Collider2D_set_isTrigger(ScriptingObject* self, std::uint8_t value)
{
    UnwrapSelf<Collider2D>(self).SetIsTrigger(value != 0);
}

void Collider2D_INTERNAL_set_offset(ScriptingObject* self, const Vector2f* value)
{
    UnwrapSelf<Collider2D>(self).SetOffset(*value);
}

void BoxCollider2D_INTERNAL_set_size(ScriptingObject* self, const Vector2f* value)
{
    UnwrapSelf<BoxCollider2D>(self).SetSize(*value);
}

namespace
{
const InternalCallEntry kPhysics2DInternalCalls[] = {
    VELTA_INTERNAL_CALL("Physics2D", "get_queriesHitTriggers", Physics2D_get_queriesHitTriggers),
    VELTA_INTERNAL_CALL("Physics2D", "INTERNAL_CALL_Internal_Raycast",
                        Physics2D_INTERNAL_CALL_Internal_Raycast),
    VELTA_INTERNAL_CALL("Physics2D", "INTERNAL_CALL_Internal_RaycastNonAlloc",
                        Physics2D_INTERNAL_CALL_Internal_RaycastNonAlloc),
    VELTA_INTERNAL_CALL("Physics2D", "INTERNAL_CALL_GetRayIntersectionAll",
                        Physics2D_INTERNAL_CALL_GetRayIntersectionAll),
    VELTA_INTERNAL_CALL("Physics2D", "INTERNAL_CALL_Internal_OverlapPoint",
                        Physics2D_INTERNAL_CALL_Internal_OverlapPoint),
    VELTA_INTERNAL_CALL("Physics2D", "INTERNAL_CALL_Internal_OverlapPointAll",
                        Physics2D_INTERNAL_CALL_Internal_OverlapPointAll),
    VELTA_INTERNAL_CALL("Physics2D", "GetRigidbodyFromInstanceID",
                        Physics2D_GetRigidbodyFromInstanceID),
    VELTA_INTERNAL_CALL("Physics2D", "GetColliderFromInstanceID",
                        Physics2D_GetColliderFromInstanceID),
    VELTA_INTERNAL_CALL("Rigidbody2D", "set_bodyType", Rigidbody2D_set_bodyType),
    VELTA_INTERNAL_CALL("Collider2D", "set_isTrigger", Collider2D_set_isTrigger),
    VELTA_INTERNAL_CALL("Collider2D", "INTERNAL_set_offset", Collider2D_INTERNAL_set_offset),
    VELTA_INTERNAL_CALL("BoxCollider2D", "INTERNAL_set_size", BoxCollider2D_INTERNAL_set_size),
};
} // namespace

void RegisterPhysics2DInternalCalls()
{
    ScriptingAddInternalCalls(kPhysics2DInternalCalls);
}
