#pragma once

#include "Platform/Quenix/Object.h"
#include "ScriptApi/VeltaEngine/Experimental/Director/PlayableHandle.h"

namespace VeltaEngine::Experimental::Director
{
// The script-side handle of a graph node of the animation kind; the base of the mixers.
class AnimationPlayable : public Quenix::Object
{
    QUENIX_CLASS(AnimationPlayable, Quenix::Object);

public:
    AnimationPlayable() = default;

    PlayableHandle handle;
};
} // namespace VeltaEngine::Experimental::Director
