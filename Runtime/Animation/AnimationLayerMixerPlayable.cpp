#include "Runtime/Animation/AnimationLayerMixerPlayable.h"

#include "Runtime/Animation/Kinetra/EvaluationBuffer.h"
#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Animation/Kinetra/HumanPoseOperations.h"
#include "Runtime/Animation/Kinetra/MotionFrame.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayBlending.h"
#include "Runtime/Animation/Kinetra/ValueArrayMasks.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    DeallocateMemory();
}

AnimationLayerMixerPlayable::LayerRecord* AnimationLayerMixerPlayable::GetLayer(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_Layers.size())
        return nullptr;
    return &m_Layers[static_cast<std::size_t>(index)];
}

void AnimationLayerMixerPlayable::SetLayerAdditive(int index, bool additive)
{
    if (LayerRecord* layer = GetLayer(index))
        layer->additive = additive;
}

void AnimationLayerMixerPlayable::SetInputWeight(int index, float weight)
{
    AnimationPlayable::SetInputWeight(index, weight);
    if (LayerRecord* layer = GetLayer(index); layer != nullptr && weight >= 0.0f)
        layer->weight = weight;
}

bool AnimationLayerMixerPlayable::ConnectInput(Playable* playable, int index)
{
    if (!AnimationPlayable::ConnectInput(playable, index))
        return false;
    m_Layers.resize(static_cast<std::size_t>(GetInputCount()));
    if (index == -1)
        m_Layers.back().weight = GetInputWeight(GetInputCount() - 1);
    return true;
}

void AnimationLayerMixerPlayable::AllocateMemory(const AnimationPlayableEvaluationContext& binding)
{
    if (IsMemoryAllocated() || binding.valueConstant == nullptr)
        return;
    const std::size_t count = static_cast<std::size_t>(GetInputCount());
    m_LayerBuffers.resize(count, nullptr);
    m_LayerMasks.resize(count, nullptr);
    m_LayerRootMotion.assign(count, 1);
    m_Current = kinetra::CreateValueArray(*binding.valueConstant, m_Allocator);
    m_CurrentConstant = binding.valueConstant;
    for (std::size_t i = 0; i < count; ++i)
    {
        m_LayerBuffers[i] = kinetra::CreatePlayableEvaluationBuffer(
            *binding.valueConstant, binding.hasRootMotion, binding.isHuman, binding.secondPoseNotNeeded, m_Allocator);
        if (binding.defaultValues != nullptr && m_LayerBuffers[i] != nullptr)
            kinetra::CopyValueArray(*binding.defaultValues, *m_LayerBuffers[i]->values);
        // Without the controller's layer constants every value passes every layer.
        m_LayerMasks[i] = kinetra::CreateValuePresenceMask(*binding.valueConstant, m_Allocator);
        if (m_LayerMasks[i] != nullptr)
            kinetra::FillValuePresenceMask(*m_LayerMasks[i], 1);
    }
    AnimationPlayable::AllocateMemory(binding);
}

void AnimationLayerMixerPlayable::DeallocateMemory()
{
    if (IsMemoryAllocated())
    {
        for (kinetra::ValuePresenceMask* mask : m_LayerMasks)
            kinetra::DestroyValuePresenceMask(mask, m_Allocator);
        for (kinetra::PlayableEvaluationBuffer* buffer : m_LayerBuffers)
            kinetra::DestroyPlayableEvaluationBuffer(buffer, m_Allocator);
        kinetra::DestroyValueArray(m_Current, m_Allocator);
        m_Current = nullptr;
        m_CurrentConstant = nullptr;
        m_LayerMasks.clear();
        m_LayerBuffers.clear();
        m_LayerRootMotion.clear();
    }
    AnimationPlayable::DeallocateMemory();
}

void AnimationLayerMixerPlayable::BlendLayer(const AnimationPlayableEvaluationContext& context,
                                             const AnimationPlayableEvaluationInput& input,
                                             AnimationPlayableEvaluationOutput& output,
                                             const AnimationPlayableEvaluationOutput& layer, bool additive,
                                             bool rootMotionCounts, float weight)
{
    output.footIK = output.footIK || layer.footIK;
    kinetra::PlayableEvaluationBuffer& out = *output.buffer;
    const kinetra::PlayableEvaluationBuffer& in = *layer.buffer;
    const kinetra::ValueArray* defaults = input.DefaultValues(context);
    kinetra::BlendValueLayer(defaults != nullptr ? *defaults : *out.values, *in.values, *in.presence, additive,
                             *out.values, *out.presence, weight);
    const bool withMotion = context.hasRootMotion || context.isHuman;
    if (!additive && withMotion && out.motion != nullptr && in.motion != nullptr)
        kinetra::LerpMotionFrame(*out.motion, *in.motion, context.hasRootMotion && rootMotionCounts,
                                 context.isHuman, input.humanMask, weight);
    if (context.isHuman && in.humanValid && out.humanPose != nullptr && in.humanPose != nullptr)
    {
        const auto blend = [&](kinetra::HumanPose& pose, const kinetra::HumanPose& layerPose) {
            if (additive)
                kinetra::AddHumanPoseLayer(pose, layerPose, input.humanMask, weight);
            else
                kinetra::BlendHumanPoseLayer(pose, layerPose, input.humanMask, weight);
        };
        blend(*out.humanPose, *in.humanPose);
        if (input.humanMask.Test(kinetra::kMaskRootBit) && out.secondHumanPose != nullptr &&
            in.secondHumanPose != nullptr)
            blend(*out.secondHumanPose, *in.secondHumanPose);
    }
}

void AnimationLayerMixerPlayable::Evaluate(const AnimationPlayableEvaluationContext& context,
                                           const AnimationPlayableEvaluationInput& input,
                                           AnimationPlayableEvaluationOutput& output)
{
    const int count = GetInputCount();
    if (!IsMemoryAllocated() || static_cast<std::size_t>(count) > m_LayerBuffers.size())
        return;
    kinetra::PlayableEvaluationBuffer& buffer = *output.buffer;
    if (count == 1 && !m_Layers[0].additive)
    {
        AnimationPlayable* layer = ResolvedInput(0);
        if (layer == nullptr || m_LayerBuffers[0] == nullptr)
            return;
        AnimationPlayableEvaluationInput layerInput = input;
        layerInput.additive = false;
        if (m_Layers[0].bodyMask != nullptr)
            layerInput.humanMask = *m_Layers[0].bodyMask;
        layerInput.currentValues = m_LayerBuffers[0]->values;
        layer->Evaluate(context, layerInput, output);
        if (m_LayerMasks[0] != nullptr)
            kinetra::AndValuePresenceMask(*buffer.presence, *m_LayerMasks[0]);
        if (context.isHuman && buffer.humanPose != nullptr)
            kinetra::ApplyHumanPoseMask(*buffer.humanPose, layerInput.humanMask);
        kinetra::CopyPlayableEvaluationBuffer(*m_LayerBuffers[0], buffer, context.hasRootMotion, context.isHuman,
                                              input.humanMask);
        return;
    }

    kinetra::FillValuePresenceMask(*buffer.presence, 1);
    if (context.hasRootMotion || context.isHuman)
        kinetra::ResetPlayableEvaluationBuffer(buffer, context.isHuman);
    kinetra::memory::KinetraAllocator temporary(kMemTempJobAlloc);
    const bool own = m_Current != nullptr && m_CurrentConstant == context.valueConstant;
    kinetra::ValueArray* current = own ? m_Current : kinetra::CreateValueArray(*context.valueConstant, temporary);
    for (int i = 0; i < count; ++i)
    {
        const float weight = GetInputWeight(i);
        AnimationPlayable* layer = ResolvedInput(i);
        kinetra::PlayableEvaluationBuffer* layerBuffer = m_LayerBuffers[static_cast<std::size_t>(i)];
        if (weight <= 0.0f || layer == nullptr || layerBuffer == nullptr || current == nullptr)
            continue;
        const LayerRecord& record = m_Layers[static_cast<std::size_t>(i)];
        AnimationPlayableEvaluationInput layerInput = input;
        layerInput.additive = record.additive;
        if (record.bodyMask != nullptr)
            layerInput.humanMask = *record.bodyMask;
        kinetra::CopyValueArray(*buffer.values, *current);
        layerInput.currentValues = current;
        AnimationPlayableEvaluationOutput layerOutput{layerBuffer, false};
        kinetra::FillValuePresenceMask(*layerBuffer->presence, 0);
        layerBuffer->motionValid = layerBuffer->humanValid = false;
        layer->Evaluate(context, layerInput, layerOutput);
        if (kinetra::ValuePresenceMask* mask = m_LayerMasks[static_cast<std::size_t>(i)])
            kinetra::AndValuePresenceMask(*layerBuffer->presence, *mask);
        // A layer that produced no human pose blends none of it.
        if (!layerBuffer->humanValid)
            layerInput.humanMask = kinetra::HumanPoseMask();
        const bool rootMotionCounts = m_LayerRootMotion[static_cast<std::size_t>(i)] != 0 && layerBuffer->motionValid;
        BlendLayer(context, layerInput, output, layerOutput, record.additive, rootMotionCounts, weight);
        buffer.motionValid = buffer.motionValid || layerBuffer->motionValid;
        buffer.humanValid = buffer.humanValid || layerBuffer->humanValid;
    }
    if (!own)
        kinetra::DestroyValueArray(current, temporary);
    kinetra::InvertValuePresenceMask(*buffer.presence);

}

void AnimationLayerMixerPlayable::CollectEventRanges(std::vector<AnimationEventRange>& ranges, float weight)
{
    for (int i = 0; i < GetInputCount(); ++i)
    {
        const LayerRecord* layer = GetLayer(i);
        if (layer == nullptr || layer->weight <= 0.0f)
            continue;
        if (AnimationPlayable* child = ResolvedInput(i))
            child->CollectEventRanges(ranges, weight * GetInputWeight(i));
    }
}
