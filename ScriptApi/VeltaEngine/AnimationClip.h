#pragma once

#include "ScriptApi/VeltaEngine/Object.h"

namespace VeltaEngine
{
class AnimationEvent;
class GameObject;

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

    // Poses the game object as the clip has it at that time.
    void SampleAnimation(const Quenix::Ref<GameObject>& go, float time);
    float get_length();
    // A null event raises ArgumentNullException.
    void AddEvent(const Quenix::Ref<AnimationEvent>& evt);
    void AddEventInternal(Quenix::Object* evt);
};
} // namespace VeltaEngine
