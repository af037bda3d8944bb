#include "Runtime/Scripting/InternalCalls/AnimatorControllerPlayableInternalCalls.h"

#include "Platform/Quenix/String.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Director/PlayableHandle.h"
#include "Runtime/Scripting/InternalCalls/AnimatorInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/PlayableHandleCheck.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Scripting/ScriptingString.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
AnimatorControllerPlayable* ControllerPlayableOf(const PlayableHandle* handle)
{
    if (handle == nullptr || !IsValidPlayableHandle(*handle))
        return nullptr;
    return dynamic_cast<AnimatorControllerPlayable*>(handle->Get());
}

// Every refusal of the playable is reported: a wrong type, a missing parameter, no controller,
// a curve-driven parameter.
bool IsReportedStatus(std::uint32_t status)
{
    return status != kParameterOk;
}

std::string NameOf(ScriptingObject* name)
{
    return name != nullptr ? std::string(ScriptingStringTobasic_string(name).c_str())
                           : std::string();
}

// Runs a parameter access by name and reports its failure with the name.
template <class Access>
void ByName(const PlayableHandle* handle, ScriptingObject* name, Access access)
{
    AnimatorControllerPlayable* playable = ControllerPlayableOf(handle);
    if (playable == nullptr)
        return;
    const std::string text = NameOf(name);
    const std::uint32_t status = access(*playable, AnimatorNameHash(text));
    if (IsReportedStatus(status))
        playable->ReportParameterError(status, text, 0);
}

// Runs a parameter access by id and reports its failure with the id.
template <class Access>
void ById(const PlayableHandle* handle, std::int32_t id, Access access)
{
    AnimatorControllerPlayable* playable = ControllerPlayableOf(handle);
    if (playable == nullptr)
        return;
    const std::uint32_t status = access(*playable, static_cast<std::uint32_t>(id));
    if (IsReportedStatus(status))
        playable->ReportParameterHashError(status, static_cast<std::uint32_t>(id), 0);
}

template <class T>
auto Setter(T value, std::uint32_t (AnimatorControllerPlayable::*set)(std::uint32_t, T))
{
    return [value, set](AnimatorControllerPlayable& playable, std::uint32_t id)
    { return (playable.*set)(id, value); };
}

template <class T>
auto Getter(T& value, std::uint32_t (AnimatorControllerPlayable::*get)(std::uint32_t, T&) const)
{
    return [&value, get](AnimatorControllerPlayable& playable, std::uint32_t id)
    {
        const std::uint32_t status = (playable.*get)(id, value);
        if (status != kParameterOk)
            value = T();
        return status;
    };
}

// The four calls of one parameter type: set and get, by name and by id.
template <class T, std::uint32_t (AnimatorControllerPlayable::*Set)(std::uint32_t, T),
          std::uint32_t (AnimatorControllerPlayable::*Get)(std::uint32_t, T&) const>
struct ParameterCalls
{
    static void SetString(const PlayableHandle* h, ScriptingObject* name, T v)
    {
        ByName(h, name, Setter(v, Set));
    }
    static void SetID(const PlayableHandle* h, std::int32_t id, T v)
    {
        ById(h, id, Setter(v, Set));
    }
    static T GetString(const PlayableHandle* h, ScriptingObject* name)
    {
        T v{};
        ByName(h, name, Getter(v, Get));
        return v;
    }
    static T GetID(const PlayableHandle* h, std::int32_t id)
    {
        T v{};
        ById(h, id, Getter(v, Get));
        return v;
    }
};
using FloatCalls = ParameterCalls<float, &AnimatorControllerPlayable::SetFloat,
                                  &AnimatorControllerPlayable::GetFloat>;
using BoolCalls = ParameterCalls<bool, &AnimatorControllerPlayable::SetBool,
                                 &AnimatorControllerPlayable::GetBool>;
using IntegerCalls = ParameterCalls<std::int32_t, &AnimatorControllerPlayable::SetInteger,
                                    &AnimatorControllerPlayable::GetInteger>;

// Setting or resetting a trigger, by name and by id.
template <bool Value>
struct TriggerCalls
{
    static void String(const PlayableHandle* h, ScriptingObject* name)
    {
        ByName(h, name, Setter(Value, &AnimatorControllerPlayable::SetBool));
    }
    static void ID(const PlayableHandle* h, std::int32_t id)
    {
        ById(h, id, Setter(Value, &AnimatorControllerPlayable::SetBool));
    }
};
// The curve query answers true for a curve-driven parameter and false otherwise; a missing
// parameter or a playable without controller is reported as the other parameter calls report.
auto CurveQuery(bool& driven)
{
    return [&driven](AnimatorControllerPlayable& playable, std::uint32_t id)
    {
        const std::uint32_t status = playable.IsCurveDriven(id);
        driven = status == kParameterCurveDriven;
        return driven ? kParameterOk : status;
    };
}
bool IsParameterControlledByCurveString(const PlayableHandle* h, ScriptingObject* name)
{
    bool driven = false;
    ByName(h, name, CurveQuery(driven));
    return driven;
}
bool IsParameterControlledByCurveID(const PlayableHandle* h, std::int32_t id)
{
    bool driven = false;
    ById(h, id, CurveQuery(driven));
    return driven;
}

ScriptingObjectPtr GetAnimatorControllerInternal(const PlayableHandle* h)
{
    const AnimatorControllerPlayable* playable = CheckedPlayableOf<AnimatorControllerPlayable>(h);
    return playable != nullptr ? GetOrCreateManagedWrapper(playable->GetController()) : nullptr;
}
std::int32_t GetLayerCountInternal(const PlayableHandle* h)
{
    const AnimatorControllerPlayable* playable = ControllerPlayableOf(h);
    return playable != nullptr ? playable->GetLayerCount() : 0;
}
ScriptingObjectPtr GetLayerNameInternal(const PlayableHandle* h, std::int32_t layer)
{
    const AnimatorControllerPlayable* playable = CheckedPlayableOf<AnimatorControllerPlayable>(h);
    return ScriptingStringNew(playable != nullptr ? playable->GetLayerName(layer).c_str() : "");
}
std::int32_t GetLayerIndexInternal(const PlayableHandle* h, ScriptingObject* name)
{
    const AnimatorControllerPlayable* playable = CheckedPlayableOf<AnimatorControllerPlayable>(h);
    return playable != nullptr ? playable->GetLayerIndex(NameOf(name)) : -1;
}
float GetLayerWeightInternal(const PlayableHandle* h, std::int32_t layer)
{
    const AnimatorControllerPlayable* playable = CheckedPlayableOf<AnimatorControllerPlayable>(h);
    return playable != nullptr ? playable->GetLayerWeight(layer) : 0.0f;
}
void SetLayerWeightInternal(const PlayableHandle* h, std::int32_t layer, float weight)
{
    if (AnimatorControllerPlayable* playable = CheckedPlayableOf<AnimatorControllerPlayable>(h))
        playable->SetLayerWeight(layer, weight);
}
ScriptAnimatorStateInfo StateInfoOf(const PlayableHandle* h, std::int32_t layer, int kind)
{
    AnimatorStateInfo info;
    const AnimatorControllerPlayable* playable = CheckedPlayableOf<AnimatorControllerPlayable>(h);
    if (playable == nullptr || !playable->ValidateLayerIndex(layer) ||
        !playable->GetStateInfo(layer, kind, info))
        return ScriptAnimatorStateInfo{};
    return ToScriptAnimatorStateInfo(info);
}
ScriptAnimatorStateInfo GetCurrentAnimatorStateInfoInternal(const PlayableHandle* h,
                                                            std::int32_t layer)
{
    return StateInfoOf(h, layer, kCurrentStateInfo);
}
ScriptAnimatorStateInfo GetNextAnimatorStateInfoInternal(const PlayableHandle* h,
                                                         std::int32_t layer)
{
    return StateInfoOf(h, layer, kNextStateInfo);
}
ScriptAnimatorTransitionInfo GetAnimatorTransitionInfoInternal(const PlayableHandle* h,
                                                               std::int32_t layer)
{
    AnimatorTransitionInfo info;
    const AnimatorControllerPlayable* playable = CheckedPlayableOf<AnimatorControllerPlayable>(h);
    if (playable == nullptr || !playable->ValidateLayerIndex(layer) ||
        !playable->GetTransitionInfo(layer, info))
        return ScriptAnimatorTransitionInfo{};
    return ToScriptAnimatorTransitionInfo(info);
}
std::vector<AnimatorClipInfo> ClipInfosOf(const PlayableHandle* h, std::int32_t layer, bool current)
{
    const AnimatorControllerPlayable* playable = CheckedPlayableOf<AnimatorControllerPlayable>(h);
    if (playable == nullptr || !playable->ValidateLayerIndex(layer))
        return {};
    return playable->GetClipInfos(layer, current);
}
ScriptingObjectPtr GetCurrentAnimatorClipInfoInternal(const PlayableHandle* h, std::int32_t layer)
{
    return NewScriptAnimatorClipInfoArray(ClipInfosOf(h, layer, true));
}
ScriptingObjectPtr GetNextAnimatorClipInfoInternal(const PlayableHandle* h, std::int32_t layer)
{
    return NewScriptAnimatorClipInfoArray(ClipInfosOf(h, layer, false));
}
std::int32_t GetAnimatorClipInfoCountInternal(const PlayableHandle* h, std::int32_t layer,
                                              bool isCurrent)
{
    return static_cast<std::int32_t>(ClipInfosOf(h, layer, isCurrent).size());
}
// Fills the caller's list in place (the controller playable object passed first is not used).
void GetAnimatorClipInfoInternal(ScriptingObject*, const PlayableHandle* h, std::int32_t layer,
                                 bool isCurrent, ScriptingObject* clips)
{
    FillScriptAnimatorClipInfoList(
        clips, GetAnimationScriptingClasses().animatorClipInfo,
        ClipInfosOf(h, layer, isCurrent));
}
ScriptingObjectPtr GetParametersArrayInternal(const PlayableHandle* h)
{
    const AnimatorControllerPlayable* playable = CheckedPlayableOf<AnimatorControllerPlayable>(h);
    return NewScriptAnimatorControllerParameterArray(
        GetAnimationScriptingClasses().animatorControllerParameter,
        playable != nullptr ? playable->GetParameters() : std::vector<AnimatorParameterInfo>());
}
ScriptingObjectPtr ResolveHashInternal(const PlayableHandle* h, std::int32_t hash)
{
    const AnimatorControllerPlayable* playable = CheckedPlayableOf<AnimatorControllerPlayable>(h);
    return ScriptingStringNew(
        playable != nullptr ? playable->ResolveHash(static_cast<std::uint32_t>(hash)).c_str() : "");
}
bool IsInTransitionInternal(const PlayableHandle* h, std::int32_t layer)
{
    const AnimatorControllerPlayable* playable = CheckedPlayableOf<AnimatorControllerPlayable>(h);
    return playable != nullptr && playable->IsInTransition(layer);
}
std::int32_t GetParameterCountInternal(const PlayableHandle* h)
{
    const AnimatorControllerPlayable* playable = CheckedPlayableOf<AnimatorControllerPlayable>(h);
    return playable != nullptr ? static_cast<std::int32_t>(playable->GetParameters().size()) : 0;
}
bool HasStateInternal(const PlayableHandle* h, std::int32_t layer, std::int32_t stateId)
{
    const AnimatorControllerPlayable* playable = CheckedPlayableOf<AnimatorControllerPlayable>(h);
    return playable != nullptr && playable->HasState(layer, static_cast<std::uint32_t>(stateId));
}
void Request(const PlayableHandle* h, std::int32_t stateId, std::int32_t layer, bool fixed,
             float start, float duration)
{
    if (AnimatorControllerPlayable* playable = CheckedPlayableOf<AnimatorControllerPlayable>(h))
        playable->RequestState(layer, static_cast<std::uint32_t>(stateId), fixed, start, duration,
                               0.0f);
}
void PlayInternal(const PlayableHandle* h, std::int32_t stateId, std::int32_t layer,
                  float normalizedTime)
{
    Request(h, stateId, layer, false, normalizedTime, 0.0f);
}
void PlayInFixedTimeInternal(const PlayableHandle* h, std::int32_t stateId, std::int32_t layer,
                             float fixedTime)
{
    Request(h, stateId, layer, true, fixedTime, 0.0f);
}
void CrossFadeInternal(const PlayableHandle* h, std::int32_t stateId, float duration,
                       std::int32_t layer, float normalizedTime)
{
    Request(h, stateId, layer, false, normalizedTime, duration);
}
void CrossFadeInFixedTimeInternal(const PlayableHandle* h, std::int32_t stateId, float duration,
                                  std::int32_t layer, float fixedTime)
{
    Request(h, stateId, layer, true, fixedTime, duration);
}

#define CONTROLLER_PLAYABLE_CALL(name, function)                                                   \
    VELTA_INTERNAL_CALL("Experimental.Director.AnimatorControllerPlayable", name, function)

// The set and get calls of one parameter type, by name and by id.
#define PARAMETER_CALLS(type, calls)                                                               \
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_Set" type "String", calls::SetString),                 \
        CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_Set" type "ID", calls::SetID),                     \
        CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_Get" type "String", calls::GetString),             \
        CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_Get" type "ID", calls::GetID)

const InternalCallEntry kControllerPlayableInternalCalls[] = {
    CONTROLLER_PLAYABLE_CALL("StringToHash", Animator_StringToHash),
    PARAMETER_CALLS("Float", FloatCalls),
    PARAMETER_CALLS("Bool", BoolCalls),
    PARAMETER_CALLS("Integer", IntegerCalls),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_SetTriggerString", TriggerCalls<true>::String),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_SetTriggerID", TriggerCalls<true>::ID),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_ResetTriggerString", TriggerCalls<false>::String),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_ResetTriggerID", TriggerCalls<false>::ID),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_IsParameterControlledByCurveString",
                             IsParameterControlledByCurveString),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_IsParameterControlledByCurveID",
                             IsParameterControlledByCurveID),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_GetAnimatorControllerInternal",
                             GetAnimatorControllerInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_GetLayerCountInternal", GetLayerCountInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_GetLayerNameInternal", GetLayerNameInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_GetLayerIndexInternal", GetLayerIndexInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_GetLayerWeightInternal", GetLayerWeightInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_SetLayerWeightInternal", SetLayerWeightInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_GetCurrentAnimatorStateInfoInternal",
                             GetCurrentAnimatorStateInfoInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_GetAnimatorTransitionInfoInternal",
                             GetAnimatorTransitionInfoInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_GetCurrentAnimatorClipInfoInternal",
                             GetCurrentAnimatorClipInfoInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_GetNextAnimatorClipInfoInternal",
                             GetNextAnimatorClipInfoInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_GetAnimatorClipInfoCountInternal",
                             GetAnimatorClipInfoCountInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_GetAnimatorClipInfoInternal",
                             GetAnimatorClipInfoInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_GetParametersArrayInternal", GetParametersArrayInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_GetNextAnimatorStateInfoInternal",
                             GetNextAnimatorStateInfoInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_ResolveHashInternal", ResolveHashInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_IsInTransitionInternal", IsInTransitionInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_GetParameterCountInternal", GetParameterCountInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_HasStateInternal", HasStateInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_PlayInternal", PlayInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_PlayInFixedTimeInternal", PlayInFixedTimeInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_CrossFadeInternal", CrossFadeInternal),
    CONTROLLER_PLAYABLE_CALL("INTERNAL_CALL_CrossFadeInFixedTimeInternal",
                             CrossFadeInFixedTimeInternal),
};
#undef PARAMETER_CALLS
#undef CONTROLLER_PLAYABLE_CALL
} // namespace

void RegisterAnimatorControllerPlayableInternalCalls()
{
    ScriptingAddInternalCalls(kControllerPlayableInternalCalls);
}

void FillScriptAnimatorClipInfoList(ScriptingObject* list, const ScriptingClass* elementClass,
                                    const std::vector<AnimatorClipInfo>& clips)
{
    std::vector<ScriptAnimatorClipInfo> elements;
    for (const AnimatorClipInfo& clip : clips)
        elements.push_back({clip.clip, clip.weight});
    ScriptingListAssignValues(list, elementClass, elements.data(),
                              static_cast<std::int32_t>(elements.size()), sizeof(ScriptAnimatorClipInfo));
}

ScriptingObjectPtr NewScriptAnimatorControllerParameterArray(const ScriptingClass* elementClass,
                                                             const std::vector<AnimatorParameterInfo>& parameters)
{
    ScriptingObjectPtr array = ScriptingArrayNew(elementClass, static_cast<std::int32_t>(parameters.size()));
    if (array.Get() == nullptr)
        return array;
    for (std::size_t i = 0; i < parameters.size(); ++i)
    {
        // Made without a constructor; the fields are written as they are.
        ScriptingObjectPtr element = ScriptingObjectNew(elementClass);
        if (element.Get() == nullptr)
            continue;
        const AnimatorParameterInfo& parameter = parameters[i];
        if (void* name = ScriptingObjectFieldAddress(element.Get(), "m_Name"))
            *static_cast<Quenix::String*>(name) = Quenix::String::FromUtf8(parameter.name.c_str());
        StoreScriptingObjectField(element.Get(), "m_Type", static_cast<std::int32_t>(parameter.type));
        StoreScriptingObjectField(element.Get(), "m_DefaultFloat", parameter.defaultFloat);
        StoreScriptingObjectField(element.Get(), "m_DefaultInt", parameter.defaultInt);
        StoreScriptingObjectField(element.Get(), "m_DefaultBool", parameter.defaultBool);
        ScriptingArraySetReference(array.Get(), static_cast<std::int32_t>(i), element.Get());
    }
    return array;
}
