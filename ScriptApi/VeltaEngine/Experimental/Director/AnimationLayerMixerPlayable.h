#pragma once

#include "ScriptApi/VeltaEngine/Experimental/Director/AnimationPlayable.h"

namespace VeltaEngine::Experimental::Director
{
// The script-side handle of a graph node that layers its inputs, each over the ones before it.
class AnimationLayerMixerPlayable : public AnimationPlayable
{
    QUENIX_CLASS(AnimationLayerMixerPlayable, AnimationPlayable);

public:
    AnimationLayerMixerPlayable() = default;
};
} // namespace VeltaEngine::Experimental::Director
