#include "Runtime/Animation/AnimatorOutputRecord.h"

#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/AnimationTreeEvaluator.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableOutput.h"

void AnimatorOutputRecord::Init(AnimatorOutputRecord& record, PlayableOutput& output)
{
    record = AnimatorOutputRecord();
    record.output = output.GetHandle();
    record.port = output.GetSourcePort();
    if (AnimationPlayable* source = FirstAnimationPlayable(output.GetSourcePlayable(), record.port))
        record.source = source->GetHandle();
}

PlayableOutput* AnimatorOutputRecord::Output(const AnimatorOutputRecord& record)
{
    return record.output.Get();
}

void OutputGroup::AddPlayable(OutputGroup& group, Playable& playable, float weight, const Playable* controllerPlayable)
{
    const OutputWeightEntry entry{weight, playable.GetHandle()};
    if (&playable == controllerPlayable)
        group.entries.insert(group.entries.begin(), entry);
    else
        group.entries.push_back(entry);
}
