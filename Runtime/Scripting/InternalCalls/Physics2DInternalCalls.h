#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

class Ray;
struct ContactFilter2D;

// The native side of the 2D physics script classes: VeltaEngine.Physics2D's queries and the
// Rigidbody2D, Collider2D and BoxCollider2D setters. A null or destroyed self raises
// NullReferenceException. Main thread only.

// The script value type VeltaEngine.RaycastHit2D, 40 bytes; its last field is "m_Collider".
struct ScriptRaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    ScriptingObjectPtr collider;
};

bool Physics2D_get_queriesHitTriggers();
void Physics2D_INTERNAL_CALL_Internal_Raycast(const Vector2f* origin, const Vector2f* direction,
                                              float distance, const ContactFilter2D* filter,
                                              ScriptRaycastHit2D* hit);
std::int32_t Physics2D_INTERNAL_CALL_Internal_RaycastNonAlloc(const Vector2f* origin,
                                                              const Vector2f* direction,
                                                              float distance,
                                                              const ContactFilter2D* filter,
                                                              ScriptingObject* results);
ScriptingObjectPtr Physics2D_INTERNAL_CALL_GetRayIntersectionAll(const Ray* ray, float distance,
                                                                 std::int32_t layerMask);
ScriptingObjectPtr Physics2D_INTERNAL_CALL_Internal_OverlapPoint(const Vector2f* point,
                                                                 const ContactFilter2D* filter);
ScriptingObjectPtr Physics2D_INTERNAL_CALL_Internal_OverlapPointAll(const Vector2f* point,
                                                                    const ContactFilter2D* filter);
ScriptingObjectPtr Physics2D_GetRigidbodyFromInstanceID(std::int32_t instanceId);
ScriptingObjectPtr Physics2D_GetColliderFromInstanceID(std::int32_t instanceId);
void Rigidbody2D_set_bodyType(ScriptingObject* self, std::int32_t type);
void Collider2D_set_isTrigger(ScriptingObject* self, std::uint8_t value);
void Collider2D_INTERNAL_set_offset(ScriptingObject* self, const Vector2f* value);
void BoxCollider2D_INTERNAL_set_size(ScriptingObject* self, const Vector2f* value);

// Called by the physics family's registration: the 2D members share its family.
void RegisterPhysics2DInternalCalls();
