#include "Runtime/Animation/AnimationTreeEvaluator.h"

#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/Kinetra/EvaluationBuffer.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Director/PlayableGraph.h"

#include <algorithm>

namespace
{
constexpr int kMaximumResolveSteps = 1024;
} // namespace

AnimationPlayable* FirstAnimationPlayable(Playable* playable, int sourcePort)
{
    int port = sourcePort;
    for (int step = 0; playable != nullptr && step < kMaximumResolveSteps; ++step)
    {
        if (playable->GetCategory() == 0)
            return static_cast<AnimationPlayable*>(playable);
        playable = playable->GetInput(port);
        port = 0;
    }
    return nullptr;
}

AnimationTreeEvaluator::AnimationTreeEvaluator(const AnimationPlayableEvaluationContext& context)
    : m_Context(context), m_Allocator(kMemAnimation)
{
    if (context.valueConstant != nullptr)
        m_Buffer = kinetra::CreatePlayableEvaluationBuffer(*context.valueConstant, context.hasRootMotion,
                                                           context.isHuman, context.secondPoseNotNeeded, m_Allocator);
}

AnimationTreeEvaluator::~AnimationTreeEvaluator()
{
    // Outputs still bound forget this target.
    const std::vector<AnimationPlayableOutput*> outputs = m_BoundOutputs;
    for (AnimationPlayableOutput* output : outputs)
        output->SetTarget(nullptr);
    kinetra::DestroyPlayableEvaluationBuffer(m_Buffer, m_Allocator);
}

void AnimationTreeEvaluator::BindOutput(AnimationPlayableOutput& output)
{
    if (std::find(m_BoundOutputs.begin(), m_BoundOutputs.end(), &output) == m_BoundOutputs.end())
        m_BoundOutputs.push_back(&output);
    m_RebindPending = true;
}

void AnimationTreeEvaluator::UnbindOutput(AnimationPlayableOutput& output)
{
    m_BoundOutputs.erase(std::remove(m_BoundOutputs.begin(), m_BoundOutputs.end(), &output), m_BoundOutputs.end());
}

void AnimationTreeEvaluator::OnOutputTopologyChanged(AnimationPlayableOutput&, Playable* source, int sourcePort)
{
    AnimationPlayable* root = FirstAnimationPlayable(source, sourcePort);
    if (root != nullptr && root->NeedsRebind())
        m_RebindPending = true;
}

void AnimationTreeEvaluator::PrepareTree(AnimationPlayable& root, bool reallocate)
{
    // Every animation node below the root, bounded by the graph's node count: the tree
    // cannot hold more.
    const PlayableGraph* graph = root.GetGraph();
    const std::size_t limit = graph != nullptr ? static_cast<std::size_t>(graph->GetPlayableCount()) + 1 : 4096;
    std::vector<AnimationPlayable*>& stack = m_WalkStack;
    std::vector<AnimationPlayable*>& nodes = m_WalkNodes;
    stack.assign(1, &root);
    nodes.clear();
    while (!stack.empty() && nodes.size() < limit)
    {
        AnimationPlayable* node = stack.back();
        stack.pop_back();
        nodes.push_back(node);
        for (int i = node->GetInputCount() - 1; i >= 0; --i)
        {
            if (AnimationPlayable* child = node->ResolvedInput(i))
                stack.push_back(child);
        }
    }
    for (AnimationPlayable* node : nodes)
    {
        if (reallocate || node->BindingsDirty() || !node->IsMemoryAllocated())
        {
            node->DeallocateMemory();
            node->AllocateMemoryOf(m_Context);
        }
    }
    if (m_Buffer != nullptr)
    {
        for (AnimationPlayable* node : nodes)
        {
            if (!node->ResetRequested())
                continue;
            node->ResetState(m_Context, *m_Buffer);
            node->SetResetRequested(false);
        }
        if (reallocate)
            root.ResetState(m_Context, *m_Buffer);
    }
}

void AnimationTreeEvaluator::Evaluate(AnimationPlayableOutput& output, float deltaTime)
{
    AnimationPlayable* root = FirstAnimationPlayable(output.GetSourcePlayable(), output.GetSourcePort());
    if (root == nullptr || m_Buffer == nullptr)
        return;
    PrepareTree(*root, m_RebindPending);
    m_RebindPending = false;
    m_Input.deltaTime = deltaTime;
    AnimationPlayableEvaluationOutput result{m_Buffer, false};
    PrepareEvaluationOutput(m_Context, m_Input, result);
    root->Evaluate(m_Context, m_Input, result);
    FinishEvaluationOutput(m_Context, m_Input, result);
    m_FootIK = result.footIK;
}

void AnimationTreeEvaluator::RunFirstPass(AnimationPlayableOutput& output)
{
    const PlayableGraph* graph = output.GetGraph();
    Evaluate(output, graph != nullptr ? static_cast<float>(graph->GetLastEvaluationDelta()) : 0.0f);
}
