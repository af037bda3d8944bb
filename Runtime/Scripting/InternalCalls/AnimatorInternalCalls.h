#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>
#include <vector>

// The native side of VeltaEngine.Animator, AnimatorClipInfo, AnimatorOverrideController and
// RuntimeAnimatorController. A null or destroyed self raises NullReferenceException before any
// engine work. The parameter calls by name report nothing: a parameter that is missing, of
// another type or driven by a curve leaves the animator as it was, and a getter gives zero.

// The script value type VeltaEngine.AnimatorStateInfo, 36 bytes.
struct ScriptAnimatorStateInfo
{
    std::int32_t nameHash;
    std::int32_t pathHash;
    std::int32_t fullPathHash;
    float normalizedTime;
    float length;
    float speed;
    float speedMultiplier;
    std::int32_t tagHash;
    std::int32_t loop;
};
static_assert(sizeof(ScriptAnimatorStateInfo) == 36, "the script struct is nine 32-bit fields");

// The script value type VeltaEngine.AnimatorClipInfo, 8 bytes.
struct ScriptAnimatorClipInfo
{
    std::int32_t clipInstanceId;
    float weight;
};

// The script value type VeltaEngine.AnimatorTransitionInfo, 24 bytes; anyState is one byte for
// the script and any non-zero value reads as true.
struct ScriptAnimatorTransitionInfo
{
    std::int32_t fullPathHash;
    std::int32_t userNameHash;
    std::int32_t nameHash;
    float normalizedTime;
    std::int32_t anyState;
    std::int32_t transitionType;
};
static_assert(sizeof(ScriptAnimatorTransitionInfo) == 24, "the script struct is six 32-bit fields");

struct AnimatorStateInfo;
struct AnimatorTransitionInfo;
struct AnimatorClipInfo;
ScriptAnimatorStateInfo ToScriptAnimatorStateInfo(const AnimatorStateInfo& info);
ScriptAnimatorTransitionInfo ToScriptAnimatorTransitionInfo(const AnimatorTransitionInfo& info);
// A new managed AnimatorClipInfo array holding the pairs in order.
ScriptingObjectPtr NewScriptAnimatorClipInfoArray(const std::vector<AnimatorClipInfo>& clips);

std::int32_t Animator_StringToHash(ScriptingObject* name);
std::int32_t AnimatorStringToHashOfBytes(const char* bytes);
ScriptAnimatorStateInfo Animator_GetCurrentAnimatorStateInfo(ScriptingObject* self,
                                                             std::int32_t layer);
ScriptAnimatorStateInfo Animator_GetNextAnimatorStateInfo(ScriptingObject* self,
                                                          std::int32_t layer);
void Animator_Play(ScriptingObject* self, std::int32_t stateHash, std::int32_t layer,
                   float normalizedTime);
bool Animator_get_hasBoundPlayables(ScriptingObject* self);
void Animator_Update(ScriptingObject* self, float deltaTime);
void Animator_Rebind(ScriptingObject* self);
// The humanoid side: the root, the look-at goal (kept only inside the IK pass of a humanoid),
// whether the IK pass runs, and the controller's behaviours of one script class.
void Animator_INTERNAL_get_rootPosition(ScriptingObject* self, Vector3f* position);
void Animator_INTERNAL_get_rootRotation(ScriptingObject* self, Quaternionf* rotation);
void Animator_INTERNAL_CALL_SetLookAtPositionInternal(ScriptingObject* self, const Vector3f* position);
void Animator_SetLookAtWeightInternal(ScriptingObject* self, float weight, float bodyWeight, float headWeight,
                                      float eyesWeight, float clampWeight);
bool Animator_CheckIfInIKPassInternal(ScriptingObject* self);
ScriptingObjectPtr Animator_GetBehaviours(ScriptingObject* self, ScriptingObject* type);
void Animator_SetFloatString(ScriptingObject* self, ScriptingObject* name, float value);
float Animator_GetFloatString(ScriptingObject* self, ScriptingObject* name);
void Animator_SetBoolString(ScriptingObject* self, ScriptingObject* name, bool value);
bool Animator_GetBoolString(ScriptingObject* self, ScriptingObject* name);
void Animator_SetIntegerString(ScriptingObject* self, ScriptingObject* name, std::int32_t value);
std::int32_t Animator_GetIntegerString(ScriptingObject* self, ScriptingObject* name);
void Animator_SetTriggerString(ScriptingObject* self, ScriptingObject* name);
void Animator_ResetTriggerString(ScriptingObject* self, ScriptingObject* name);
