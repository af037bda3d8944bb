#include "Runtime/Scripting/InternalCalls/PhysicsInternalCalls.h"

#include "Platform/Quenix/Object.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Physics3D/Collider.h"
#include "Runtime/Physics3D/IRaycast.h"
#include "Runtime/Physics3D/PhysicsQueries.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "Runtime/Scripting/CollisionScriptObjects.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/Physics2DInternalCalls.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/PhysicsScriptingClasses.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

static_assert(sizeof(ScriptRaycastHit) == 48);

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

QueryTriggerInteraction TriggerChoice(std::int32_t value)
{
    return static_cast<QueryTriggerInteraction>(value);
}

void FillScriptHit(const RaycastHit& hit, ScriptRaycastHit& out)
{
    out.point = hit.point;
    out.normal = hit.normal;
    out.faceID = hit.faceIndex;
    out.distance = hit.distance;
    out.uv = Vector2f(hit.barycentricU, hit.barycentricV);
    out.collider = GetOrCreateManagedWrapper(hit.collider);
}
} // namespace

bool Physics_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction,
                                            ScriptRaycastHit* hit, float maximumDistance,
                                            std::int32_t layerMask, std::int32_t triggers)
{
    hit->collider = nullptr;
    IRaycast* raycast = GetIRaycastInterface();
    RaycastHit found;
    if (raycast == nullptr ||
        !raycast->RaycastClosest(*origin, *direction, maximumDistance,
                                 static_cast<std::uint32_t>(layerMask), TriggerChoice(triggers),
                                 found))
        return false;
    FillScriptHit(found, *hit);
    return true;
}

bool Physics_INTERNAL_CALL_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction,
                                                float maximumDistance, std::int32_t layerMask,
                                                std::int32_t triggers)
{
    return RaycastTest(*origin, *direction, maximumDistance, static_cast<std::uint32_t>(layerMask),
                       TriggerChoice(triggers));
}

ScriptingObjectPtr Physics_INTERNAL_CALL_RaycastAll(const Vector3f* origin,
                                                    const Vector3f* direction,
                                                    float maximumDistance,
                                                    std::int32_t layerMask, std::int32_t triggers)
{
    const dynamic_array<RaycastHit>& hits =
        CollectAllRayHits(*origin, *direction, maximumDistance,
                          static_cast<std::uint32_t>(layerMask), TriggerChoice(triggers));
    const auto count = static_cast<std::int32_t>(hits.size());
    ScriptingObjectPtr array = ScriptingArrayNew(GetPhysicsScriptingClasses().raycastHit, count);
    for (std::int32_t i = 0; array && i < count; ++i)
        FillScriptHit(hits[i],
                      *static_cast<ScriptRaycastHit*>(ScriptingArrayElementAddress(array.Get(), i)));
    return array;
}

bool Physics_INTERNAL_CALL_Internal_CapsuleCast(const Vector3f* point1, const Vector3f* point2,
                                                float radius, const Vector3f* direction,
                                                ScriptRaycastHit* hit, float maximumDistance,
                                                std::int32_t layerMask, std::int32_t triggers)
{
    hit->collider = nullptr;
    RaycastHit found;
    if (!CapsuleCast(*point1, *point2, radius, *direction, maximumDistance,
                     static_cast<std::uint32_t>(layerMask), TriggerChoice(triggers), found))
        return false;
    FillScriptHit(found, *hit);
    return true;
}

void Rigidbody_set_useGravity(ScriptingObject* self, std::uint8_t value)
{
    UnwrapSelf<Rigidbody>(self).SetUseGravity(value != 0);
}

void Rigidbody_set_isKinematic(ScriptingObject* self, std::uint8_t value)
{
    UnwrapSelf<Rigidbody>(self).SetIsKinematic(value != 0);
}

void Rigidbody_INTERNAL_set_position(ScriptingObject* self, const Vector3f* position)
{
    UnwrapSelf<Rigidbody>(self).SetPosition(*position);
}

bool Collider_get_enabled(ScriptingObject* self)
{
    return UnwrapSelf<Collider>(self).GetEnabled();
}

void Collider_set_enabled(ScriptingObject* self, std::uint8_t value)
{
    UnwrapSelf<Collider>(self).SetEnabled(value != 0);
}

ScriptingObjectPtr Collider_get_attachedRigidbody(ScriptingObject* self)
{
    return GetOrCreateManagedWrapper(UnwrapSelf<Collider>(self).GetAttachedRigidbody());
}

void Collider_set_isTrigger(ScriptingObject* self, std::uint8_t value)
{
    UnwrapSelf<Collider>(self).SetIsTrigger(value != 0);
}

void BoxCollider_INTERNAL_get_center(ScriptingObject* self, Vector3f* value)
{
    *value = UnwrapSelf<BoxCollider>(self).GetCenter();
}

void BoxCollider_INTERNAL_set_center(ScriptingObject* self, const Vector3f* value)
{
    UnwrapSelf<BoxCollider>(self).SetCenter(*value);
}

void BoxCollider_INTERNAL_set_size(ScriptingObject* self, const Vector3f* value)
{
    UnwrapSelf<BoxCollider>(self).SetSize(*value);
}

namespace
{
const InternalCallEntry kPhysicsInternalCalls[] = {
    VELTA_INTERNAL_CALL("Physics", "INTERNAL_CALL_RaycastAll", Physics_INTERNAL_CALL_RaycastAll),
    VELTA_INTERNAL_CALL("Physics", "INTERNAL_CALL_Internal_Raycast",
                Physics_INTERNAL_CALL_Internal_Raycast),
    VELTA_INTERNAL_CALL("Physics", "INTERNAL_CALL_Internal_CapsuleCast",
                Physics_INTERNAL_CALL_Internal_CapsuleCast),
    VELTA_INTERNAL_CALL("Physics", "INTERNAL_CALL_Internal_RaycastTest",
                Physics_INTERNAL_CALL_Internal_RaycastTest),
    VELTA_INTERNAL_CALL("Rigidbody", "set_useGravity", Rigidbody_set_useGravity),
    VELTA_INTERNAL_CALL("Rigidbody", "set_isKinematic", Rigidbody_set_isKinematic),
    VELTA_INTERNAL_CALL("Rigidbody", "INTERNAL_set_position", Rigidbody_INTERNAL_set_position),
    VELTA_INTERNAL_CALL("Collider", "get_enabled", Collider_get_enabled),
    VELTA_INTERNAL_CALL("Collider", "set_enabled", Collider_set_enabled),
    VELTA_INTERNAL_CALL("Collider", "get_attachedRigidbody", Collider_get_attachedRigidbody),
    VELTA_INTERNAL_CALL("Collider", "set_isTrigger", Collider_set_isTrigger),
    VELTA_INTERNAL_CALL("BoxCollider", "INTERNAL_get_center", BoxCollider_INTERNAL_get_center),
    VELTA_INTERNAL_CALL("BoxCollider", "INTERNAL_set_center", BoxCollider_INTERNAL_set_center),
    VELTA_INTERNAL_CALL("BoxCollider", "INTERNAL_set_size", BoxCollider_INTERNAL_set_size),
};
} // namespace

void RegisterPhysicsInternalCalls()
{
    ScriptingAddInternalCalls(kPhysicsInternalCalls);
    RegisterPhysics2DInternalCalls();
    InstallCollisionScriptConverters();
}
