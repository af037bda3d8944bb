#include "Runtime/Animation/AnimationPosePlayable.h"

#include "Runtime/Animation/Kinetra/EvaluationBuffer.h"

AnimationPosePlayable::~AnimationPosePlayable()
{
    DeallocateMemory();
}

void AnimationPosePlayable::AllocateMemory(const AnimationPlayableEvaluationContext& binding)
{
    if (!IsMemoryAllocated() && binding.valueConstant != nullptr)
        m_Pose = kinetra::CreatePlayableEvaluationBuffer(*binding.valueConstant, binding.hasRootMotion, binding.isHuman,
                                                         binding.secondPoseNotNeeded, m_Allocator);
    AnimationPlayable::AllocateMemory(binding);
}

void AnimationPosePlayable::DeallocateMemory()
{
    if (IsMemoryAllocated())
    {
        kinetra::DestroyPlayableEvaluationBuffer(m_Pose, m_Allocator);
        m_Pose = nullptr;
    }
    AnimationPlayable::DeallocateMemory();
}

void AnimationPosePlayable::ResetState(const AnimationPlayableEvaluationContext& context,
                                       kinetra::PlayableEvaluationBuffer& buffer)
{
    if (m_CapturePending && m_Pose != nullptr)
    {
        kinetra::CopyPlayableEvaluationBuffer(*m_Pose, buffer, context.hasRootMotion, context.isHuman,
                                              kinetra::FullHumanPoseMask());
        m_CapturePending = false;
    }
    AnimationPlayable::ResetState(context, buffer);
}

void AnimationPosePlayable::Evaluate(const AnimationPlayableEvaluationContext& context,
                                     const AnimationPlayableEvaluationInput& input,
                                     AnimationPlayableEvaluationOutput& output)
{
    if (m_Pose == nullptr)
        return;
    kinetra::CopyPlayableEvaluationBuffer(*output.buffer, *m_Pose, context.hasRootMotion, context.isHuman,
                                          input.humanMask);
    output.buffer->motionValid = context.hasRootMotion;
    output.buffer->humanValid = context.isHuman;
    if (context.isHuman)
        output.footIK = m_HeldFootIK;
}
