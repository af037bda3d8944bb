#pragma once

#include "Runtime/Animation/AnimationPlayable.h"

// Holds one captured pose and hands it back on every evaluation; the state machines put one
// behind each state mixer to freeze a blend.
class AnimationPosePlayable : public AnimationPlayable
{
public:
    ~AnimationPosePlayable() override;

    void AllocateMemory(const AnimationPlayableEvaluationContext& binding) override;
    void DeallocateMemory() override;
    void ResetState(const AnimationPlayableEvaluationContext& context, kinetra::PlayableEvaluationBuffer& buffer) override;
    void Evaluate(const AnimationPlayableEvaluationContext& context, const AnimationPlayableEvaluationInput& input,
                  AnimationPlayableEvaluationOutput& output) override;

    void RequestCapture() { m_CapturePending = true; }
    bool CapturePending() const { return m_CapturePending; }
    void SetHeldFootIK(bool footIK) { m_HeldFootIK = footIK; }
    bool GetHeldFootIK() const { return m_HeldFootIK; }

private:
    kinetra::PlayableEvaluationBuffer* m_Pose = nullptr;
    bool m_CapturePending = false;
    bool m_HeldFootIK = false;
};
