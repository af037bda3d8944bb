// The legacy Animation component's, its states' and the clip's calls from script code. States
// reach script code as tracked references bound through the state's own handle.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Scripting/TrackedScriptHandle.h"

#include <cstring>
#include <string>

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

std::string NameOf(ScriptingObject* name)
{
    return std::string(ScriptingStringTobasic_string(name).c_str());
}

// The state behind a script AnimationState: "GetRef" for a null wrapper or a state gone.
AnimationState& UnwrapState(ScriptingObject* self)
{
    void* handle = ScriptingObjectFirstField<void*>(self);
    if (handle == nullptr)
        RaiseNullReferenceException("GetRef");
    return static_cast<AnimationState&>(*TrackedScriptHandle::FromHandle(handle));
}

ScriptingObject* StateWrapper(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    return ManagedWrapperForHandle(&state->scriptHandle, GetAnimationScriptingClasses().animationState);
}

template <class T>
T FieldOf(ScriptingObject* event, const char* name)
{
    T value{};
    if (const void* address = ScriptingObjectFieldAddress(event, name))
        std::memcpy(&value, address, sizeof value);
    return value;
}

basic_string StringFieldOf(ScriptingObject* event, const char* name)
{
    ScriptingObject* text = FieldOf<ScriptingObject*>(event, name);
    return text != nullptr ? ScriptingStringTobasic_string(text) : basic_string();
}

// The script event's fields in their declared order.
AnimationEvent EventFromScript(ScriptingObject* event)
{
    AnimationEvent converted;
    converted.time = FieldOf<float>(event, "m_Time");
    converted.functionName = StringFieldOf(event, "m_FunctionName");
    converted.data = StringFieldOf(event, "m_Data");
    Object* parameter = ManagedObjectNativePointer(FieldOf<ScriptingObject*>(event, "m_ObjectReferenceParameter"));
    converted.objectReferenceParameter = PPtr<Object>(parameter);
    converted.floatParameter = FieldOf<float>(event, "m_FloatParameter");
    converted.intParameter = FieldOf<std::int32_t>(event, "m_IntParameter");
    converted.messageOptions = FieldOf<std::int32_t>(event, "m_MessageOptions");
    return converted;
}

ScriptingObjectPtr Animation_get_clip(ScriptingObject* self)
{
    return GetOrCreateManagedWrapper(UnwrapSelf<Animation>(self).GetClip().Get());
}

void Animation_set_playAutomatically(ScriptingObject* self, bool play)
{
    UnwrapSelf<Animation>(self).SetPlayAutomatically(play);
}

void Animation_set_wrapMode(ScriptingObject* self, std::int32_t mode)
{
    UnwrapSelf<Animation>(self).SetWrapMode(mode);
}

void Animation_INTERNAL_CALL_Stop(ScriptingObject* self)
{
    UnwrapSelf<Animation>(self).Stop();
}

void Animation_Internal_RewindByName(ScriptingObject* self, ScriptingObject* name)
{
    UnwrapSelf<Animation>(self).RewindName(NameOf(name));
}

void Animation_INTERNAL_CALL_Rewind(ScriptingObject* self)
{
    UnwrapSelf<Animation>(self).RewindAll();
}

void Animation_INTERNAL_CALL_Sample(ScriptingObject* self)
{
    UnwrapSelf<Animation>(self).Sample();
}

bool Animation_get_isPlaying(ScriptingObject* self)
{
    return UnwrapSelf<Animation>(self).IsPlaying();
}

bool Animation_IsPlaying(ScriptingObject* self, ScriptingObject* name)
{
    return UnwrapSelf<Animation>(self).IsPlayingName(NameOf(name));
}

bool Animation_PlayDefaultAnimation(ScriptingObject* self, std::int32_t mode)
{
    return UnwrapSelf<Animation>(self).PlayDefault(mode);
}

bool Animation_Play(ScriptingObject* self, ScriptingObject* name, std::int32_t mode)
{
    return UnwrapSelf<Animation>(self).Play(NameOf(name), mode);
}

std::int32_t Animation_GetStateCount(ScriptingObject* self)
{
    return std::int32_t(UnwrapSelf<Animation>(self).GetStateCount());
}

ScriptingObjectPtr Animation_GetState(ScriptingObject* self, ScriptingObject* name)
{
    return StateWrapper(UnwrapSelf<Animation>(self).GetState(NameOf(name)));
}

ScriptingObjectPtr Animation_GetStateAtIndex(ScriptingObject* self, std::int32_t index)
{
    Animation& animation = UnwrapSelf<Animation>(self);
    if (index < 0 || std::size_t(index) >= animation.GetStateCount())
        RaiseEngineException("Animation State out of bounds!");
    return StateWrapper(animation.GetStateAtIndex(std::size_t(index)));
}

void Animation_AddClip(ScriptingObject* self, ScriptingObject* clip, ScriptingObject* newName,
                       std::int32_t firstFrame, std::int32_t lastFrame, bool addLoopFrame)
{
    Animation& animation = UnwrapSelf<Animation>(self);
    animation.AddClip(&UnwrapSelf<AnimationClip>(clip), NameOf(newName), firstFrame, lastFrame, addLoopFrame);
}

void Animation_set_cullingType(ScriptingObject* self, std::int32_t type)
{
    UnwrapSelf<Animation>(self).SetCullingType(type);
}

void AnimationClip_SampleAnimation(ScriptingObject* self, ScriptingObject* gameObject, float time)
{
    AnimationClip& clip = UnwrapSelf<AnimationClip>(self);
    AnimationClip::SampleAnimation(UnwrapSelf<GameObject>(gameObject), clip, clip.GetWrapMode(),
                                   time);
}

float AnimationClip_get_length(ScriptingObject* self)
{
    return UnwrapSelf<AnimationClip>(self).GetLength();
}

void AnimationClip_AddEventInternal(ScriptingObject* self, ScriptingObject* event)
{
    AnimationClip& clip = UnwrapSelf<AnimationClip>(self);
    clip.AddEvent(EventFromScript(event));
}

void AnimationState_set_enabled(ScriptingObject* self, bool enabled)
{
    UnwrapState(self).SetEnabled(enabled);
}

float AnimationState_get_time(ScriptingObject* self)
{
    return float(UnwrapState(self).GetTime());
}

void AnimationState_set_time(ScriptingObject* self, float time)
{
    UnwrapState(self).SetTime(time);
}

float AnimationState_get_speed(ScriptingObject* self)
{
    return UnwrapState(self).GetSpeed();
}

void AnimationState_set_speed(ScriptingObject* self, float speed)
{
    UnwrapState(self).SetSpeed(speed);
}

float AnimationState_get_length(ScriptingObject* self)
{
    return UnwrapState(self).GetRange().second;
}

ScriptingObjectPtr AnimationState_get_clip(ScriptingObject* self)
{
    return GetOrCreateManagedWrapper(UnwrapState(self).GetClip());
}

ScriptingObjectPtr AnimationState_get_name(ScriptingObject* self)
{
    const std::string& name = UnwrapState(self).GetName();
    return ScriptingStringNewLength(name.data(), static_cast<std::int32_t>(name.size()));
}

const InternalCallEntry kAnimationInternalCalls[] = {
    VELTA_INTERNAL_CALL("AnimationClip", "SampleAnimation", AnimationClip_SampleAnimation),
    VELTA_INTERNAL_CALL("AnimationClip", "get_length", AnimationClip_get_length),
    VELTA_INTERNAL_CALL("Animation", "get_clip", Animation_get_clip),
    VELTA_INTERNAL_CALL("Animation", "set_playAutomatically", Animation_set_playAutomatically),
    VELTA_INTERNAL_CALL("Animation", "set_wrapMode", Animation_set_wrapMode),
    VELTA_INTERNAL_CALL("Animation", "INTERNAL_CALL_Stop", Animation_INTERNAL_CALL_Stop),
    VELTA_INTERNAL_CALL("Animation", "Internal_RewindByName", Animation_Internal_RewindByName),
    VELTA_INTERNAL_CALL("Animation", "INTERNAL_CALL_Rewind", Animation_INTERNAL_CALL_Rewind),
    VELTA_INTERNAL_CALL("Animation", "INTERNAL_CALL_Sample", Animation_INTERNAL_CALL_Sample),
    VELTA_INTERNAL_CALL("Animation", "get_isPlaying", Animation_get_isPlaying),
    VELTA_INTERNAL_CALL("Animation", "IsPlaying", Animation_IsPlaying),
    VELTA_INTERNAL_CALL("Animation", "Play", Animation_Play),
    VELTA_INTERNAL_CALL("Animation", "PlayDefaultAnimation", Animation_PlayDefaultAnimation),
    VELTA_INTERNAL_CALL("Animation", "GetStateCount", Animation_GetStateCount),
    VELTA_INTERNAL_CALL("Animation", "set_cullingType", Animation_set_cullingType),
    VELTA_INTERNAL_CALL("Animation", "GetState", Animation_GetState),
    VELTA_INTERNAL_CALL("Animation", "GetStateAtIndex", Animation_GetStateAtIndex),
    VELTA_INTERNAL_CALL("Animation", "AddClip", Animation_AddClip),
    VELTA_INTERNAL_CALL("AnimationClip", "AddEventInternal", AnimationClip_AddEventInternal),
    VELTA_INTERNAL_CALL("AnimationState", "set_enabled", AnimationState_set_enabled),
    VELTA_INTERNAL_CALL("AnimationState", "get_time", AnimationState_get_time),
    VELTA_INTERNAL_CALL("AnimationState", "set_time", AnimationState_set_time),
    VELTA_INTERNAL_CALL("AnimationState", "get_speed", AnimationState_get_speed),
    VELTA_INTERNAL_CALL("AnimationState", "set_speed", AnimationState_set_speed),
    VELTA_INTERNAL_CALL("AnimationState", "get_length", AnimationState_get_length),
    VELTA_INTERNAL_CALL("AnimationState", "get_clip", AnimationState_get_clip),
    VELTA_INTERNAL_CALL("AnimationState", "get_name", AnimationState_get_name),
};
} // namespace

void RegisterAnimationInternalCalls()
{
    ScriptingAddInternalCalls(kAnimationInternalCalls);
}
