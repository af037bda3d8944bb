#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/Object.h"
#include "ScriptApi/VeltaEngine/AnimatorClipInfo.h"
#include "ScriptApi/VeltaEngine/AnimatorStateInfo.h"
#include "ScriptApi/VeltaEngine/AnimatorTransitionInfo.h"
#include "ScriptApi/VeltaEngine/Experimental/Director/PlayableHandle.h"

#include <cstdint>

namespace VeltaEngine
{
class AnimatorControllerParameter;
class RuntimeAnimatorController;
}

namespace VeltaEngine::Experimental::Director
{
// A graph node that runs a controller: its parameters, layers, states and transitions. Every
// member passes the node's handle to the engine; state names are hashed first. A missing layer
// defaults to -1 and a missing time to negative infinity (0 for the fixed-time cross-fade).
class AnimatorControllerPlayable : public Quenix::Object
{
    QUENIX_CLASS(AnimatorControllerPlayable, Quenix::Object);

public:
    AnimatorControllerPlayable() = default;

    Quenix::Ref<RuntimeAnimatorController> get_animatorController();
    float GetFloat(const Quenix::String& name);
    float GetFloat(std::int32_t id);
    void SetFloat(const Quenix::String& name, float value);
    void SetFloat(std::int32_t id, float value);
    bool GetBool(const Quenix::String& name);
    bool GetBool(std::int32_t id);
    void SetBool(const Quenix::String& name, bool value);
    void SetBool(std::int32_t id, bool value);
    std::int32_t GetInteger(const Quenix::String& name);
    std::int32_t GetInteger(std::int32_t id);
    void SetInteger(const Quenix::String& name, std::int32_t value);
    void SetInteger(std::int32_t id, std::int32_t value);
    void SetTrigger(const Quenix::String& name);
    void SetTrigger(std::int32_t id);
    void ResetTrigger(const Quenix::String& name);
    void ResetTrigger(std::int32_t id);
    bool IsParameterControlledByCurve(const Quenix::String& name);
    bool IsParameterControlledByCurve(std::int32_t id);
    std::int32_t get_layerCount();
    Quenix::String GetLayerName(std::int32_t layerIndex);
    std::int32_t GetLayerIndex(const Quenix::String& layerName);
    float GetLayerWeight(std::int32_t layerIndex);
    void SetLayerWeight(std::int32_t layerIndex, float weight);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(std::int32_t layerIndex);
    AnimatorStateInfo GetNextAnimatorStateInfo(std::int32_t layerIndex);
    AnimatorTransitionInfo GetAnimatorTransitionInfo(std::int32_t layerIndex);
    Quenix::Array<AnimatorClipInfo> GetCurrentAnimatorClipInfo(std::int32_t layerIndex);
    Quenix::Array<AnimatorClipInfo> GetNextAnimatorClipInfo(std::int32_t layerIndex);
    // A null list raises ArgumentNullException before the handle is looked at.
    void GetCurrentAnimatorClipInfo(std::int32_t layerIndex, const Quenix::List<AnimatorClipInfo>& clips);
    void GetNextAnimatorClipInfo(std::int32_t layerIndex, const Quenix::List<AnimatorClipInfo>& clips);
    std::int32_t GetCurrentAnimatorClipInfoCount(std::int32_t layerIndex);
    std::int32_t GetNextAnimatorClipInfoCount(std::int32_t layerIndex);
    Quenix::String ResolveHash(std::int32_t hash);
    bool IsInTransition(std::int32_t layerIndex);
    std::int32_t get_parameterCount();
    // A fresh array on every call; an index outside it raises IndexOutOfRangeException.
    Quenix::Ref<AnimatorControllerParameter> GetParameter(std::int32_t index);
    static std::int32_t StringToHash(const Quenix::String& name);

    void CrossFadeInFixedTime(const Quenix::String& stateName, float transitionDuration);
    void CrossFadeInFixedTime(const Quenix::String& stateName, float transitionDuration, std::int32_t layer);
    void CrossFadeInFixedTime(const Quenix::String& stateName, float transitionDuration, std::int32_t layer,
                              float fixedTime);
    void CrossFadeInFixedTime(std::int32_t stateNameHash, float transitionDuration);
    void CrossFadeInFixedTime(std::int32_t stateNameHash, float transitionDuration, std::int32_t layer);
    void CrossFadeInFixedTime(std::int32_t stateNameHash, float transitionDuration, std::int32_t layer,
                              float fixedTime);
    void CrossFade(const Quenix::String& stateName, float transitionDuration);
    void CrossFade(const Quenix::String& stateName, float transitionDuration, std::int32_t layer);
    void CrossFade(const Quenix::String& stateName, float transitionDuration, std::int32_t layer,
                   float normalizedTime);
    void CrossFade(std::int32_t stateNameHash, float transitionDuration);
    void CrossFade(std::int32_t stateNameHash, float transitionDuration, std::int32_t layer);
    void CrossFade(std::int32_t stateNameHash, float transitionDuration, std::int32_t layer, float normalizedTime);
    void PlayInFixedTime(const Quenix::String& stateName);
    void PlayInFixedTime(const Quenix::String& stateName, std::int32_t layer);
    void PlayInFixedTime(const Quenix::String& stateName, std::int32_t layer, float fixedTime);
    void PlayInFixedTime(std::int32_t stateNameHash);
    void PlayInFixedTime(std::int32_t stateNameHash, std::int32_t layer);
    void PlayInFixedTime(std::int32_t stateNameHash, std::int32_t layer, float fixedTime);
    void Play(const Quenix::String& stateName);
    void Play(const Quenix::String& stateName, std::int32_t layer);
    void Play(const Quenix::String& stateName, std::int32_t layer, float normalizedTime);
    void Play(std::int32_t stateNameHash);
    void Play(std::int32_t stateNameHash, std::int32_t layer);
    void Play(std::int32_t stateNameHash, std::int32_t layer, float normalizedTime);
    bool HasState(std::int32_t layerIndex, std::int32_t stateID);

    // The static twins, each taking the handle by reference.
    static float GetFloatString(PlayableHandle& handle, const Quenix::String& name);
    static void SetFloatString(PlayableHandle& handle, const Quenix::String& name, float value);
    static float GetFloatID(PlayableHandle& handle, std::int32_t id);
    static void SetFloatID(PlayableHandle& handle, std::int32_t id, float value);
    static bool GetBoolString(PlayableHandle& handle, const Quenix::String& name);
    static void SetBoolString(PlayableHandle& handle, const Quenix::String& name, bool value);
    static bool GetBoolID(PlayableHandle& handle, std::int32_t id);
    static void SetBoolID(PlayableHandle& handle, std::int32_t id, bool value);
    static std::int32_t GetIntegerString(PlayableHandle& handle, const Quenix::String& name);
    static void SetIntegerString(PlayableHandle& handle, const Quenix::String& name, std::int32_t value);
    static std::int32_t GetIntegerID(PlayableHandle& handle, std::int32_t id);
    static void SetIntegerID(PlayableHandle& handle, std::int32_t id, std::int32_t value);
    static void SetTriggerString(PlayableHandle& handle, const Quenix::String& name);
    static void SetTriggerID(PlayableHandle& handle, std::int32_t id);
    static void ResetTriggerString(PlayableHandle& handle, const Quenix::String& name);
    static void ResetTriggerID(PlayableHandle& handle, std::int32_t id);
    static bool IsParameterControlledByCurveString(PlayableHandle& handle, const Quenix::String& name);
    static bool IsParameterControlledByCurveID(PlayableHandle& handle, std::int32_t id);
    static std::int32_t GetLayerCountInternal(PlayableHandle& handle);
    static Quenix::String GetLayerNameInternal(PlayableHandle& handle, std::int32_t layerIndex);
    static std::int32_t GetLayerIndexInternal(PlayableHandle& handle, const Quenix::String& layerName);
    static float GetLayerWeightInternal(PlayableHandle& handle, std::int32_t layerIndex);
    static void SetLayerWeightInternal(PlayableHandle& handle, std::int32_t layerIndex, float weight);
    static AnimatorStateInfo GetCurrentAnimatorStateInfoInternal(PlayableHandle& handle, std::int32_t layerIndex);
    static AnimatorStateInfo GetNextAnimatorStateInfoInternal(PlayableHandle& handle, std::int32_t layerIndex);
    static AnimatorTransitionInfo GetAnimatorTransitionInfoInternal(PlayableHandle& handle, std::int32_t layerIndex);
    static Quenix::Array<AnimatorClipInfo> GetCurrentAnimatorClipInfoInternal(PlayableHandle& handle, std::int32_t layerIndex);
    static Quenix::Array<AnimatorClipInfo> GetNextAnimatorClipInfoInternal(PlayableHandle& handle, std::int32_t layerIndex);
    static std::int32_t GetAnimatorClipInfoCountInternal(PlayableHandle& handle, std::int32_t layerIndex, bool current);
    static Quenix::String ResolveHashInternal(PlayableHandle& handle, std::int32_t hash);
    static bool IsInTransitionInternal(PlayableHandle& handle, std::int32_t layerIndex);
    static std::int32_t GetParameterCountInternal(PlayableHandle& handle);
    static Quenix::Array<Quenix::Ref<AnimatorControllerParameter>> GetParametersArrayInternal(PlayableHandle& handle);
    static bool HasStateInternal(PlayableHandle& handle, std::int32_t layerIndex, std::int32_t stateID);
    static void CrossFadeInFixedTimeInternal(PlayableHandle& handle, std::int32_t stateNameHash, float transitionDuration, std::int32_t layer, float fixedTime);
    static void CrossFadeInternal(PlayableHandle& handle, std::int32_t stateNameHash, float transitionDuration, std::int32_t layer, float normalizedTime);
    static void PlayInFixedTimeInternal(PlayableHandle& handle, std::int32_t stateNameHash, std::int32_t layer, float fixedTime);
    static void PlayInternal(PlayableHandle& handle, std::int32_t stateNameHash, std::int32_t layer, float normalizedTime);
    static Quenix::Ref<RuntimeAnimatorController> GetAnimatorControllerInternal(PlayableHandle& handle);
    static void GetAnimatorClipInfoInternal(AnimatorControllerPlayable* playable, PlayableHandle& handle,
                                            std::int32_t layerIndex, bool isCurrent, Quenix::Object* clips);

    PlayableHandle handle;
};
} // namespace VeltaEngine::Experimental::Director
