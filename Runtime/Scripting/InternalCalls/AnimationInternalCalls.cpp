// The legacy Animation component's and the clip's calls from script code. The calls that hand
// out AnimationState objects or take script AnimationEvent objects need the script-side
// classes of those records and are registered with them.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingString.h"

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
};
} // namespace

void RegisterAnimationInternalCalls()
{
    ScriptingAddInternalCalls(kAnimationInternalCalls);
}
