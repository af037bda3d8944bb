#pragma once

#include "Runtime/Director/PlayableOutput.h"

class AnimationPlayableOutput;
class Playable;

// Animator update modes, as the output reads them.
enum AnimatorUpdateMode
{
    kAnimatorUpdateNormal = 0,
    kAnimatorUpdateAnimatePhysics = 1,
    kAnimatorUpdateUnscaledTime = 2,
};

// What an animation output needs of the component it animates: its update mode, the list
// of outputs bound to it, topology changes and its two batched passes.
class AnimationPlayableOutputTarget
{
public:
    virtual int GetUpdateMode() const = 0;
    virtual void BindOutput(AnimationPlayableOutput& output) = 0;
    virtual void UnbindOutput(AnimationPlayableOutput& output) = 0;
    virtual void OnOutputTopologyChanged(AnimationPlayableOutput& output, Playable* source, int sourcePort) = 0;
    // First pass: state machines, sampling and evaluation into buffers; may run on a job
    // thread when the target says so.
    virtual bool FirstPassIsJobSafe() const { return true; }
    virtual void RunFirstPass(AnimationPlayableOutput& output) = 0;
    // Second pass, on the main thread: the write-back. A target may leave the write of its
    // pose to a job: once every target of the batch has run its second pass, each answers the
    // transform hierarchy it still has to write (null: none), the batch writes them in jobs, one
    // per hierarchy with its targets in batch order, and then finishes every target on the main
    // thread, in batch order.
    virtual void RunSecondPass(AnimationPlayableOutput& output) = 0;
    virtual const void* GetPendingWriteHierarchy() const { return nullptr; }
    virtual void RunPendingWrite(AnimationPlayableOutput&) {}
    virtual void FinishSecondPass(AnimationPlayableOutput&) {}

protected:
    ~AnimationPlayableOutputTarget() = default;
};

// The graph output that ties a graph to the component it animates.
class AnimationPlayableOutput : public PlayableOutput
{
public:
    AnimationPlayableOutput(std::uint32_t nameHash, PlayableGraph* graph) : PlayableOutput(nameHash, graph) {}
    ~AnimationPlayableOutput() override;

    void Release() override;
    int GetCategory() const override { return 0; }
    void CollectProcessCallbacks(std::vector<PlayableProcessRequest>& requests) override;
    bool SetSourcePlayable(Playable* playable) override;
    void OnTargetDestroyed(Object* object) override;
    void OnTopologyChanged() override;

    void SetTarget(AnimationPlayableOutputTarget* target);
    AnimationPlayableOutputTarget* GetTarget() const { return m_Target; }
    // Bound while the source is live and a target is set.
    bool IsBound() const;

private:
    void Unbind();
    void Bind();

    AnimationPlayableOutputTarget* m_Target = nullptr;
};

// The two batched passes the Director runs after the phases the outputs asked for; the first
// runs one job per output whose target allows it.
void RunAnimationFirstPass(const std::vector<PlayableOutput*>& outputs);
void RunAnimationSecondPass(const std::vector<PlayableOutput*>& outputs);
