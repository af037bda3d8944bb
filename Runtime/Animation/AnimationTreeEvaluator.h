#pragma once

#include "Runtime/Animation/AnimationPlayableEvaluation.h"
#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/KinetraAllocator.h"

class AnimationPlayable;

// Evaluates the animation tree of the outputs bound to it into one evaluation buffer: the
// memory of every animation node below the output is allocated for the binding (again when
// the tree or an asset changed), then the tree is evaluated between the output's prepare
// and finish steps. The component that owns the binding derives from it or holds one.
class AnimationTreeEvaluator : public AnimationPlayableOutputTarget
{
public:
    explicit AnimationTreeEvaluator(const AnimationPlayableEvaluationContext& context);
    virtual ~AnimationTreeEvaluator();
    AnimationTreeEvaluator(const AnimationTreeEvaluator&) = delete;
    AnimationTreeEvaluator& operator=(const AnimationTreeEvaluator&) = delete;

    int GetUpdateMode() const override { return m_UpdateMode; }
    void SetUpdateMode(int mode) { m_UpdateMode = mode; }
    void BindOutput(AnimationPlayableOutput& output) override;
    void UnbindOutput(AnimationPlayableOutput& output) override;
    void OnOutputTopologyChanged(AnimationPlayableOutput& output, Playable* source, int sourcePort) override;
    void RunFirstPass(AnimationPlayableOutput& output) override;
    void RunSecondPass(AnimationPlayableOutput&) override {}

    // One evaluation of the output's tree with this delta time.
    void Evaluate(AnimationPlayableOutput& output, float deltaTime);

    const kinetra::PlayableEvaluationBuffer* GetResult() const { return m_Buffer; }
    // Whether the last evaluation's states ask for foot IK.
    bool GetFootIK() const { return m_FootIK; }
    AnimationPlayableEvaluationInput& GetInput() { return m_Input; }
    const std::vector<AnimationPlayableOutput*>& GetBoundOutputs() const { return m_BoundOutputs; }

private:
    void PrepareTree(AnimationPlayable& root, bool reallocate);

    AnimationPlayableEvaluationContext m_Context;
    AnimationPlayableEvaluationInput m_Input;
    kinetra::memory::KinetraAllocator m_Allocator;
    kinetra::PlayableEvaluationBuffer* m_Buffer = nullptr;
    std::vector<AnimationPlayableOutput*> m_BoundOutputs;
    // The walk over the tree each frame, kept so that a frame allocates nothing.
    std::vector<AnimationPlayable*> m_WalkStack;
    std::vector<AnimationPlayable*> m_WalkNodes;
    int m_UpdateMode = kAnimatorUpdateNormal;
    bool m_RebindPending = true;
    bool m_FootIK = false;
};

// The first animation playable at or below the playable, stepping through other nodes by
// the given port first and then by port 0.
AnimationPlayable* FirstAnimationPlayable(Playable* playable, int sourcePort);
