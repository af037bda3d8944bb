#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

// The native side of the 3D physics script classes: VeltaEngine.Physics's queries and the
// Rigidbody, Collider and BoxCollider members. Directions are normalised first; one that cannot
// be (length not above 1e-5) answers no hit without querying. A null or destroyed self raises
// NullReferenceException. Main thread only.

// The script value type VeltaEngine.RaycastHit, 48 bytes; its last field is "m_Collider".
struct ScriptRaycastHit
{
    Vector3f point;
    Vector3f normal;
    std::uint32_t faceID;
    float distance;
    Vector2f uv;
    ScriptingObjectPtr collider;
};

bool Physics_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction,
                                            ScriptRaycastHit* hit, float maximumDistance,
                                            std::int32_t layerMask, std::int32_t triggers);
bool Physics_INTERNAL_CALL_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction,
                                                float maximumDistance, std::int32_t layerMask,
                                                std::int32_t triggers);
ScriptingObjectPtr Physics_INTERNAL_CALL_RaycastAll(const Vector3f* origin,
                                                    const Vector3f* direction,
                                                    float maximumDistance,
                                                    std::int32_t layerMask, std::int32_t triggers);
bool Physics_INTERNAL_CALL_Internal_CapsuleCast(const Vector3f* point1, const Vector3f* point2,
                                                float radius, const Vector3f* direction,
                                                ScriptRaycastHit* hit, float maximumDistance,
                                                std::int32_t layerMask, std::int32_t triggers);

void Rigidbody_set_useGravity(ScriptingObject* self, std::uint8_t value);
void Rigidbody_set_isKinematic(ScriptingObject* self, std::uint8_t value);
bool Collider_get_enabled(ScriptingObject* self);
void Collider_set_enabled(ScriptingObject* self, std::uint8_t value);
ScriptingObjectPtr Collider_get_attachedRigidbody(ScriptingObject* self);
void Collider_set_isTrigger(ScriptingObject* self, std::uint8_t value);
void BoxCollider_INTERNAL_get_center(ScriptingObject* self, Vector3f* value);
void BoxCollider_INTERNAL_set_center(ScriptingObject* self, const Vector3f* value);
void BoxCollider_INTERNAL_set_size(ScriptingObject* self, const Vector3f* value);
