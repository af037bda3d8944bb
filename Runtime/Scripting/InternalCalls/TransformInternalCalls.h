#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

namespace UI
{
class RectTransform;
}
class Transform;
struct Quaternionf;
struct Rectf;
struct Vector2f;
struct Vector3f;

// The native side of the script classes VeltaEngine.Transform and VeltaEngine.RectTransform.
// Values cross by address: "get" calls write the out record, "set" calls read the in record;
// matrices are 16 floats column by column at any float alignment. A null or destroyed self
// raises NullReferenceException with an empty message. Main thread only.

Transform& UnwrapTransformSelf(ScriptingObject* self);
UI::RectTransform& UnwrapRectTransformSelf(ScriptingObject* self);

void Transform_INTERNAL_get_position(ScriptingObject* self, Vector3f* value);
void Transform_INTERNAL_set_position(ScriptingObject* self, const Vector3f* value);
void Transform_INTERNAL_get_localPosition(ScriptingObject* self, Vector3f* value);
void Transform_INTERNAL_set_localPosition(ScriptingObject* self, const Vector3f* value);
void Transform_INTERNAL_get_rotation(ScriptingObject* self, Quaternionf* value);
void Transform_INTERNAL_set_rotation(ScriptingObject* self, const Quaternionf* value);
void Transform_INTERNAL_get_localRotation(ScriptingObject* self, Quaternionf* value);
void Transform_INTERNAL_set_localRotation(ScriptingObject* self, const Quaternionf* value);
void Transform_INTERNAL_get_localScale(ScriptingObject* self, Vector3f* value);
void Transform_INTERNAL_set_localScale(ScriptingObject* self, const Vector3f* value);
ScriptingObjectPtr Transform_get_parentInternal(ScriptingObject* self);
void Transform_set_parentInternal(ScriptingObject* self, ScriptingObject* parent);
void Transform_SetParent(ScriptingObject* self, ScriptingObject* parent, bool worldPositionStays);
void Transform_INTERNAL_get_worldToLocalMatrix(ScriptingObject* self, float* value);
void Transform_INTERNAL_get_localToWorldMatrix(ScriptingObject* self, float* value);
void Transform_INTERNAL_CALL_LookAt(ScriptingObject* self, const Vector3f* worldPosition,
                                    const Vector3f* worldUp);
void Transform_INTERNAL_CALL_TransformDirection(ScriptingObject* self, const Vector3f* direction,
                                                Vector3f* value);
void Transform_INTERNAL_CALL_InverseTransformDirection(ScriptingObject* self,
                                                       const Vector3f* direction, Vector3f* value);
void Transform_INTERNAL_CALL_TransformPoint(ScriptingObject* self, const Vector3f* point,
                                            Vector3f* value);
void Transform_INTERNAL_CALL_InverseTransformPoint(ScriptingObject* self, const Vector3f* point,
                                                   Vector3f* value);
std::int32_t Transform_get_childCount(ScriptingObject* self);
void Transform_DetachChildren(ScriptingObject* self);
void Transform_SetAsFirstSibling(ScriptingObject* self);
ScriptingObjectPtr Transform_Find(ScriptingObject* self, ScriptingObject* path);
void Transform_INTERNAL_get_lossyScale(ScriptingObject* self, Vector3f* value);
bool Transform_IsChildOf(ScriptingObject* self, ScriptingObject* parent);
bool Transform_get_hasChanged(ScriptingObject* self);
void Transform_set_hasChanged(ScriptingObject* self, bool value);
ScriptingObjectPtr Transform_GetChild(ScriptingObject* self, std::int32_t index);

void RectTransform_INTERNAL_get_rect(ScriptingObject* self, Rectf* value);
void RectTransform_INTERNAL_get_anchorMin(ScriptingObject* self, Vector2f* value);
void RectTransform_INTERNAL_set_anchorMin(ScriptingObject* self, const Vector2f* value);
void RectTransform_INTERNAL_get_anchorMax(ScriptingObject* self, Vector2f* value);
void RectTransform_INTERNAL_set_anchorMax(ScriptingObject* self, const Vector2f* value);
void RectTransform_INTERNAL_get_anchoredPosition(ScriptingObject* self, Vector2f* value);
void RectTransform_INTERNAL_set_anchoredPosition(ScriptingObject* self, const Vector2f* value);
void RectTransform_INTERNAL_get_sizeDelta(ScriptingObject* self, Vector2f* value);
void RectTransform_INTERNAL_set_sizeDelta(ScriptingObject* self, const Vector2f* value);
void RectTransform_INTERNAL_get_pivot(ScriptingObject* self, Vector2f* value);
void RectTransform_INTERNAL_set_pivot(ScriptingObject* self, const Vector2f* value);
