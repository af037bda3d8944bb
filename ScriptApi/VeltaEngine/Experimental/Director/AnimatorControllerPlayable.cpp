#include "ScriptApi/VeltaEngine/Experimental/Director/AnimatorControllerPlayable.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/AnimatorControllerParameter.h"
#include "ScriptApi/VeltaEngine/ArrayResult.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/RuntimeAnimatorController.h"

#include <limits>

namespace VeltaEngine::Experimental::Director
{
using Quenix::Ref;
using Quenix::String;
using ObjectResult = Ref<Quenix::Object>;

namespace
{
constexpr float kNoTime = -std::numeric_limits<float>::infinity();

void FillClipInfos(AnimatorControllerPlayable& playable, std::int32_t layerIndex, bool isCurrent,
                   const Quenix::List<AnimatorClipInfo>& clips)
{
    using namespace Quenix::Literals;
    if (clips.Get() == nullptr)
        Quenix::Throw<System::ArgumentNullException>("clips"_qs);
    AnimatorControllerPlayable::GetAnimatorClipInfoInternal(&playable, playable.handle, layerIndex, isCurrent,
                                                            clips.Get());
}
} // namespace

Ref<RuntimeAnimatorController> AnimatorControllerPlayable::get_animatorController()
{
    return GetAnimatorControllerInternal(handle);
}

float AnimatorControllerPlayable::GetFloat(const String& name)
{
    return GetFloatString(handle, name);
}

float AnimatorControllerPlayable::GetFloat(std::int32_t id)
{
    return GetFloatID(handle, id);
}

void AnimatorControllerPlayable::SetFloat(const String& name, float value)
{
    SetFloatString(handle, name, value);
}

void AnimatorControllerPlayable::SetFloat(std::int32_t id, float value)
{
    SetFloatID(handle, id, value);
}

bool AnimatorControllerPlayable::GetBool(const String& name)
{
    return GetBoolString(handle, name);
}

bool AnimatorControllerPlayable::GetBool(std::int32_t id)
{
    return GetBoolID(handle, id);
}

void AnimatorControllerPlayable::SetBool(const String& name, bool value)
{
    SetBoolString(handle, name, value);
}

void AnimatorControllerPlayable::SetBool(std::int32_t id, bool value)
{
    SetBoolID(handle, id, value);
}

std::int32_t AnimatorControllerPlayable::GetInteger(const String& name)
{
    return GetIntegerString(handle, name);
}

std::int32_t AnimatorControllerPlayable::GetInteger(std::int32_t id)
{
    return GetIntegerID(handle, id);
}

void AnimatorControllerPlayable::SetInteger(const String& name, std::int32_t value)
{
    SetIntegerString(handle, name, value);
}

void AnimatorControllerPlayable::SetInteger(std::int32_t id, std::int32_t value)
{
    SetIntegerID(handle, id, value);
}

void AnimatorControllerPlayable::SetTrigger(const String& name)
{
    SetTriggerString(handle, name);
}

void AnimatorControllerPlayable::SetTrigger(std::int32_t id)
{
    SetTriggerID(handle, id);
}

void AnimatorControllerPlayable::ResetTrigger(const String& name)
{
    ResetTriggerString(handle, name);
}

void AnimatorControllerPlayable::ResetTrigger(std::int32_t id)
{
    ResetTriggerID(handle, id);
}

bool AnimatorControllerPlayable::IsParameterControlledByCurve(const String& name)
{
    return IsParameterControlledByCurveString(handle, name);
}

bool AnimatorControllerPlayable::IsParameterControlledByCurve(std::int32_t id)
{
    return IsParameterControlledByCurveID(handle, id);
}

std::int32_t AnimatorControllerPlayable::get_layerCount()
{
    return GetLayerCountInternal(handle);
}

String AnimatorControllerPlayable::GetLayerName(std::int32_t layerIndex)
{
    return GetLayerNameInternal(handle, layerIndex);
}

std::int32_t AnimatorControllerPlayable::GetLayerIndex(const String& layerName)
{
    return GetLayerIndexInternal(handle, layerName);
}

float AnimatorControllerPlayable::GetLayerWeight(std::int32_t layerIndex)
{
    return GetLayerWeightInternal(handle, layerIndex);
}

void AnimatorControllerPlayable::SetLayerWeight(std::int32_t layerIndex, float weight)
{
    SetLayerWeightInternal(handle, layerIndex, weight);
}

AnimatorStateInfo AnimatorControllerPlayable::GetCurrentAnimatorStateInfo(std::int32_t layerIndex)
{
    return GetCurrentAnimatorStateInfoInternal(handle, layerIndex);
}

AnimatorStateInfo AnimatorControllerPlayable::GetNextAnimatorStateInfo(std::int32_t layerIndex)
{
    return GetNextAnimatorStateInfoInternal(handle, layerIndex);
}

AnimatorTransitionInfo AnimatorControllerPlayable::GetAnimatorTransitionInfo(std::int32_t layerIndex)
{
    return GetAnimatorTransitionInfoInternal(handle, layerIndex);
}

Quenix::Array<AnimatorClipInfo> AnimatorControllerPlayable::GetCurrentAnimatorClipInfo(std::int32_t layerIndex)
{
    return GetCurrentAnimatorClipInfoInternal(handle, layerIndex);
}

Quenix::Array<AnimatorClipInfo> AnimatorControllerPlayable::GetNextAnimatorClipInfo(std::int32_t layerIndex)
{
    return GetNextAnimatorClipInfoInternal(handle, layerIndex);
}

void AnimatorControllerPlayable::GetCurrentAnimatorClipInfo(std::int32_t layerIndex, const Quenix::List<AnimatorClipInfo>& clips)
{
    FillClipInfos(*this, layerIndex, true, clips);
}

void AnimatorControllerPlayable::GetNextAnimatorClipInfo(std::int32_t layerIndex, const Quenix::List<AnimatorClipInfo>& clips)
{
    FillClipInfos(*this, layerIndex, false, clips);
}

std::int32_t AnimatorControllerPlayable::GetCurrentAnimatorClipInfoCount(std::int32_t layerIndex)
{
    return GetAnimatorClipInfoCountInternal(handle, layerIndex, true);
}

std::int32_t AnimatorControllerPlayable::GetNextAnimatorClipInfoCount(std::int32_t layerIndex)
{
    return GetAnimatorClipInfoCountInternal(handle, layerIndex, false);
}

String AnimatorControllerPlayable::ResolveHash(std::int32_t hash)
{
    return ResolveHashInternal(handle, hash);
}

bool AnimatorControllerPlayable::IsInTransition(std::int32_t layerIndex)
{
    return IsInTransitionInternal(handle, layerIndex);
}

std::int32_t AnimatorControllerPlayable::get_parameterCount()
{
    return GetParameterCountInternal(handle);
}

Ref<AnimatorControllerParameter> AnimatorControllerPlayable::GetParameter(std::int32_t index)
{
    return GetParametersArrayInternal(handle)[index];
}

std::int32_t AnimatorControllerPlayable::StringToHash(const String& name)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::StringToHash(System.String)",
                        std::int32_t(Quenix::Object*)>::Invoke(name.Get());
}

void AnimatorControllerPlayable::CrossFadeInFixedTime(const String& stateName, float transitionDuration)
{
    CrossFadeInFixedTimeInternal(handle, StringToHash(stateName), transitionDuration, -1, 0.0f);
}

void AnimatorControllerPlayable::CrossFadeInFixedTime(const String& stateName, float transitionDuration, std::int32_t layer)
{
    CrossFadeInFixedTimeInternal(handle, StringToHash(stateName), transitionDuration, layer, 0.0f);
}

void AnimatorControllerPlayable::CrossFadeInFixedTime(const String& stateName, float transitionDuration, std::int32_t layer, float fixedTime)
{
    CrossFadeInFixedTimeInternal(handle, StringToHash(stateName), transitionDuration, layer, fixedTime);
}

void AnimatorControllerPlayable::CrossFadeInFixedTime(std::int32_t stateNameHash, float transitionDuration)
{
    CrossFadeInFixedTimeInternal(handle, stateNameHash, transitionDuration, -1, 0.0f);
}

void AnimatorControllerPlayable::CrossFadeInFixedTime(std::int32_t stateNameHash, float transitionDuration, std::int32_t layer)
{
    CrossFadeInFixedTimeInternal(handle, stateNameHash, transitionDuration, layer, 0.0f);
}

void AnimatorControllerPlayable::CrossFadeInFixedTime(std::int32_t stateNameHash, float transitionDuration, std::int32_t layer, float fixedTime)
{
    CrossFadeInFixedTimeInternal(handle, stateNameHash, transitionDuration, layer, fixedTime);
}

void AnimatorControllerPlayable::CrossFade(const String& stateName, float transitionDuration)
{
    CrossFadeInternal(handle, StringToHash(stateName), transitionDuration, -1, kNoTime);
}

void AnimatorControllerPlayable::CrossFade(const String& stateName, float transitionDuration, std::int32_t layer)
{
    CrossFadeInternal(handle, StringToHash(stateName), transitionDuration, layer, kNoTime);
}

void AnimatorControllerPlayable::CrossFade(const String& stateName, float transitionDuration, std::int32_t layer, float normalizedTime)
{
    CrossFadeInternal(handle, StringToHash(stateName), transitionDuration, layer, normalizedTime);
}

void AnimatorControllerPlayable::CrossFade(std::int32_t stateNameHash, float transitionDuration)
{
    CrossFadeInternal(handle, stateNameHash, transitionDuration, -1, kNoTime);
}

void AnimatorControllerPlayable::CrossFade(std::int32_t stateNameHash, float transitionDuration, std::int32_t layer)
{
    CrossFadeInternal(handle, stateNameHash, transitionDuration, layer, kNoTime);
}

void AnimatorControllerPlayable::CrossFade(std::int32_t stateNameHash, float transitionDuration, std::int32_t layer, float normalizedTime)
{
    CrossFadeInternal(handle, stateNameHash, transitionDuration, layer, normalizedTime);
}

void AnimatorControllerPlayable::PlayInFixedTime(const String& stateName)
{
    PlayInFixedTimeInternal(handle, StringToHash(stateName), -1, kNoTime);
}

void AnimatorControllerPlayable::PlayInFixedTime(const String& stateName, std::int32_t layer)
{
    PlayInFixedTimeInternal(handle, StringToHash(stateName), layer, kNoTime);
}

void AnimatorControllerPlayable::PlayInFixedTime(const String& stateName, std::int32_t layer, float fixedTime)
{
    PlayInFixedTimeInternal(handle, StringToHash(stateName), layer, fixedTime);
}

void AnimatorControllerPlayable::PlayInFixedTime(std::int32_t stateNameHash)
{
    PlayInFixedTimeInternal(handle, stateNameHash, -1, kNoTime);
}

void AnimatorControllerPlayable::PlayInFixedTime(std::int32_t stateNameHash, std::int32_t layer)
{
    PlayInFixedTimeInternal(handle, stateNameHash, layer, kNoTime);
}

void AnimatorControllerPlayable::PlayInFixedTime(std::int32_t stateNameHash, std::int32_t layer, float fixedTime)
{
    PlayInFixedTimeInternal(handle, stateNameHash, layer, fixedTime);
}

void AnimatorControllerPlayable::Play(const String& stateName)
{
    PlayInternal(handle, StringToHash(stateName), -1, kNoTime);
}

void AnimatorControllerPlayable::Play(const String& stateName, std::int32_t layer)
{
    PlayInternal(handle, StringToHash(stateName), layer, kNoTime);
}

void AnimatorControllerPlayable::Play(const String& stateName, std::int32_t layer, float normalizedTime)
{
    PlayInternal(handle, StringToHash(stateName), layer, normalizedTime);
}

void AnimatorControllerPlayable::Play(std::int32_t stateNameHash)
{
    PlayInternal(handle, stateNameHash, -1, kNoTime);
}

void AnimatorControllerPlayable::Play(std::int32_t stateNameHash, std::int32_t layer)
{
    PlayInternal(handle, stateNameHash, layer, kNoTime);
}

void AnimatorControllerPlayable::Play(std::int32_t stateNameHash, std::int32_t layer, float normalizedTime)
{
    PlayInternal(handle, stateNameHash, layer, normalizedTime);
}

bool AnimatorControllerPlayable::HasState(std::int32_t layerIndex, std::int32_t stateID)
{
    return HasStateInternal(handle, layerIndex, stateID);
}

void AnimatorControllerPlayable::GetAnimatorClipInfoInternal(AnimatorControllerPlayable* playable, PlayableHandle& handle,
                                                             std::int32_t layerIndex, bool isCurrent, Quenix::Object* clips)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetAnimatorClipInfoInternal("
                 "VeltaEngine.Experimental.Director.AnimatorControllerPlayable,VeltaEngine.Experimental.Director."
                 "PlayableHandle&,System.Int32,System.Boolean,System.Object)",
                 void(Quenix::Object*, PlayableHandle*, std::int32_t, bool, Quenix::Object*)>::Invoke(playable, &handle, layerIndex,
                                                                                      isCurrent, clips);
}

float AnimatorControllerPlayable::GetFloatString(PlayableHandle& handle, const Quenix::String& name)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetFloatString("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.String)",
                        float(PlayableHandle*, Quenix::Object*)>::Invoke(&handle, name.Get());
}

void AnimatorControllerPlayable::SetFloatString(PlayableHandle& handle, const Quenix::String& name, float value)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_SetFloatString("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.String,System.Single)",
                 void(PlayableHandle*, Quenix::Object*, float)>::Invoke(&handle, name.Get(), value);
}

float AnimatorControllerPlayable::GetFloatID(PlayableHandle& handle, std::int32_t id)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetFloatID("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32)",
                        float(PlayableHandle*, std::int32_t)>::Invoke(&handle, id);
}

void AnimatorControllerPlayable::SetFloatID(PlayableHandle& handle, std::int32_t id, float value)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_SetFloatID("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32,System.Single)",
                 void(PlayableHandle*, std::int32_t, float)>::Invoke(&handle, id, value);
}

bool AnimatorControllerPlayable::GetBoolString(PlayableHandle& handle, const Quenix::String& name)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetBoolString("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.String)",
                        bool(PlayableHandle*, Quenix::Object*)>::Invoke(&handle, name.Get());
}

void AnimatorControllerPlayable::SetBoolString(PlayableHandle& handle, const Quenix::String& name, bool value)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_SetBoolString("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.String,System.Boolean)",
                 void(PlayableHandle*, Quenix::Object*, bool)>::Invoke(&handle, name.Get(), value);
}

bool AnimatorControllerPlayable::GetBoolID(PlayableHandle& handle, std::int32_t id)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetBoolID("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32)",
                        bool(PlayableHandle*, std::int32_t)>::Invoke(&handle, id);
}

void AnimatorControllerPlayable::SetBoolID(PlayableHandle& handle, std::int32_t id, bool value)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_SetBoolID("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32,System.Boolean)",
                 void(PlayableHandle*, std::int32_t, bool)>::Invoke(&handle, id, value);
}

std::int32_t AnimatorControllerPlayable::GetIntegerString(PlayableHandle& handle, const Quenix::String& name)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetIntegerString("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.String)",
                        std::int32_t(PlayableHandle*, Quenix::Object*)>::Invoke(&handle, name.Get());
}

void AnimatorControllerPlayable::SetIntegerString(PlayableHandle& handle, const Quenix::String& name, std::int32_t value)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_SetIntegerString("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.String,System.Int32)",
                 void(PlayableHandle*, Quenix::Object*, std::int32_t)>::Invoke(&handle, name.Get(), value);
}

std::int32_t AnimatorControllerPlayable::GetIntegerID(PlayableHandle& handle, std::int32_t id)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetIntegerID("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32)",
                        std::int32_t(PlayableHandle*, std::int32_t)>::Invoke(&handle, id);
}

void AnimatorControllerPlayable::SetIntegerID(PlayableHandle& handle, std::int32_t id, std::int32_t value)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_SetIntegerID("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32,System.Int32)",
                 void(PlayableHandle*, std::int32_t, std::int32_t)>::Invoke(&handle, id, value);
}

void AnimatorControllerPlayable::SetTriggerString(PlayableHandle& handle, const Quenix::String& name)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_SetTriggerString("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.String)",
                 void(PlayableHandle*, Quenix::Object*)>::Invoke(&handle, name.Get());
}

void AnimatorControllerPlayable::SetTriggerID(PlayableHandle& handle, std::int32_t id)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_SetTriggerID("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32)",
                 void(PlayableHandle*, std::int32_t)>::Invoke(&handle, id);
}

void AnimatorControllerPlayable::ResetTriggerString(PlayableHandle& handle, const Quenix::String& name)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_ResetTriggerString("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.String)",
                 void(PlayableHandle*, Quenix::Object*)>::Invoke(&handle, name.Get());
}

void AnimatorControllerPlayable::ResetTriggerID(PlayableHandle& handle, std::int32_t id)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_ResetTriggerID("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32)",
                 void(PlayableHandle*, std::int32_t)>::Invoke(&handle, id);
}

bool AnimatorControllerPlayable::IsParameterControlledByCurveString(PlayableHandle& handle, const Quenix::String& name)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_IsParameterControlledByCurveString("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.String)",
                        bool(PlayableHandle*, Quenix::Object*)>::Invoke(&handle, name.Get());
}

bool AnimatorControllerPlayable::IsParameterControlledByCurveID(PlayableHandle& handle, std::int32_t id)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_IsParameterControlledByCurveID("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32)",
                        bool(PlayableHandle*, std::int32_t)>::Invoke(&handle, id);
}

std::int32_t AnimatorControllerPlayable::GetLayerCountInternal(PlayableHandle& handle)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetLayerCountInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&)",
                 std::int32_t(PlayableHandle*)>::Invoke(&handle);
}

Quenix::String AnimatorControllerPlayable::GetLayerNameInternal(PlayableHandle& handle, std::int32_t layerIndex)
{
    ObjectResult result = InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetLayerNameInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32)",
                 ObjectResult(PlayableHandle*, std::int32_t)>::Invoke(&handle, layerIndex);
    return Quenix::String(static_cast<Quenix::StringObject*>(result.Get()));
}

std::int32_t AnimatorControllerPlayable::GetLayerIndexInternal(PlayableHandle& handle, const Quenix::String& layerName)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetLayerIndexInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.String)",
                 std::int32_t(PlayableHandle*, Quenix::Object*)>::Invoke(&handle, layerName.Get());
}

float AnimatorControllerPlayable::GetLayerWeightInternal(PlayableHandle& handle, std::int32_t layerIndex)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetLayerWeightInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32)",
                 float(PlayableHandle*, std::int32_t)>::Invoke(&handle, layerIndex);
}

void AnimatorControllerPlayable::SetLayerWeightInternal(PlayableHandle& handle, std::int32_t layerIndex, float weight)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_SetLayerWeightInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32,System.Single)",
                 void(PlayableHandle*, std::int32_t, float)>::Invoke(&handle, layerIndex, weight);
}

AnimatorStateInfo AnimatorControllerPlayable::GetCurrentAnimatorStateInfoInternal(PlayableHandle& handle, std::int32_t layerIndex)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetCurrentAnimatorStateInfoInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32)",
                 AnimatorStateInfo(PlayableHandle*, std::int32_t)>::Invoke(&handle, layerIndex);
}

AnimatorStateInfo AnimatorControllerPlayable::GetNextAnimatorStateInfoInternal(PlayableHandle& handle, std::int32_t layerIndex)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetNextAnimatorStateInfoInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32)",
                 AnimatorStateInfo(PlayableHandle*, std::int32_t)>::Invoke(&handle, layerIndex);
}

AnimatorTransitionInfo AnimatorControllerPlayable::GetAnimatorTransitionInfoInternal(PlayableHandle& handle, std::int32_t layerIndex)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetAnimatorTransitionInfoInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32)",
                 AnimatorTransitionInfo(PlayableHandle*, std::int32_t)>::Invoke(&handle, layerIndex);
}

Quenix::Array<AnimatorClipInfo> AnimatorControllerPlayable::GetCurrentAnimatorClipInfoInternal(PlayableHandle& handle, std::int32_t layerIndex)
{
    ObjectResult result = InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetCurrentAnimatorClipInfoInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32)",
                 ObjectResult(PlayableHandle*, std::int32_t)>::Invoke(&handle, layerIndex);
    return ArrayResult<AnimatorClipInfo>(result);
}

Quenix::Array<AnimatorClipInfo> AnimatorControllerPlayable::GetNextAnimatorClipInfoInternal(PlayableHandle& handle, std::int32_t layerIndex)
{
    ObjectResult result = InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetNextAnimatorClipInfoInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32)",
                 ObjectResult(PlayableHandle*, std::int32_t)>::Invoke(&handle, layerIndex);
    return ArrayResult<AnimatorClipInfo>(result);
}

std::int32_t AnimatorControllerPlayable::GetAnimatorClipInfoCountInternal(PlayableHandle& handle, std::int32_t layerIndex, bool current)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetAnimatorClipInfoCountInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32,System.Boolean)",
                 std::int32_t(PlayableHandle*, std::int32_t, bool)>::Invoke(&handle, layerIndex, current);
}

Quenix::String AnimatorControllerPlayable::ResolveHashInternal(PlayableHandle& handle, std::int32_t hash)
{
    ObjectResult result = InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_ResolveHashInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32)",
                 ObjectResult(PlayableHandle*, std::int32_t)>::Invoke(&handle, hash);
    return Quenix::String(static_cast<Quenix::StringObject*>(result.Get()));
}

bool AnimatorControllerPlayable::IsInTransitionInternal(PlayableHandle& handle, std::int32_t layerIndex)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_IsInTransitionInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32)",
                 bool(PlayableHandle*, std::int32_t)>::Invoke(&handle, layerIndex);
}

std::int32_t AnimatorControllerPlayable::GetParameterCountInternal(PlayableHandle& handle)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetParameterCountInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&)",
                 std::int32_t(PlayableHandle*)>::Invoke(&handle);
}

Quenix::Array<Quenix::Ref<AnimatorControllerParameter>> AnimatorControllerPlayable::GetParametersArrayInternal(PlayableHandle& handle)
{
    ObjectResult result = InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetParametersArrayInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&)",
                 ObjectResult(PlayableHandle*)>::Invoke(&handle);
    return ArrayResult<Quenix::Ref<AnimatorControllerParameter>>(result);
}

bool AnimatorControllerPlayable::HasStateInternal(PlayableHandle& handle, std::int32_t layerIndex, std::int32_t stateID)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_HasStateInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32,System.Int32)",
                 bool(PlayableHandle*, std::int32_t, std::int32_t)>::Invoke(&handle, layerIndex, stateID);
}

void AnimatorControllerPlayable::CrossFadeInFixedTimeInternal(PlayableHandle& handle, std::int32_t stateNameHash, float transitionDuration, std::int32_t layer, float fixedTime)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_CrossFadeInFixedTimeInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32,System.Single,System.Int32,System.Single)",
                 void(PlayableHandle*, std::int32_t, float, std::int32_t, float)>::Invoke(&handle, stateNameHash, transitionDuration, layer, fixedTime);
}

void AnimatorControllerPlayable::CrossFadeInternal(PlayableHandle& handle, std::int32_t stateNameHash, float transitionDuration, std::int32_t layer, float normalizedTime)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_CrossFadeInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32,System.Single,System.Int32,System.Single)",
                 void(PlayableHandle*, std::int32_t, float, std::int32_t, float)>::Invoke(&handle, stateNameHash, transitionDuration, layer, normalizedTime);
}

void AnimatorControllerPlayable::PlayInFixedTimeInternal(PlayableHandle& handle, std::int32_t stateNameHash, std::int32_t layer, float fixedTime)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_PlayInFixedTimeInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32,System.Int32,System.Single)",
                 void(PlayableHandle*, std::int32_t, std::int32_t, float)>::Invoke(&handle, stateNameHash, layer, fixedTime);
}

void AnimatorControllerPlayable::PlayInternal(PlayableHandle& handle, std::int32_t stateNameHash, std::int32_t layer, float normalizedTime)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_PlayInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Int32,System.Int32,System.Single)",
                 void(PlayableHandle*, std::int32_t, std::int32_t, float)>::Invoke(&handle, stateNameHash, layer, normalizedTime);
}

Quenix::Ref<RuntimeAnimatorController> AnimatorControllerPlayable::GetAnimatorControllerInternal(PlayableHandle& handle)
{
    ObjectResult result = InternalCall<"VeltaEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetAnimatorControllerInternal("
                 "VeltaEngine.Experimental.Director.PlayableHandle&)",
                 ObjectResult(PlayableHandle*)>::Invoke(&handle);
    return Quenix::Ref<RuntimeAnimatorController>(static_cast<RuntimeAnimatorController*>(result.Get()));
}

const Quenix::ClassInfo& AnimatorControllerPlayable::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&AnimatorControllerPlayable::handle, "handle", kFieldPrivate)};
    static const ClassInfo info = DescribeClass<AnimatorControllerPlayable>("VeltaEngine.Experimental.Director",
                                                                            "AnimatorControllerPlayable", fields);
    return info;
}
} // namespace VeltaEngine::Experimental::Director
