#include "ScriptApi/VeltaEngine/Experimental/Director/AnimationClipPlayable.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/AnimationClip.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine::Experimental::Director
{
using Quenix::Ref;

Ref<AnimationClip> AnimationClipPlayable::GetAnimationClip(PlayableHandle& handle)
{
    Ref<Quenix::Object> clip =
        InternalCall<"VeltaEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_GetAnimationClip("
                     "VeltaEngine.Experimental.Director.PlayableHandle&)",
                     Ref<Quenix::Object>(PlayableHandle*)>::Invoke(&handle);
    return Ref<AnimationClip>(static_cast<AnimationClip*>(clip.Get()));
}

float AnimationClipPlayable::GetSpeed(PlayableHandle& handle)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_GetSpeed("
                        "VeltaEngine.Experimental.Director.PlayableHandle&)",
                        float(PlayableHandle*)>::Invoke(&handle);
}

void AnimationClipPlayable::SetSpeed(PlayableHandle& handle, float value)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_SetSpeed("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Single)",
                 void(PlayableHandle*, float)>::Invoke(&handle, value);
}

bool AnimationClipPlayable::GetApplyFootIK(PlayableHandle& handle)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_GetApplyFootIK("
                        "VeltaEngine.Experimental.Director.PlayableHandle&)",
                        bool(PlayableHandle*)>::Invoke(&handle);
}

void AnimationClipPlayable::SetApplyFootIK(PlayableHandle& handle, bool value)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_SetApplyFootIK("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Boolean)",
                 void(PlayableHandle*, bool)>::Invoke(&handle, value);
}

bool AnimationClipPlayable::GetRemoveStartOffset(PlayableHandle& handle)
{
    return InternalCall<"VeltaEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_GetRemoveStartOffset("
                        "VeltaEngine.Experimental.Director.PlayableHandle&)",
                        bool(PlayableHandle*)>::Invoke(&handle);
}

void AnimationClipPlayable::SetRemoveStartOffset(PlayableHandle& handle, bool value)
{
    InternalCall<"VeltaEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_SetRemoveStartOffset("
                 "VeltaEngine.Experimental.Director.PlayableHandle&,System.Boolean)",
                 void(PlayableHandle*, bool)>::Invoke(&handle, value);
}

const Quenix::ClassInfo& AnimationClipPlayable::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&AnimationClipPlayable::handle, "handle", kFieldPrivate)};
    static const ClassInfo info =
        DescribeClass<AnimationClipPlayable>("VeltaEngine.Experimental.Director", "AnimationClipPlayable", fields);
    return info;
}
} // namespace VeltaEngine::Experimental::Director
