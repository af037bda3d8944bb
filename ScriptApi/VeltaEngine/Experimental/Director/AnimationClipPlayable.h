#pragma once

#include "Platform/Quenix/Object.h"
#include "ScriptApi/VeltaEngine/Experimental/Director/PlayableHandle.h"

namespace VeltaEngine
{
class AnimationClip;
}

namespace VeltaEngine::Experimental::Director
{
// A graph node that plays one clip.
class AnimationClipPlayable : public Quenix::Object
{
    QUENIX_CLASS(AnimationClipPlayable, Quenix::Object);

public:
    AnimationClipPlayable() = default;

    Quenix::Ref<AnimationClip> get_clip() { return GetAnimationClip(handle); }
    float get_speed() { return GetSpeed(handle); }
    void set_speed(float value) { SetSpeed(handle, value); }
    bool get_applyFootIK() { return GetApplyFootIK(handle); }
    void set_applyFootIK(bool value) { SetApplyFootIK(handle, value); }
    bool get_removeStartOffset() { return GetRemoveStartOffset(handle); }
    void set_removeStartOffset(bool value) { SetRemoveStartOffset(handle, value); }

    static Quenix::Ref<AnimationClip> GetAnimationClip(PlayableHandle& handle);
    static float GetSpeed(PlayableHandle& handle);
    static void SetSpeed(PlayableHandle& handle, float value);
    static bool GetApplyFootIK(PlayableHandle& handle);
    static void SetApplyFootIK(PlayableHandle& handle, bool value);
    static bool GetRemoveStartOffset(PlayableHandle& handle);
    static void SetRemoveStartOffset(PlayableHandle& handle, bool value);

    PlayableHandle handle;
};
} // namespace VeltaEngine::Experimental::Director
