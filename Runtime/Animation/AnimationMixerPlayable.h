#pragma once

#include "Runtime/Animation/AnimationPlayable.h"

namespace kinetra
{
struct PlayableEvaluationBuffer;
struct ValueArrayConstant;
struct ValueWeightArray;
} // namespace kinetra

// The weighted sum of its inputs' evaluations, with their port weights as they are; values
// that the inputs cover with less than full weight are completed with the defaults.
class AnimationMixerPlayable : public AnimationPlayable
{
public:
    ~AnimationMixerPlayable() override;
    void Evaluate(const AnimationPlayableEvaluationContext& context, const AnimationPlayableEvaluationInput& input,
                  AnimationPlayableEvaluationOutput& output) override;
    void AllocateMemory(const AnimationPlayableEvaluationContext& binding) override;
    void DeallocateMemory() override;

private:
    // The blend's working memory, made once per binding: the per-value weight sums and the buffer
    // each input evaluates into. A context of another value constant blends in temporary memory.
    kinetra::ValueWeightArray* m_Weights = nullptr;
    kinetra::PlayableEvaluationBuffer* m_Scratch = nullptr;
    const kinetra::ValueArrayConstant* m_ScratchConstant = nullptr;
};
