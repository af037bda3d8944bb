// The playable handles', the clip playable's and the offset playable's calls from script code.
// Script code holds a playable as a handle struct (the record pointer and its version) passed
// by reference. Every call but IsValid checks the handle first (CheckPlayableHandle raises for a
// default, freed or null one); a live playable of another kind reads as null, -1 or false and
// ignores writes.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableHandle.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/AnimatorControllerPlayableInternalCalls.h"
#include "Runtime/Scripting/InternalCalls/PlayableHandleCheck.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
static_assert(sizeof(PlayableHandle) == 2 * sizeof(void*), "the script struct is a pointer and a version");

AnimationClipPlayable* ClipPlayableOf(const PlayableHandle* handle)
{
    return CheckedPlayableOf<AnimationClipPlayable>(handle);
}

bool PlayableHandle_INTERNAL_CALL_IsValidInternal(const PlayableHandle* handle)
{
    return handle != nullptr && IsValidPlayableHandle(*handle);
}

ScriptingObjectPtr AnimationClipPlayable_INTERNAL_CALL_GetAnimationClip(const PlayableHandle* handle)
{
    const AnimationClipPlayable* playable = ClipPlayableOf(handle);
    const AnimationClip* clip = playable != nullptr ? playable->GetClip() : nullptr;
    return clip != nullptr ? GetOrCreateManagedWrapper(const_cast<AnimationClip*>(clip)) : nullptr;
}

// Script code sees the speed as a float; the playable keeps it as a double.
float AnimationClipPlayable_INTERNAL_CALL_GetSpeed(const PlayableHandle* handle)
{
    const AnimationClipPlayable* playable = ClipPlayableOf(handle);
    return playable != nullptr ? static_cast<float>(playable->GetSpeed()) : -1.0f;
}

void AnimationClipPlayable_INTERNAL_CALL_SetSpeed(const PlayableHandle* handle, float speed)
{
    if (AnimationClipPlayable* playable = ClipPlayableOf(handle))
        playable->SetSpeed(speed);
}

bool AnimationClipPlayable_INTERNAL_CALL_GetApplyFootIK(const PlayableHandle* handle)
{
    const AnimationClipPlayable* playable = ClipPlayableOf(handle);
    return playable != nullptr && playable->GetApplyFootIK();
}

void AnimationClipPlayable_INTERNAL_CALL_SetApplyFootIK(const PlayableHandle* handle, bool apply)
{
    if (AnimationClipPlayable* playable = ClipPlayableOf(handle))
        playable->SetApplyFootIK(apply);
}

bool AnimationClipPlayable_INTERNAL_CALL_GetRemoveStartOffset(const PlayableHandle* handle)
{
    const AnimationClipPlayable* playable = ClipPlayableOf(handle);
    return playable != nullptr && playable->GetRemoveStartOffset();
}

void AnimationClipPlayable_INTERNAL_CALL_SetRemoveStartOffset(const PlayableHandle* handle, bool remove)
{
    if (AnimationClipPlayable* playable = ClipPlayableOf(handle))
        playable->SetRemoveStartOffset(remove);
}

// No playable kind carries an offset, so every checked handle names a node of another kind:
// reads give the zero position and the identity rotation, writes change nothing.
void AnimationOffsetPlayable_INTERNAL_CALL_GetPosition(const PlayableHandle* handle, Vector3f* position)
{
    CheckPlayableHandle(handle);
    if (position != nullptr)
        *position = Vector3f();
}

void AnimationOffsetPlayable_INTERNAL_CALL_SetPosition(const PlayableHandle* handle, const Vector3f*)
{
    CheckPlayableHandle(handle);
}

void AnimationOffsetPlayable_INTERNAL_CALL_GetRotation(const PlayableHandle* handle, Quaternionf* rotation)
{
    CheckPlayableHandle(handle);
    if (rotation != nullptr)
        *rotation = Quaternionf();
}

void AnimationOffsetPlayable_INTERNAL_CALL_SetRotation(const PlayableHandle* handle, const Quaternionf*)
{
    CheckPlayableHandle(handle);
}

const InternalCallEntry kPlayableInternalCalls[] = {
    VELTA_INTERNAL_CALL("Experimental.Director.PlayableHandle", "INTERNAL_CALL_IsValidInternal",
                        PlayableHandle_INTERNAL_CALL_IsValidInternal),
    VELTA_INTERNAL_CALL("Experimental.Director.AnimationClipPlayable", "INTERNAL_CALL_GetAnimationClip",
                        AnimationClipPlayable_INTERNAL_CALL_GetAnimationClip),
    VELTA_INTERNAL_CALL("Experimental.Director.AnimationClipPlayable", "INTERNAL_CALL_GetSpeed",
                        AnimationClipPlayable_INTERNAL_CALL_GetSpeed),
    VELTA_INTERNAL_CALL("Experimental.Director.AnimationClipPlayable", "INTERNAL_CALL_SetSpeed",
                        AnimationClipPlayable_INTERNAL_CALL_SetSpeed),
    VELTA_INTERNAL_CALL("Experimental.Director.AnimationClipPlayable", "INTERNAL_CALL_GetApplyFootIK",
                        AnimationClipPlayable_INTERNAL_CALL_GetApplyFootIK),
    VELTA_INTERNAL_CALL("Experimental.Director.AnimationClipPlayable", "INTERNAL_CALL_SetApplyFootIK",
                        AnimationClipPlayable_INTERNAL_CALL_SetApplyFootIK),
    VELTA_INTERNAL_CALL("Experimental.Director.AnimationClipPlayable", "INTERNAL_CALL_GetRemoveStartOffset",
                        AnimationClipPlayable_INTERNAL_CALL_GetRemoveStartOffset),
    VELTA_INTERNAL_CALL("Experimental.Director.AnimationClipPlayable", "INTERNAL_CALL_SetRemoveStartOffset",
                        AnimationClipPlayable_INTERNAL_CALL_SetRemoveStartOffset),
    VELTA_INTERNAL_CALL("Experimental.Director.AnimationOffsetPlayable", "INTERNAL_CALL_GetPosition",
                        AnimationOffsetPlayable_INTERNAL_CALL_GetPosition),
    VELTA_INTERNAL_CALL("Experimental.Director.AnimationOffsetPlayable", "INTERNAL_CALL_SetPosition",
                        AnimationOffsetPlayable_INTERNAL_CALL_SetPosition),
    VELTA_INTERNAL_CALL("Experimental.Director.AnimationOffsetPlayable", "INTERNAL_CALL_GetRotation",
                        AnimationOffsetPlayable_INTERNAL_CALL_GetRotation),
    VELTA_INTERNAL_CALL("Experimental.Director.AnimationOffsetPlayable", "INTERNAL_CALL_SetRotation",
                        AnimationOffsetPlayable_INTERNAL_CALL_SetRotation),
};
} // namespace

void RegisterPlayableInternalCalls()
{
    ScriptingAddInternalCalls(kPlayableInternalCalls);
    RegisterAnimatorControllerPlayableInternalCalls();
}
