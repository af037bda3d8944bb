#include "Runtime/Scripting/InternalCalls/TransformInternalCalls.h"

#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingString.h"

#include <cstring>

namespace
{
ScriptingObjectPtr WrapperOf(Object* object)
{
    return ScriptingObjectPtr(GetOrCreateManagedWrapper(object));
}

// The transform behind a parent argument; null (a root) for a null or destroyed one.
Transform* TransformArgumentOrNull(ScriptingObject* argument)
{
    Object* native = ManagedObjectNativePointer(argument);
    return native != nullptr && native->Is<Transform>() ? static_cast<Transform*>(native) : nullptr;
}

// The script side's matrices are only float-aligned, so they are copied, never aliased.
void StoreMatrix(const Matrix4x4f& m, float* elements)
{
    std::memcpy(elements, m.m_Data, sizeof(m.m_Data));
}

const InternalCallEntry kTransformInternalCalls[] = {
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_get_position", Transform_INTERNAL_get_position),
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_set_position", Transform_INTERNAL_set_position),
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_get_localPosition", Transform_INTERNAL_get_localPosition),
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_set_localPosition", Transform_INTERNAL_set_localPosition),
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_get_rotation", Transform_INTERNAL_get_rotation),
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_set_rotation", Transform_INTERNAL_set_rotation),
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_get_localRotation", Transform_INTERNAL_get_localRotation),
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_set_localRotation", Transform_INTERNAL_set_localRotation),
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_get_localScale", Transform_INTERNAL_get_localScale),
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_set_localScale", Transform_INTERNAL_set_localScale),
    VELTA_INTERNAL_CALL("Transform", "get_parentInternal", Transform_get_parentInternal),
    VELTA_INTERNAL_CALL("Transform", "set_parentInternal", Transform_set_parentInternal),
    VELTA_INTERNAL_CALL("Transform", "SetParent", Transform_SetParent),
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_get_worldToLocalMatrix",
                Transform_INTERNAL_get_worldToLocalMatrix),
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_get_localToWorldMatrix",
                Transform_INTERNAL_get_localToWorldMatrix),
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_CALL_LookAt", Transform_INTERNAL_CALL_LookAt),
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_CALL_TransformDirection",
                Transform_INTERNAL_CALL_TransformDirection),
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_CALL_InverseTransformDirection",
                Transform_INTERNAL_CALL_InverseTransformDirection),
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_CALL_TransformPoint",
                Transform_INTERNAL_CALL_TransformPoint),
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_CALL_InverseTransformPoint",
                Transform_INTERNAL_CALL_InverseTransformPoint),
    VELTA_INTERNAL_CALL("Transform", "get_childCount", Transform_get_childCount),
    VELTA_INTERNAL_CALL("Transform", "DetachChildren", Transform_DetachChildren),
    VELTA_INTERNAL_CALL("Transform", "SetAsFirstSibling", Transform_SetAsFirstSibling),
    VELTA_INTERNAL_CALL("Transform", "Find", Transform_Find),
    VELTA_INTERNAL_CALL("Transform", "INTERNAL_get_lossyScale", Transform_INTERNAL_get_lossyScale),
    VELTA_INTERNAL_CALL("Transform", "IsChildOf", Transform_IsChildOf),
    VELTA_INTERNAL_CALL("Transform", "get_hasChanged", Transform_get_hasChanged),
    VELTA_INTERNAL_CALL("Transform", "set_hasChanged", Transform_set_hasChanged),
    VELTA_INTERNAL_CALL("Transform", "GetChild", Transform_GetChild),
    VELTA_INTERNAL_CALL("RectTransform", "INTERNAL_get_rect", RectTransform_INTERNAL_get_rect),
    VELTA_INTERNAL_CALL("RectTransform", "INTERNAL_get_anchorMin", RectTransform_INTERNAL_get_anchorMin),
    VELTA_INTERNAL_CALL("RectTransform", "INTERNAL_set_anchorMin", RectTransform_INTERNAL_set_anchorMin),
    VELTA_INTERNAL_CALL("RectTransform", "INTERNAL_get_anchorMax", RectTransform_INTERNAL_get_anchorMax),
    VELTA_INTERNAL_CALL("RectTransform", "INTERNAL_set_anchorMax", RectTransform_INTERNAL_set_anchorMax),
    VELTA_INTERNAL_CALL("RectTransform", "INTERNAL_get_anchoredPosition",
                RectTransform_INTERNAL_get_anchoredPosition),
    VELTA_INTERNAL_CALL("RectTransform", "INTERNAL_set_anchoredPosition",
                RectTransform_INTERNAL_set_anchoredPosition),
    VELTA_INTERNAL_CALL("RectTransform", "INTERNAL_get_sizeDelta", RectTransform_INTERNAL_get_sizeDelta),
    VELTA_INTERNAL_CALL("RectTransform", "INTERNAL_set_sizeDelta", RectTransform_INTERNAL_set_sizeDelta),
    VELTA_INTERNAL_CALL("RectTransform", "INTERNAL_get_pivot", RectTransform_INTERNAL_get_pivot),
    VELTA_INTERNAL_CALL("RectTransform", "INTERNAL_set_pivot", RectTransform_INTERNAL_set_pivot),
};
} // namespace

Transform& UnwrapTransformSelf(ScriptingObject* self)
{
    Transform* transform = TransformArgumentOrNull(self);
    if (transform == nullptr)
        ThrowNullReferenceException();
    return *transform;
}

UI::RectTransform& UnwrapRectTransformSelf(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->Is<UI::RectTransform>())
        ThrowNullReferenceException();
    return static_cast<UI::RectTransform&>(*native);
}

void Transform_INTERNAL_get_position(ScriptingObject* self, Vector3f* value)
{
    *value = UnwrapTransformSelf(self).WorldPosition();
}

void Transform_INTERNAL_set_position(ScriptingObject* self, const Vector3f* value)
{
    UnwrapTransformSelf(self).SetWorldPosition(*value);
}

void Transform_INTERNAL_get_localPosition(ScriptingObject* self, Vector3f* value)
{
    *value = UnwrapTransformSelf(self).LocalPosition();
}

void Transform_INTERNAL_set_localPosition(ScriptingObject* self, const Vector3f* value)
{
    UnwrapTransformSelf(self).SetLocalPosition(*value);
}

void Transform_INTERNAL_get_rotation(ScriptingObject* self, Quaternionf* value)
{
    *value = UnwrapTransformSelf(self).WorldRotation();
}

void Transform_INTERNAL_set_rotation(ScriptingObject* self, const Quaternionf* value)
{
    UnwrapTransformSelf(self).SetWorldRotation(*value);
}

void Transform_INTERNAL_get_localRotation(ScriptingObject* self, Quaternionf* value)
{
    *value = UnwrapTransformSelf(self).LocalRotation();
}

void Transform_INTERNAL_set_localRotation(ScriptingObject* self, const Quaternionf* value)
{
    UnwrapTransformSelf(self).SetLocalRotation(*value);
}

void Transform_INTERNAL_get_localScale(ScriptingObject* self, Vector3f* value)
{
    *value = UnwrapTransformSelf(self).LocalScale();
}

void Transform_INTERNAL_set_localScale(ScriptingObject* self, const Vector3f* value)
{
    UnwrapTransformSelf(self).SetLocalScale(*value);
}

ScriptingObjectPtr Transform_get_parentInternal(ScriptingObject* self)
{
    return WrapperOf(UnwrapTransformSelf(self).GetParent());
}

void Transform_set_parentInternal(ScriptingObject* self, ScriptingObject* parent)
{
    UnwrapTransformSelf(self).SetParent(TransformArgumentOrNull(parent),
                                        Transform::kWorldPositionStays);
}

void Transform_SetParent(ScriptingObject* self, ScriptingObject* parent, bool worldPositionStays)
{
    UnwrapTransformSelf(self).SetParent(TransformArgumentOrNull(parent),
                                        worldPositionStays ? Transform::kWorldPositionStays
                                                           : Transform::kLocalValuesStay);
}

void Transform_INTERNAL_get_worldToLocalMatrix(ScriptingObject* self, float* value)
{
    StoreMatrix(UnwrapTransformSelf(self).WorldToLocalMatrix(), value);
}

void Transform_INTERNAL_get_localToWorldMatrix(ScriptingObject* self, float* value)
{
    StoreMatrix(UnwrapTransformSelf(self).LocalToWorldMatrix(), value);
}

void Transform_INTERNAL_CALL_LookAt(ScriptingObject* self, const Vector3f* worldPosition,
                                    const Vector3f* worldUp)
{
    Transform& transform = UnwrapTransformSelf(self);
    const Vector3f forward = *worldPosition - transform.WorldPosition();
    Quaternionf rotation = Quaternionf::identity;
    if (!LookRotationToQuaternion(forward, *worldUp, &rotation))
    {
        const float length = Magnitude(forward);
        if (!(length > 1e-5f))
            return;
        Matrix3x3f fromTo;
        fromTo.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), forward / length);
        rotation = MatrixToQuaternion(fromTo);
    }
    transform.SetWorldRotation(rotation);
}

void Transform_INTERNAL_CALL_TransformDirection(ScriptingObject* self, const Vector3f* direction,
                                                Vector3f* value)
{
    *value = UnwrapTransformSelf(self).TransformDirectionToWorld(*direction);
}

void Transform_INTERNAL_CALL_InverseTransformDirection(ScriptingObject* self,
                                                       const Vector3f* direction, Vector3f* value)
{
    *value = UnwrapTransformSelf(self).InverseTransformDirectionFromWorld(*direction);
}

void Transform_INTERNAL_CALL_TransformPoint(ScriptingObject* self, const Vector3f* point,
                                            Vector3f* value)
{
    *value = UnwrapTransformSelf(self).TransformPointToWorld(*point);
}

void Transform_INTERNAL_CALL_InverseTransformPoint(ScriptingObject* self, const Vector3f* point,
                                                   Vector3f* value)
{
    *value = UnwrapTransformSelf(self).InverseTransformPointFromWorld(*point);
}

std::int32_t Transform_get_childCount(ScriptingObject* self)
{
    return static_cast<std::int32_t>(UnwrapTransformSelf(self).GetChildCount());
}

// A child the object model refuses to move stays first, so the detach stops at the first refusal.
void Transform_DetachChildren(ScriptingObject* self)
{
    Transform& transform = UnwrapTransformSelf(self);
    while (transform.GetChildCount() > 0)
        if (!transform.GetChild(0)->SetParent(nullptr, Transform::kWorldPositionStays))
            return;
}

void Transform_SetAsFirstSibling(ScriptingObject* self)
{
    UnwrapTransformSelf(self).SetSiblingIndex(0, true);
}

ScriptingObjectPtr Transform_Find(ScriptingObject* self, ScriptingObject* path)
{
    Transform& transform = UnwrapTransformSelf(self);
    const basic_string text = ScriptingStringTobasic_string(path);
    return WrapperOf(transform.FindChildByPath(text.c_str(), false));
}

void Transform_INTERNAL_get_lossyScale(ScriptingObject* self, Vector3f* value)
{
    *value = UnwrapTransformSelf(self).LossyWorldScale();
}

bool Transform_IsChildOf(ScriptingObject* self, ScriptingObject* parent)
{
    const Transform& transform = UnwrapTransformSelf(self);
    const Transform& ancestor = UnwrapTransformSelf(parent);
    return transform.IsChildOf(ancestor);
}

bool Transform_get_hasChanged(ScriptingObject* self)
{
    return UnwrapTransformSelf(self).GetHasChanged();
}

void Transform_set_hasChanged(ScriptingObject* self, bool value)
{
    UnwrapTransformSelf(self).SetHasChanged(value);
}

ScriptingObjectPtr Transform_GetChild(ScriptingObject* self, std::int32_t index)
{
    Transform& transform = UnwrapTransformSelf(self);
    if (index < 0 || static_cast<std::size_t>(index) >= transform.GetChildCount())
        RaiseEngineException("Transform child out of bounds");
    return WrapperOf(transform.GetChild(static_cast<std::size_t>(index)));
}

void RectTransform_INTERNAL_get_rect(ScriptingObject* self, Rectf* value)
{
    *value = UnwrapRectTransformSelf(self).GetRect();
}

void RectTransform_INTERNAL_get_anchorMin(ScriptingObject* self, Vector2f* value)
{
    *value = UnwrapRectTransformSelf(self).GetAnchorMin();
}

void RectTransform_INTERNAL_set_anchorMin(ScriptingObject* self, const Vector2f* value)
{
    UnwrapRectTransformSelf(self).SetAnchorMin(*value);
}

void RectTransform_INTERNAL_get_anchorMax(ScriptingObject* self, Vector2f* value)
{
    *value = UnwrapRectTransformSelf(self).GetAnchorMax();
}

void RectTransform_INTERNAL_set_anchorMax(ScriptingObject* self, const Vector2f* value)
{
    UnwrapRectTransformSelf(self).SetAnchorMax(*value);
}

void RectTransform_INTERNAL_get_anchoredPosition(ScriptingObject* self, Vector2f* value)
{
    *value = UnwrapRectTransformSelf(self).GetAnchoredPosition();
}

void RectTransform_INTERNAL_set_anchoredPosition(ScriptingObject* self, const Vector2f* value)
{
    UnwrapRectTransformSelf(self).SetAnchoredPosition(*value);
}

void RectTransform_INTERNAL_get_sizeDelta(ScriptingObject* self, Vector2f* value)
{
    *value = UnwrapRectTransformSelf(self).GetSizeDelta();
}

void RectTransform_INTERNAL_set_sizeDelta(ScriptingObject* self, const Vector2f* value)
{
    UnwrapRectTransformSelf(self).SetSizeDelta(*value);
}

void RectTransform_INTERNAL_get_pivot(ScriptingObject* self, Vector2f* value)
{
    *value = UnwrapRectTransformSelf(self).GetPivot();
}

void RectTransform_INTERNAL_set_pivot(ScriptingObject* self, const Vector2f* value)
{
    UnwrapRectTransformSelf(self).SetPivot(*value);
}

void RegisterTransformInternalCalls()
{
    ScriptingAddInternalCalls(kTransformInternalCalls);
}
