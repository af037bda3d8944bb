#pragma once

#include "ScriptApi/VeltaEngine/Experimental/Director/AnimationPlayable.h"

namespace VeltaEngine::Experimental::Director
{
// The script-side handle of a graph node that blends its inputs by their weights.
class AnimationMixerPlayable : public AnimationPlayable
{
    QUENIX_CLASS(AnimationMixerPlayable, AnimationPlayable);

public:
    AnimationMixerPlayable() = default;
};
} // namespace VeltaEngine::Experimental::Director
