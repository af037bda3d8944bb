#pragma once

#include "ScriptApi/VeltaEngine/TrackedReference.h"

namespace VeltaEngine
{
class AnimationClip;

// One clip playing in a legacy Animation. The engine owns the state; once the state is gone
// every member raises NullReferenceException "GetRef".
class AnimationState : public TrackedReference
{
    QUENIX_CLASS(AnimationState, TrackedReference);

public:
    AnimationState() = default;

    // Enabling a stopped state starts it at the current time.
    void set_enabled(bool value);
    float get_time();
    void set_time(float value);
    float get_speed();
    void set_speed(float value);
    float get_length();
    Quenix::Ref<AnimationClip> get_clip();
    Quenix::String get_name();
};
} // namespace VeltaEngine
