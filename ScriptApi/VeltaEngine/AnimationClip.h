#pragma once

#include "ScriptApi/VeltaEngine/Object.h"

namespace VeltaEngine
{
// The script-side handle of anything an animator state can play.
class Motion : public Object
{
    QUENIX_CLASS(Motion, Object);

public:
    Motion() = default;
};

// The script-side handle of an animation clip; controllers list their clips as these.
class AnimationClip : public Motion
{
    QUENIX_CLASS(AnimationClip, Motion);

public:
    AnimationClip() = default;
};
} // namespace VeltaEngine
