#include "Runtime/Animation/AnimationClipPlayable.h"

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Kinetra/Clip.h"
#include "Runtime/Animation/Kinetra/ClipBindings.h"
#include "Runtime/Animation/Kinetra/ClipSampling.h"
#include "Runtime/Animation/Kinetra/ClipTime.h"
#include "Runtime/Animation/Kinetra/EvaluationBuffer.h"
#include "Runtime/Animation/Kinetra/HumanPose.h"
#include "Runtime/Animation/Kinetra/HumanPoseOperations.h"
#include "Runtime/Animation/Kinetra/MotionFrame.h"
#include "Runtime/Animation/Kinetra/MuscleClipPose.h"
#include "Runtime/Animation/Kinetra/RootMotion.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayBlending.h"
#include "Runtime/Animation/Kinetra/ValueArrayMasks.h"

#include <cmath>

namespace
{
bool HasSlotsInRange(const kinetra::ClipMuscleConstant& constant, int first, int last)
{
    for (int slot = first; slot <= last; ++slot)
    {
        if (constant.m_IndexArray[slot] != -1)
            return true;
    }
    return false;
}

// Muscle-space slots past the root and motion ones: the clip animates a humanoid.
bool HasHumanoidCurves(const kinetra::ClipMuscleConstant& constant)
{
    return HasSlotsInRange(constant, 14, kinetra::kMuscleClipIndexCount - 1);
}
} // namespace

AnimationClipPlayable::AnimationClipPlayable(const AnimationClip* clip) : m_Clip(clip) {}

AnimationClipPlayable::~AnimationClipPlayable()
{
    DeallocateMemory();
}

void AnimationClipPlayable::SetClip(const AnimationClip* clip)
{
    if (clip == m_Clip)
        return;
    m_Clip = clip;
    SetBindingsDirty();
}

void AnimationClipPlayable::SetTime(double time)
{
    m_PreviousTime = static_cast<float>(GetTime());
    Playable::SetTime(time);
}

void AnimationClipPlayable::AdvanceTime(double delta)
{
    if (!HasFlag(kFlagTimeSet))
    {
        m_PreviousTime = static_cast<float>(GetTime());
        m_PendingMessages = kNoPendingMessages;
        if (m_MessagePhase == 1)
        {
            m_MessagePhase = 2;
        }
        else if (delta != 0.0 && m_MessagePhase == 0)
        {
            m_PendingMessages = 1;
            m_MessagePhase = 1;
        }
    }
    Playable::AdvanceTime(delta);
}

void AnimationClipPlayable::AllocateMemory(const AnimationPlayableEvaluationContext& binding)
{
    if (IsMemoryAllocated() || m_Clip == nullptr)
        return;
    for (std::uint32_t i = 0; i < binding.clipCount; ++i)
    {
        const AnimationClipBindingEntry& entry = binding.clips[i];
        if (entry.clip != m_Clip)
            continue;
        const kinetra::ClipMuscleConstant* constant = entry.constant;
        const kinetra::Clip* clip = constant != nullptr ? constant->m_Clip.Get() : nullptr;
        if (clip == nullptr || entry.bindings == nullptr)
            break;
        m_Memory.constant = constant;
        m_Memory.entry = &entry;
        m_HasRootMotion = m_HasRootMotion || HasSlotsInRange(*constant, 0, 13);
        m_HasMuscleCurves = m_HasMuscleCurves || HasHumanoidCurves(*constant);
        const std::uint32_t total = kinetra::ClipTotalCurveCount(*clip);
        m_Memory.curveCount = binding.perClipCurveCounts && entry.curveCount < total ? entry.curveCount : total;
        m_Memory.sampling = kinetra::CreateClipSamplingStateForCount(*clip, m_Memory.curveCount, m_Allocator);
        m_Memory.values = kinetra::CreateClipValues(m_Memory.curveCount, m_Allocator);
        m_Memory.previousSampling = kinetra::CreateClipSamplingStateForCount(*clip, m_Memory.curveCount, m_Allocator);
        m_Memory.previousValues = kinetra::CreateClipValues(m_Memory.curveCount, m_Allocator);
        break;
    }
    AnimationPlayable::AllocateMemory(binding);
}

void AnimationClipPlayable::DeallocateMemory()
{
    if (IsMemoryAllocated())
    {
        kinetra::DestroyClipSamplingState(m_Memory.sampling, m_Allocator);
        kinetra::DestroyClipValues(m_Memory.values, m_Allocator);
        kinetra::DestroyClipSamplingState(m_Memory.previousSampling, m_Allocator);
        kinetra::DestroyClipValues(m_Memory.previousValues, m_Allocator);
        m_Memory = Memory();
    }
    AnimationPlayable::DeallocateMemory();
}

float AnimationClipPlayable::ClipLength() const
{
    return m_Memory.constant != nullptr ? m_Memory.constant->m_StopTime - m_Memory.constant->m_StartTime : 0.0f;
}

void AnimationClipPlayable::EvaluateWithoutClip(const AnimationPlayableEvaluationContext& context,
                                                const AnimationPlayableEvaluationInput& input,
                                                AnimationPlayableEvaluationOutput& output)
{
    kinetra::PlayableEvaluationBuffer& buffer = *output.buffer;
    if (m_WriteDefaultValues)
    {
        kinetra::FillValuePresenceMask(*buffer.presence, 0);
    }
    else
    {
        kinetra::FillValuePresenceMask(*buffer.presence, 1);
        if (input.currentValues != nullptr)
            kinetra::CopyValueArray(*input.currentValues, *buffer.values);
    }
    if (context.hasRootMotion || context.isHuman)
        kinetra::ResetPlayableEvaluationBuffer(buffer, context.isHuman);
}

void AnimationClipPlayable::Evaluate(const AnimationPlayableEvaluationContext& context,
                                     const AnimationPlayableEvaluationInput& input,
                                     AnimationPlayableEvaluationOutput& output)
{
    kinetra::PlayableEvaluationBuffer& buffer = *output.buffer;
    buffer.humanValid = buffer.humanValid || m_HasMuscleCurves;
    buffer.motionValid = buffer.motionValid || m_HasRootMotion;
    output.footIK = output.footIK || m_ApplyFootIK;
    if (m_Memory.constant == nullptr || m_Memory.sampling == nullptr || m_Memory.values == nullptr)
    {
        EvaluateWithoutClip(context, input, output);
        return;
    }
    const kinetra::ClipMuscleConstant& constant = *m_Memory.constant;
    const float length = ClipLength();
    const double localTime = GetTime();
    const float normalized = length != 0.0f ? static_cast<float>(localTime / length) : 0.0f;
    const kinetra::ClipTime clipTime =
        kinetra::ClipTimeFromNormalized(constant.m_LoopTime, normalized < 0.0f, normalized, constant.m_StartTime,
                                        constant.m_StopTime, constant.m_CycleOffset + m_CycleOffset, m_ClipSpeed);
    kinetra::SampleClipCurves(*constant.m_Clip.Get(), clipTime.time, *m_Memory.sampling, *m_Memory.values);

    const kinetra::ValueArray* defaults = input.DefaultValues(context);
    const kinetra::ValueArray* source = defaults;
    if (!m_WriteDefaultValues && !input.additive && input.currentValues != nullptr)
        source = input.currentValues;
    if (source == nullptr)
        source = buffer.values;
    kinetra::ValuesFromClip(*source, *m_Memory.values, m_Memory.curveCount, *m_Memory.entry->bindings,
                            sizeof(std::int32_t), *buffer.values, *buffer.presence, !m_WriteDefaultValues);

    EvaluateMotionAndHumanPose(context, input, buffer, normalized);
}

void AnimationClipPlayable::EvaluateMotionAndHumanPose(const AnimationPlayableEvaluationContext& context,
                                                       const AnimationPlayableEvaluationInput& input,
                                                       kinetra::PlayableEvaluationBuffer& buffer, float normalized)
{
    if (!(context.hasRootMotion || context.isHuman))
        return;
    const kinetra::ClipMuscleConstant& constant = *m_Memory.constant;
    const float length = ClipLength();
    kinetra::ClipTimeInput timeInput;
    timeInput.time = normalized;
    timeInput.previousTime = length != 0.0f ? m_PreviousTime / length : 0.0f;
    timeInput.speed = m_ClipSpeed;
    timeInput.mirror = m_Mirror;
    timeInput.cycleOffset = m_CycleOffset;
    timeInput.accumulateCycles = input.accumulateCycles;
    timeInput.removeStartOffset = m_RemoveStartOffset;
    const float* values = m_Memory.values->values;

    kinetra::MotionFrame* motion = buffer.motion;
    if (motion != nullptr)
    {
        const kinetra::ClipTime previous = kinetra::ClipTimeFromNormalized(
            constant.m_LoopTime, timeInput.previousTime < 0.0f, timeInput.previousTime, constant.m_StartTime,
            constant.m_StopTime, constant.m_CycleOffset + m_CycleOffset, m_ClipSpeed);
        kinetra::SampleClipCurves(*constant.m_Clip.Get(), previous.time, *m_Memory.previousSampling,
                                  *m_Memory.previousValues);
        kinetra::EvaluateClipMotion(constant, timeInput, m_Memory.previousValues->values, values,
                                    m_Memory.curveCount, *motion, context.isHuman);
        const int gravity = context.gravityWeightIndex;
        if (gravity >= 0 && static_cast<std::uint32_t>(gravity) < buffer.values->m_FloatCount &&
            buffer.presence->m_FloatValues[gravity] != 0)
            motion->m_GravityWeight = buffer.values->m_FloatValues[gravity];
        else if (context.isHuman)
            motion->m_GravityWeight = constant.m_LoopBlendPositionY ? 1.0f : 0.0f;
        else
            motion->m_GravityWeight = 1.0f;
    }

    if (context.isHuman && buffer.humanPose != nullptr)
    {
        kinetra::HumanPose& pose = *buffer.humanPose;
        const kinetra::xform rootInMotion = motion != nullptr ? motion->m_RootInMotionX : kinetra::xform();
        kinetra::EvaluateClipHumanPose(constant, timeInput, values, m_Memory.curveCount, rootInMotion, pose);
        if (input.additive)
        {
            kinetra::HumanPose reference;
            kinetra::InitHumanPose(reference);
            const float* referenceValues = constant.m_ValueArrayReferencePose.Get();
            if (referenceValues != nullptr && constant.m_ValueArrayReferencePoseCount > 0)
                kinetra::HumanPoseFromValues(constant, referenceValues, constant.m_ValueArrayReferencePoseCount,
                                             reference);
            else
                kinetra::HumanPoseFromDeltaStarts(constant, reference);
            if (constant.m_Mirror)
                kinetra::MirrorHumanPose(reference);
            kinetra::SubtractHumanPoses(pose, pose, reference);
            for (kinetra::HumanGoal& goal : pose.m_GoalArray)
                goal.m_X = kinetra::xform();
            if (motion != nullptr)
                kinetra::InitMotionFrame(*motion);
        }
        if (buffer.secondHumanPose != nullptr)
            kinetra::CopyHumanPose(*buffer.secondHumanPose, pose, false);
    }

    if (motion != nullptr && !input.wantsVelocities)
    {
        motion->m_Velocity = motion->m_DeltaTime * motion->m_Velocity;
        motion->m_AngularVelocity = motion->m_DeltaTime * motion->m_AngularVelocity;
    }
}

void AnimationClipPlayable::CollectAnimationClips(std::vector<const AnimationClip*>& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::CollectAnimationClips(clips);
}

void AnimationClipPlayable::CollectClipPlayables(std::vector<AnimationClipPlayable*>& playables)
{
    playables.push_back(this);
    AnimationPlayable::CollectClipPlayables(playables);
}

void AnimationClipPlayable::CollectEventRanges(std::vector<AnimationEventRange>& ranges, float weight)
{
    if (m_Clip == nullptr || m_Memory.constant == nullptr || m_MessagePhase == 0)
        return;
    if (weight > 0.0f || (m_PendingMessages & 3u) != 0)
    {
        const kinetra::ClipMuscleConstant& constant = *m_Memory.constant;
        float length = ClipLength();
        if (length == 0.0f)
            length = 1.0f;
        const double localTime = GetTime();
        const bool negative = localTime < 0.0;
        const float offset = constant.m_CycleOffset + m_CycleOffset;
        const kinetra::ClipTime now = kinetra::ClipTimeFromNormalized(
            constant.m_LoopTime, negative, static_cast<float>(localTime / length), constant.m_StartTime,
            constant.m_StopTime, offset, m_ClipSpeed);
        const kinetra::ClipTime before = kinetra::ClipTimeFromNormalized(
            constant.m_LoopTime, negative, m_PreviousTime / length, constant.m_StartTime, constant.m_StopTime,
            offset, m_ClipSpeed);
        AnimationEventRange range;
        range.clip = m_Clip;
        range.weight = weight;
        range.eventWeight = m_ClipSpeed;
        range.time = now.time;
        range.previousTime = before.time;
        const float loops = now.cycles - before.cycles;
        if (loops > 0.0f && range.eventWeight > 0.0f)
            range.time += now.length * loops;
        else if (loops < 0.0f && range.eventWeight < 0.0f)
            range.time += now.length * loops;
        if ((m_PendingMessages & 1u) != 0)
            range.previousTime += range.eventWeight > 0.0f ? -1e-6f : 1e-6f;
        ranges.push_back(range);
    }
    AnimationPlayable::CollectEventRanges(ranges, weight);
}
