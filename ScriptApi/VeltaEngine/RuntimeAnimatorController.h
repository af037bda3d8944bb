#pragma once

#include "Platform/Quenix/Array.h"
#include "ScriptApi/VeltaEngine/Object.h"

namespace VeltaEngine
{
class AnimationClip;

// The script-side handle of the controller an animator runs; made by the engine, never by
// script code (the constructor makes no engine object).
class RuntimeAnimatorController : public Object
{
    QUENIX_CLASS(RuntimeAnimatorController, Object);

public:
    RuntimeAnimatorController() = default;
    // A new array of every clip the controller uses.
    Quenix::Array<Quenix::Ref<AnimationClip>> get_animationClips();
};
} // namespace VeltaEngine
