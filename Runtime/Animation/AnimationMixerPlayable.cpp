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
    // Most mixers have a few inputs: those fit without an allocation.
    constexpr int kInlineInputs = 8;
    WeightedInput few[kInlineInputs];
    std::vector<WeightedInput> spilled;
    WeightedInput* inputs = few;
    if (GetInputCount() > kInlineInputs)
    {
        spilled.resize(static_cast<std::size_t>(GetInputCount()));
        inputs = spilled.data();
    }
    int inputCount = 0;
    for (int i = 0; i < GetInputCount(); ++i)
    {
        const float weight = GetInputWeight(i);
        if (GetInput(i) != nullptr && weight > 0.0f)
            inputs[inputCount++] = {ResolvedInput(i), weight};
    }
    kinetra::PlayableEvaluationBuffer& buffer = *output.buffer;
    const bool withMotion = context.hasRootMotion || context.isHuman;
    if (inputCount == 1 && inputs[0].weight == 1.0f)
    {
        if (inputs[0].playable != nullptr)
            inputs[0].playable->Evaluate(context, input, output);
        return;
    }
    if (inputCount == 0)
    {
        kinetra::FillValuePresenceMask(*buffer.presence, 0);
        if (withMotion)
            kinetra::ResetPlayableEvaluationBuffer(buffer, context.isHuman);
        return;
    }

    kinetra::memory::KinetraAllocator temporary(kMemTempJobAlloc);
    const bool own = m_Scratch != nullptr && m_ScratchConstant == context.valueConstant;
    kinetra::ValueWeightArray* weights =
        own ? m_Weights : kinetra::CreateValueWeightArray(*context.valueConstant, temporary);
    kinetra::PlayableEvaluationBuffer* scratch =
        own ? m_Scratch
            : kinetra::CreatePlayableEvaluationBuffer(*context.valueConstant, context.hasRootMotion, context.isHuman,
                                                      context.secondPoseNotNeeded, temporary);
    kinetra::FillValueWeightArray(*weights, 0.0f);
    kinetra::FillValuePresenceMask(*buffer.presence, 0);
    if (withMotion && buffer.motion != nullptr)
        kinetra::InitMotionFrameForSum(*buffer.motion);
    const bool withHuman = context.isHuman && buffer.humanPose != nullptr;
    if (withHuman)
        kinetra::ZeroHumanPose(*buffer.humanPose);

    float weightSum = 0.0f;
    for (int w = 0; w < inputCount; ++w)
    {
        const WeightedInput& weighted = inputs[w];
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
    if (!own)
    {
        kinetra::DestroyPlayableEvaluationBuffer(scratch, temporary);
        kinetra::DestroyValueWeightArray(weights, temporary);
    }
}

AnimationMixerPlayable::~AnimationMixerPlayable()
{
    DeallocateMemory();
}

void AnimationMixerPlayable::AllocateMemory(const AnimationPlayableEvaluationContext& binding)
{
    if (!IsMemoryAllocated() && binding.valueConstant != nullptr)
    {
        m_Weights = kinetra::CreateValueWeightArray(*binding.valueConstant, m_Allocator);
        m_Scratch = kinetra::CreatePlayableEvaluationBuffer(*binding.valueConstant, binding.hasRootMotion,
                                                            binding.isHuman, binding.secondPoseNotNeeded, m_Allocator);
        m_ScratchConstant = binding.valueConstant;
    }
    AnimationPlayable::AllocateMemory(binding);
}

void AnimationMixerPlayable::DeallocateMemory()
{
    if (m_Scratch != nullptr)
    {
        kinetra::DestroyPlayableEvaluationBuffer(m_Scratch, m_Allocator);
        kinetra::DestroyValueWeightArray(m_Weights, m_Allocator);
        m_Scratch = nullptr;
        m_Weights = nullptr;
        m_ScratchConstant = nullptr;
    }
    AnimationPlayable::DeallocateMemory();
}
