#include "Runtime/Animation/AnimationPlayableOutput.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/PlayerLoop.h"

#include <algorithm>
#include <functional>

namespace
{
AnimationPlayableOutput* AsAnimationOutput(PlayableOutput* output)
{
    return output != nullptr && output->GetCategory() == 0 ? static_cast<AnimationPlayableOutput*>(output) : nullptr;
}

// The outputs of one first pass, cut into one slice per job: an output's evaluation is short,
// so a job per output would spend more on scheduling than on animation.
struct FirstPassSlices
{
    AnimationPlayableOutput** outputs;
    unsigned count;
    unsigned sliceCount;
};

void RunFirstPassSlice(void* userData, unsigned slice)
{
    const FirstPassSlices& slices = *static_cast<const FirstPassSlices*>(userData);
    const unsigned begin = slices.count * slice / slices.sliceCount;
    const unsigned end = slices.count * (slice + 1) / slices.sliceCount;
    for (unsigned i = begin; i < end; ++i)
    {
        AnimationPlayableOutput* output = slices.outputs[i];
        if (AnimationPlayableOutputTarget* target = output->GetTarget())
            target->RunFirstPass(*output);
    }
}
// A target's write left to a job, and the hierarchy it writes.
struct PendingWrite
{
    const void* hierarchy;
    AnimationPlayableOutput* output;
};

// The pending writes sorted by hierarchy and cut into slices of whole hierarchies, so that
// the writes of one hierarchy run in one job, in batch order.
struct PendingWriteSlices
{
    const PendingWrite* writes;
    const unsigned* groupStarts; // each hierarchy's first write, then the end
    unsigned groupCount;
    unsigned sliceCount;
};

void RunPendingWriteSlice(void* userData, unsigned slice)
{
    const PendingWriteSlices& slices = *static_cast<const PendingWriteSlices*>(userData);
    const unsigned begin = slices.groupStarts[slices.groupCount * slice / slices.sliceCount];
    const unsigned end = slices.groupStarts[slices.groupCount * (slice + 1) / slices.sliceCount];
    for (unsigned i = begin; i < end; ++i)
    {
        AnimationPlayableOutput* output = slices.writes[i].output;
        output->GetTarget()->RunPendingWrite(*output);
    }
}

unsigned SliceCountFor(unsigned count)
{
    // A few slices per thread (the workers and the waiting main thread) even out uneven work.
    const unsigned threads = static_cast<unsigned>(std::max(JobQueueThreadCount(), 0)) + 1;
    return std::min(count, threads * 4);
}

// The lists of one second pass, kept from frame to frame (a nested pass finds them taken and
// makes its own).
struct SecondPassLists
{
    std::vector<AnimationPlayableOutput*> passed;
    std::vector<PendingWrite> writes;
    std::vector<unsigned> groupStarts;

    void Clear()
    {
        passed.clear();
        writes.clear();
        groupStarts.clear();
    }
};

SecondPassLists& KeptSecondPassLists()
{
    static SecondPassLists kept;
    return kept;
}

void RunPendingWrites(SecondPassLists& lists)
{
    std::vector<PendingWrite>& writes = lists.writes;
    if (writes.empty())
        return;
    std::stable_sort(writes.begin(), writes.end(), [](const PendingWrite& a, const PendingWrite& b) {
        return std::less<const void*>()(a.hierarchy, b.hierarchy);
    });
    for (unsigned i = 0; i < writes.size(); ++i)
        if (i == 0 || writes[i].hierarchy != writes[i - 1].hierarchy)
            lists.groupStarts.push_back(i);
    const unsigned groupCount = static_cast<unsigned>(lists.groupStarts.size());
    lists.groupStarts.push_back(static_cast<unsigned>(writes.size()));
    PendingWriteSlices slices{writes.data(), lists.groupStarts.data(), groupCount, SliceCountFor(groupCount)};
    JobFence fence;
    ScheduleJobWithFence(fence, &RunPendingWriteSlice, &slices, static_cast<int>(slices.sliceCount));
    CompleteJobFence(fence);
}
} // namespace

AnimationPlayableOutput::~AnimationPlayableOutput()
{
    Unbind();
}

bool AnimationPlayableOutput::IsBound() const
{
    return m_Target != nullptr && GetSourcePlayable() != nullptr;
}

void AnimationPlayableOutput::Unbind()
{
    if (IsBound())
        m_Target->UnbindOutput(*this);
}

void AnimationPlayableOutput::Bind()
{
    if (IsBound())
        m_Target->BindOutput(*this);
}

void AnimationPlayableOutput::Release()
{
    Unbind();
    PlayableOutput::Release();
}

void AnimationPlayableOutput::SetTarget(AnimationPlayableOutputTarget* target)
{
    Unbind();
    m_Target = target;
    Bind();
}

bool AnimationPlayableOutput::SetSourcePlayable(Playable* playable)
{
    Unbind();
    const bool accepted = PlayableOutput::SetSourcePlayable(playable);
    Bind();
    return accepted;
}

void AnimationPlayableOutput::OnTargetDestroyed(Object* object)
{
    if (m_Target == nullptr || object == nullptr || dynamic_cast<void*>(m_Target) != dynamic_cast<void*>(object))
        return;
    Unbind();
    m_Target = nullptr;
}

void AnimationPlayableOutput::OnTopologyChanged()
{
    if (m_Target != nullptr)
        m_Target->OnOutputTopologyChanged(*this, GetSourcePlayable(), GetSourcePort());
}

void AnimationPlayableOutput::CollectProcessCallbacks(std::vector<PlayableProcessRequest>& requests)
{
    int first = 2;
    int second = 5;
    if (IsWorldPlayingThisFrame())
    {
        const bool physics = m_Target != nullptr && m_Target->GetUpdateMode() == kAnimatorUpdateAnimatePhysics;
        first = physics ? 0 : 3;
        second = physics ? 1 : 4;
    }
    requests.push_back({&RunAnimationFirstPass, first});
    requests.push_back({&RunAnimationSecondPass, second});
}

void RunAnimationFirstPass(const std::vector<PlayableOutput*>& outputs)
{
    std::vector<AnimationPlayableOutput*> jobs;
    for (PlayableOutput* base : outputs)
    {
        AnimationPlayableOutput* output = AsAnimationOutput(base);
        AnimationPlayableOutputTarget* target = output != nullptr ? output->GetTarget() : nullptr;
        if (target == nullptr || !output->IsBound())
            continue;
        if (target->FirstPassIsJobSafe())
            jobs.push_back(output);
        else
            target->RunFirstPass(*output);
    }
    if (jobs.empty())
        return;
    FirstPassSlices slices{jobs.data(), static_cast<unsigned>(jobs.size()),
                           SliceCountFor(static_cast<unsigned>(jobs.size()))};
    JobFence fence;
    ScheduleJobWithFence(fence, &RunFirstPassSlice, &slices, static_cast<int>(slices.sliceCount));
    CompleteJobFence(fence);
}

void RunAnimationSecondPass(const std::vector<PlayableOutput*>& outputs)
{
    SecondPassLists lists;
    std::swap(lists, KeptSecondPassLists());
    lists.Clear();
    for (PlayableOutput* base : outputs)
    {
        AnimationPlayableOutput* output = AsAnimationOutput(base);
        if (output == nullptr || !output->IsBound())
            continue;
        output->GetTarget()->RunSecondPass(*output);
        lists.passed.push_back(output);
    }
    // Asked once every callback of the batch is over: nothing moves a hierarchy after this.
    for (AnimationPlayableOutput* output : lists.passed)
    {
        if (AnimationPlayableOutputTarget* target = output->GetTarget())
            if (const void* hierarchy = target->GetPendingWriteHierarchy())
                lists.writes.push_back({hierarchy, output});
    }
    RunPendingWrites(lists);
    for (AnimationPlayableOutput* output : lists.passed)
    {
        if (AnimationPlayableOutputTarget* target = output->GetTarget())
            target->FinishSecondPass(*output);
    }
    std::swap(lists, KeptSecondPassLists());
}
