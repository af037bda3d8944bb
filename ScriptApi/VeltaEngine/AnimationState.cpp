#include "ScriptApi/VeltaEngine/AnimationState.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/AnimationClip.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using Quenix::Ref;
using ObjectResult = Ref<Quenix::Object>;

void AnimationState::set_enabled(bool value)
{
    InternalCall<"VeltaEngine.AnimationState::set_enabled(System.Boolean)", void(Quenix::Object*, bool)>::Invoke(
        this, value);
}

float AnimationState::get_time()
{
    return InternalCall<"VeltaEngine.AnimationState::get_time()", float(Quenix::Object*)>::Invoke(this);
}

void AnimationState::set_time(float value)
{
    InternalCall<"VeltaEngine.AnimationState::set_time(System.Single)", void(Quenix::Object*, float)>::Invoke(
        this, value);
}

float AnimationState::get_speed()
{
    return InternalCall<"VeltaEngine.AnimationState::get_speed()", float(Quenix::Object*)>::Invoke(this);
}

void AnimationState::set_speed(float value)
{
    InternalCall<"VeltaEngine.AnimationState::set_speed(System.Single)", void(Quenix::Object*, float)>::Invoke(
        this, value);
}

float AnimationState::get_length()
{
    return InternalCall<"VeltaEngine.AnimationState::get_length()", float(Quenix::Object*)>::Invoke(this);
}

Ref<AnimationClip> AnimationState::get_clip()
{
    ObjectResult clip =
        InternalCall<"VeltaEngine.AnimationState::get_clip()", ObjectResult(Quenix::Object*)>::Invoke(this);
    return Ref<AnimationClip>(static_cast<AnimationClip*>(clip.Get()));
}

Quenix::String AnimationState::get_name()
{
    ObjectResult name =
        InternalCall<"VeltaEngine.AnimationState::get_name()", ObjectResult(Quenix::Object*)>::Invoke(this);
    return Quenix::String(static_cast<Quenix::StringObject*>(name.Get()));
}

const Quenix::ClassInfo& AnimationState::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<AnimationState>("VeltaEngine", "AnimationState");
    return info;
}
} // namespace VeltaEngine
