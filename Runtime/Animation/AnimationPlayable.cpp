#include "Runtime/Animation/AnimationPlayable.h"

#include "Runtime/Animation/Kinetra/EvaluationBuffer.h"
#include "Runtime/Animation/Kinetra/MotionFrame.h"
#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayBlending.h"
#include "Runtime/Animation/Kinetra/ValueArrayMasks.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

namespace
{
// Generic playables between animation nodes are transparent; a damaged chain of them ends
// after this many steps.
constexpr int kMaximumResolveSteps = 1024;
} // namespace

AnimationPlayable::AnimationPlayable() : Playable(0), m_Allocator(kMemAnimation) {}

AnimationPlayable::~AnimationPlayable() = default;

void AnimationPlayable::ReleaseScriptObject()
{
    DeallocateMemory();
    Playable::ReleaseScriptObject();
}

bool AnimationPlayable::ConnectInput(Playable* playable, int index)
{
    if (!Playable::ConnectInput(playable, index))
        return false;
    m_InputsChanged = true;
    return true;
}

AnimationPlayable* AnimationPlayable::ResolvedInput(int index) const
{
    Playable* node = GetInput(index);
    for (int step = 0; node != nullptr && step < kMaximumResolveSteps; ++step)
    {
        if (node->GetCategory() == 0)
            return static_cast<AnimationPlayable*>(node);
        node = node->GetInput(0);
    }
    return nullptr;
}

void AnimationPlayable::Evaluate(const AnimationPlayableEvaluationContext& context,
                                 const AnimationPlayableEvaluationInput& input,
                                 AnimationPlayableEvaluationOutput& output)
{
    for (int i = 0; i < GetInputCount(); ++i)
    {
        if (AnimationPlayable* child = ResolvedInput(i))
            child->Evaluate(context, input, output);
    }
}

void AnimationPlayable::CollectAnimationClips(std::vector<const AnimationClip*>& clips)
{
    for (int i = 0; i < GetInputCount(); ++i)
    {
        if (AnimationPlayable* child = ResolvedInput(i))
            child->CollectAnimationClips(clips);
    }
}

void AnimationPlayable::ResetState(const AnimationPlayableEvaluationContext& context,
                                   kinetra::PlayableEvaluationBuffer& buffer)
{
    m_InputsChanged = false;
    for (int i = 0; i < GetInputCount(); ++i)
    {
        if (AnimationPlayable* child = ResolvedInput(i))
            child->ResetState(context, buffer);
    }
}

void AnimationPlayable::CollectEventRanges(std::vector<AnimationEventRange>& ranges, float weight)
{
    for (int i = 0; i < GetInputCount(); ++i)
    {
        if (AnimationPlayable* child = ResolvedInput(i))
            child->CollectEventRanges(ranges, weight * GetInputWeight(i));
    }
}

void AnimationPlayable::CollectClipPlayables(std::vector<AnimationClipPlayable*>& playables)
{
    for (int i = 0; i < GetInputCount(); ++i)
    {
        if (AnimationPlayable* child = ResolvedInput(i))
            child->CollectClipPlayables(playables);
    }
}

void AnimationPlayable::AllocateMemory(const AnimationPlayableEvaluationContext&)
{
    m_MemoryAllocated = true;
    m_BindingsDirty = false;
}

void AnimationPlayable::DeallocateMemory()
{
    m_MemoryAllocated = false;
}

bool AnimationPlayable::NeedsRebind() const
{
    if (m_InputsChanged)
        return true;
    for (int i = 0; i < GetInputCount(); ++i)
    {
        if (AnimationPlayable* child = ResolvedInput(i); child != nullptr && child->NeedsRebind())
            return true;
    }
    return false;
}

void PrepareEvaluationOutput(const AnimationPlayableEvaluationContext& context,
                             const AnimationPlayableEvaluationInput&, AnimationPlayableEvaluationOutput& output)
{
    kinetra::PlayableEvaluationBuffer& buffer = *output.buffer;
    kinetra::FillValuePresenceMask(*buffer.presence, 0);
    if (context.hasRootMotion || context.isHuman)
        kinetra::ResetPlayableEvaluationBuffer(buffer, context.isHuman);
}

void FinishEvaluationOutput(const AnimationPlayableEvaluationContext& context,
                            const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output)
{
    kinetra::PlayableEvaluationBuffer& buffer = *output.buffer;
    kinetra::InvertValuePresenceMask(*buffer.presence);
    if (const kinetra::ValueArray* defaults = input.DefaultValues(context))
        kinetra::CopyValuesMasked(*defaults, *buffer.values, *buffer.presence);
    if ((context.hasRootMotion || context.isHuman) && buffer.motion != nullptr)
    {
        kinetra::MotionFrame& motion = *buffer.motion;
        motion.m_DeltaTime = input.deltaTime;
        if (!input.wantsVelocities)
        {
            const float scale = input.deltaTime != 0.0f ? 1.0f / input.deltaTime : 0.0f;
            motion.m_Velocity = scale * motion.m_Velocity;
            motion.m_AngularVelocity = scale * motion.m_AngularVelocity;
        }
    }
}
