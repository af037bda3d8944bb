#pragma once

#include "Runtime/Animation/AnimationPlayableEvaluation.h"
#include "Runtime/Animation/KinetraAllocator.h"
#include "Runtime/Director/Playable.h"

#include <vector>

class AnimationClipPlayable;
struct AnimationEventRange;

// The base of every node that produces animation. Between AllocateMemory and
// DeallocateMemory for a binding it evaluates its tree into evaluation buffers.
class AnimationPlayable : public Playable
{
public:
    AnimationPlayable();
    ~AnimationPlayable() override;

    void ReleaseScriptObject() override;
    bool ConnectInput(Playable* playable, int index) override;

    virtual void AllocateMemoryOf(const AnimationPlayableEvaluationContext& binding) { AllocateMemory(binding); }
    // The base evaluates every resolved input into the same buffer in turn.
    virtual void Evaluate(const AnimationPlayableEvaluationContext& context,
                          const AnimationPlayableEvaluationInput& input,
                          AnimationPlayableEvaluationOutput& output);
    virtual void CollectAnimationClips(std::vector<const AnimationClip*>& clips);
    virtual void ResetState(const AnimationPlayableEvaluationContext& context,
                            kinetra::PlayableEvaluationBuffer& buffer);
    virtual void CollectEventRanges(std::vector<AnimationEventRange>& ranges, float weight);
    virtual void CollectClipPlayables(std::vector<AnimationClipPlayable*>& playables);
    virtual void AllocateMemory(const AnimationPlayableEvaluationContext& binding);
    virtual void DeallocateMemory();
    bool NeedsRebind() const;
    virtual const AnimationClip* GetAsset() const { return nullptr; }
    virtual void SetPendingStateMessages(std::uint32_t) {}

    // Port index's playable, stepping through non-animation nodes by their input 0; null
    // when the walk meets an empty or missing port.
    AnimationPlayable* ResolvedInput(int index) const;

    bool IsMemoryAllocated() const { return m_MemoryAllocated; }
    bool BindingsDirty() const { return m_BindingsDirty; }
    void SetBindingsDirty() { m_BindingsDirty = true; }
    bool InputsChanged() const { return m_InputsChanged; }
    void ClearInputsChanged() { m_InputsChanged = false; }
    bool ResetRequested() const { return m_ResetRequested; }
    void SetResetRequested(bool requested) { m_ResetRequested = requested; }

protected:
    kinetra::memory::KinetraAllocator m_Allocator;

private:
    bool m_InputsChanged = false;
    bool m_ResetRequested = false;
    bool m_BindingsDirty = false;
    bool m_RebindRequested = false;
    bool m_MemoryAllocated = false;
};

// The time range one clip covered in an evaluation, for its events.
struct AnimationEventRange
{
    const AnimationClip* clip = nullptr;
    float time = 0.0f;
    float previousTime = 0.0f;
    float weight = 0.0f;
    float eventWeight = 1.0f;
    bool fire = true;
};
