#pragma once

#include "ScriptApi/VeltaEngine/RuntimeAnimatorController.h"

namespace VeltaEngine
{
// A controller that plays its base controller's states with some clips replaced, looked up by
// the name of the clip they replace. Made by script code; the constructor makes its engine object.
class AnimatorOverrideController : public RuntimeAnimatorController
{
    QUENIX_CLASS(AnimatorOverrideController, RuntimeAnimatorController);

public:
    AnimatorOverrideController();

    void set_runtimeAnimatorController(const Quenix::Ref<RuntimeAnimatorController>& value);
    // The clip in effect for the base clip of that name.
    Quenix::Ref<AnimationClip> operator[](const Quenix::String& name);
    void SetClipByName(const Quenix::String& name, const Quenix::Ref<AnimationClip>& clip);

    static void Internal_CreateAnimatorOverrideController(AnimatorOverrideController* self,
                                                          RuntimeAnimatorController* controller);
    Quenix::Ref<AnimationClip> Internal_GetClipByName(const Quenix::String& name, bool returnEffectiveClip);
    void Internal_SetClipByName(const Quenix::String& name, const Quenix::Ref<AnimationClip>& clip);
};
} // namespace VeltaEngine
