#include "Runtime/Animation/AnimationMixerPlayable.h"

#include "Runtime/Animation/Kinetra/EvaluationBuffer.h"
#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Animation/Kinetra/HumanPoseOperations.h"
#include "Runtime/Animation/Kinetra/MotionFrame.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayBlending.h"
#include "Runtime/Animation/Kinetra/ValueArrayMasks.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <vector>

namespace
{
struct WeightedInput
{
    AnimationPlayable* playable;
    float weight;
};
} // namespace

void AnimationMixerPlayable::Evaluate(const AnimationPlayableEvaluationContext& context,
                                      const AnimationPlayableEvaluationInput& input,
                                      AnimationPlayableEvaluationOutput& output)
{
    std::vector<WeightedInput> inputs;
    for (int i = 0; i < GetInputCount(); ++i)
    {
        const float weight = GetInputWeight(i);
        if (GetInput(i) != nullptr && weight > 0.0f)
            inputs.push_back({ResolvedInput(i), weight});
    }
    kinetra::PlayableEvaluationBuffer& buffer = *output.buffer;
    const bool withMotion = context.hasRootMotion || context.isHuman;
    if (inputs.size() == 1 && inputs[0].weight == 1.0f)
    {
        if (inputs[0].playable != nullptr)
            inputs[0].playable->Evaluate(context, input, output);
        return;
    }
    if (inputs.empty())
    {
        kinetra::FillValuePresenceMask(*buffer.presence, 0);
        if (withMotion)
            kinetra::ResetPlayableEvaluationBuffer(buffer, context.isHuman);
        return;
    }

    kinetra::memory::KinetraAllocator temporary(kMemTempJobAlloc);
    kinetra::ValueWeightArray* weights = kinetra::CreateValueWeightArray(*context.valueConstant, temporary);
    kinetra::PlayableEvaluationBuffer* scratch = kinetra::CreatePlayableEvaluationBuffer(
        *context.valueConstant, context.hasRootMotion, context.isHuman, context.secondPoseNotNeeded, temporary);
    kinetra::FillValueWeightArray(*weights, 0.0f);
    kinetra::FillValuePresenceMask(*buffer.presence, 0);
    if (withMotion && buffer.motion != nullptr)
        kinetra::InitMotionFrameForSum(*buffer.motion);
    const bool withHuman = context.isHuman && buffer.humanPose != nullptr;
    if (withHuman)
        kinetra::ZeroHumanPose(*buffer.humanPose);

    float weightSum = 0.0f;
    for (const WeightedInput& weighted : inputs)
    {
        if (weighted.playable == nullptr)
            continue;
        weightSum += weighted.weight;
        AnimationPlayableEvaluationOutput scratchOutput{scratch, false};
        kinetra::FillValuePresenceMask(*scratch->presence, 0);
        scratch->motionValid = scratch->humanValid = false;
        weighted.playable->Evaluate(context, input, scratchOutput);
        output.footIK = output.footIK || scratchOutput.footIK;
        kinetra::AccumulateValues(*buffer.values, *weights, *buffer.presence, *scratch->values, *scratch->presence,
                                  weighted.weight);
        if (withMotion && buffer.motion != nullptr && scratch->motion != nullptr)
            kinetra::AddWeightedMotionFrame(*buffer.motion, *scratch->motion, context.hasRootMotion, context.isHuman,
                                            input.humanMask, weighted.weight);
        if (withHuman && scratch->humanPose != nullptr)
            kinetra::AccumulateHumanPose(*buffer.humanPose, *scratch->humanPose, weighted.weight);
        buffer.motionValid = buffer.motionValid || scratch->motionValid;
        buffer.humanValid = buffer.humanValid || scratch->humanValid;
    }
    kinetra::FinishValueBlend(*buffer.values, *buffer.presence, *weights,
                              input.additive ? nullptr : input.DefaultValues(context));
    if (withMotion && buffer.motion != nullptr)
        kinetra::NormalizeMotionFrame(*buffer.motion, context.hasRootMotion, context.isHuman, input.humanMask,
                                      weightSum);
    if (withHuman)
    {
        kinetra::FinishHumanPoseBlend(*buffer.humanPose, weightSum);
        if (buffer.secondHumanPose != nullptr)
            kinetra::CopyHumanPose(*buffer.secondHumanPose, *buffer.humanPose, false);
    }
    kinetra::DestroyPlayableEvaluationBuffer(scratch, temporary);
    kinetra::DestroyValueWeightArray(weights, temporary);
}
