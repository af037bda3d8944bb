#include "ScriptApi/VeltaEngine/AnimatorOverrideController.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/AnimationClip.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using Quenix::Ref;
using Quenix::String;

AnimatorOverrideController::AnimatorOverrideController()
{
    Internal_CreateAnimatorOverrideController(this, nullptr);
}

void AnimatorOverrideController::set_runtimeAnimatorController(const Ref<RuntimeAnimatorController>& value)
{
    InternalCall<"VeltaEngine.AnimatorOverrideController::set_runtimeAnimatorController("
                 "VeltaEngine.RuntimeAnimatorController)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, value.Get());
}

Ref<AnimationClip> AnimatorOverrideController::operator[](const String& name)
{
    return Internal_GetClipByName(name, true);
}

void AnimatorOverrideController::SetClipByName(const String& name, const Ref<AnimationClip>& clip)
{
    Internal_SetClipByName(name, clip);
}

void AnimatorOverrideController::Internal_CreateAnimatorOverrideController(AnimatorOverrideController* self,
                                                                           RuntimeAnimatorController* controller)
{
    InternalCall<"VeltaEngine.AnimatorOverrideController::Internal_CreateAnimatorOverrideController("
                 "VeltaEngine.AnimatorOverrideController,VeltaEngine.RuntimeAnimatorController)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(self, controller);
}

Ref<AnimationClip> AnimatorOverrideController::Internal_GetClipByName(const String& name, bool returnEffectiveClip)
{
    Ref<Quenix::Object> clip =
        InternalCall<"VeltaEngine.AnimatorOverrideController::Internal_GetClipByName(System.String,System.Boolean)",
                     Ref<Quenix::Object>(Quenix::Object*, Quenix::Object*, bool)>::Invoke(this, name.Get(),
                                                                                          returnEffectiveClip);
    return Ref<AnimationClip>(static_cast<AnimationClip*>(clip.Get()));
}

void AnimatorOverrideController::Internal_SetClipByName(const String& name, const Ref<AnimationClip>& clip)
{
    InternalCall<"VeltaEngine.AnimatorOverrideController::Internal_SetClipByName(System.String,"
                 "VeltaEngine.AnimationClip)",
                 void(Quenix::Object*, Quenix::Object*, Quenix::Object*)>::Invoke(this, name.Get(), clip.Get());
}

const Quenix::ClassInfo& AnimatorOverrideController::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<AnimatorOverrideController>("VeltaEngine", "AnimatorOverrideController");
    return info;
}
} // namespace VeltaEngine
