#pragma once

#include "Runtime/Animation/AnimationPlayable.h"

namespace kinetra
{
struct ClipSamplingState;
struct ClipValues;
} // namespace kinetra

// Plays one clip as a leaf of an animation tree: its local time becomes a clip time, the
// clip is sampled and its curves written into the node's output values.
class AnimationClipPlayable : public AnimationPlayable
{
public:
    // Pending state-message mask: nothing pending.
    static constexpr std::uint32_t kNoPendingMessages = 128;

    explicit AnimationClipPlayable(const AnimationClip* clip = nullptr);
    ~AnimationClipPlayable() override;

    void SetTime(double time) override;
    void AdvanceTime(double delta) override;
    void Evaluate(const AnimationPlayableEvaluationContext& context, const AnimationPlayableEvaluationInput& input,
                  AnimationPlayableEvaluationOutput& output) override;
    void CollectAnimationClips(std::vector<const AnimationClip*>& clips) override;
    void CollectEventRanges(std::vector<AnimationEventRange>& ranges, float weight) override;
    void CollectClipPlayables(std::vector<AnimationClipPlayable*>& playables) override;
    void AllocateMemory(const AnimationPlayableEvaluationContext& binding) override;
    void DeallocateMemory() override;
    const AnimationClip* GetAsset() const override { return m_Clip; }
    // A state machine sets the clip's time window and messages itself: its events are due.
    void SetPendingStateMessages(std::uint32_t mask) override
    {
        m_PendingMessages = mask;
        m_MessagePhase = 2;
    }

    // A different clip dirties the bindings; the same one changes nothing.
    void SetClip(const AnimationClip* clip);
    const AnimationClip* GetClip() const { return m_Clip; }
    // The state speed; its sign selects backward sampling.
    void SetClipSpeed(float speed) { m_ClipSpeed = speed; }
    float GetClipSpeed() const { return m_ClipSpeed; }
    void SetMirror(bool mirror) { m_Mirror = mirror; }
    void SetCycleOffset(float offset) { m_CycleOffset = offset; }
    void SetWriteDefaultValues(bool write) { m_WriteDefaultValues = write; }
    bool GetApplyFootIK() const { return m_ApplyFootIK; }
    void SetApplyFootIK(bool apply) { m_ApplyFootIK = apply; }
    bool GetRemoveStartOffset() const { return m_RemoveStartOffset; }
    void SetRemoveStartOffset(bool remove) { m_RemoveStartOffset = remove; }
    std::uint32_t GetPendingStateMessages() const { return m_PendingMessages; }
    bool HasMuscleCurves() const { return m_HasMuscleCurves; }
    bool HasRootMotion() const { return m_HasRootMotion; }

private:
    void EvaluateWithoutClip(const AnimationPlayableEvaluationContext& context,
                             const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output);
    float ClipLength() const;
    void EvaluateMotionAndHumanPose(const AnimationPlayableEvaluationContext& context,
                                    const AnimationPlayableEvaluationInput& input,
                                    kinetra::PlayableEvaluationBuffer& buffer, float normalized);

    struct Memory
    {
        const kinetra::ClipMuscleConstant* constant = nullptr;
        const AnimationClipBindingEntry* entry = nullptr;
        kinetra::ClipSamplingState* sampling = nullptr;
        kinetra::ClipValues* values = nullptr;
        // The clip at the previous time, for root motion.
        kinetra::ClipSamplingState* previousSampling = nullptr;
        kinetra::ClipValues* previousValues = nullptr;
        std::uint32_t curveCount = 0;
    };

    Memory m_Memory;
    float m_PreviousTime = 0.0f;
    float m_ClipSpeed = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    bool m_WriteDefaultValues = true;
    int m_MessagePhase = 0;
    std::uint32_t m_PendingMessages = kNoPendingMessages;
    const AnimationClip* m_Clip = nullptr;
    bool m_ApplyFootIK = true;
    bool m_RemoveStartOffset = false;
    bool m_HasMuscleCurves = false;
    bool m_HasRootMotion = false;
};
