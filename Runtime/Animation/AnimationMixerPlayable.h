#pragma once

#include "Runtime/Animation/AnimationPlayable.h"

// The weighted sum of its inputs' evaluations, with their port weights as they are; values
// that the inputs cover with less than full weight are completed with the defaults.
class AnimationMixerPlayable : public AnimationPlayable
{
public:
    void Evaluate(const AnimationPlayableEvaluationContext& context, const AnimationPlayableEvaluationInput& input,
                  AnimationPlayableEvaluationOutput& output) override;
};
