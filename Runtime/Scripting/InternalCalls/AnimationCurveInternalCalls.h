#pragma once

#include "Runtime/Core/Math/Curves/Keyframe.h"
#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

// The internal calls of the script class AnimationCurve. A script curve owns one native float
// curve through its first field: made by Init, freed by Cleanup, null before and after. A null
// self or curve raises NullReferenceException "GetRef"; a bad key index IndexOutOfRangeException
// "GetKey". Wrap modes are the script API's numbers.
void AnimationCurve_Init(ScriptingObject* self, ScriptingObject* keys);
void AnimationCurve_Cleanup(ScriptingObject* self);
float AnimationCurve_Evaluate(ScriptingObject* self, float time);
std::int32_t AnimationCurve_INTERNAL_CALL_AddKey_Internal(ScriptingObject* self, const Keyframe* key);
std::int32_t AnimationCurve_get_length(ScriptingObject* self);
void AnimationCurve_INTERNAL_CALL_GetKey_Internal(ScriptingObject* self, std::int32_t index,
                                                  Keyframe* key);
ScriptingObjectPtr AnimationCurve_GetKeys(ScriptingObject* self);
std::int32_t AnimationCurve_get_preWrapMode(ScriptingObject* self);
void AnimationCurve_set_preWrapMode(ScriptingObject* self, std::int32_t mode);
std::int32_t AnimationCurve_get_postWrapMode(ScriptingObject* self);
void AnimationCurve_set_postWrapMode(ScriptingObject* self, std::int32_t mode);
