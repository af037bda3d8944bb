#include "Runtime/Director/PlayableGraph.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/EvaluationFrame.h"

#include <new>

namespace
{
// Connections are refused when they would close a cycle, so a tree this deep is damaged
// beyond use; the descent stops there rather than exhaust the stack.
constexpr int kMaximumTraversalDepth = 4096;
} // namespace

PlayableGraph::PlayableGraph(DirectorManager& manager) : m_Manager(&manager) {}

PlayableGraph* PlayableGraph::Create(DirectorManager& manager)
{
    void* memory = VELTA_MALLOC_ALIGNED(kMemDirector, sizeof(PlayableGraph), 16);
    PlayableGraph* graph = new (memory) PlayableGraph(manager);
    manager.LinkStopped(*graph);
    return graph;
}

PlayableGraph::~PlayableGraph()
{
    ReleaseHandle();
    Unlink();
}

PlayableGraphHandle PlayableGraph::GetHandle()
{
    if (m_HandleRecord == nullptr)
        m_HandleRecord = m_Manager->GetGraphHandlePool().Acquire(this);
    PlayableGraphHandle handle;
    handle.record = m_HandleRecord;
    handle.version = m_HandleRecord->version;
    return handle;
}

void PlayableGraph::ReleaseHandle()
{
    if (m_HandleRecord == nullptr)
        return;
    m_Manager->GetGraphHandlePool().Release(m_HandleRecord);
    m_HandleRecord = nullptr;
}

void PlayableGraph::Play()
{
    if (IsPlaying())
        return;
    if (IsJobSafe())
    {
        for (Playable* playable = m_Playables.front(); playable != nullptr;
             playable = m_Playables.next(*playable))
        {
            if (!playable->IsJobSafe())
            {
                m_Flags &= static_cast<std::uint8_t>(~kFlagJobSafe);
                break;
            }
        }
    }
    if (m_TimeUpdateMode != kTimeUpdateManual)
        m_Manager->QueueGraphOperation(*this, kGraphOperationPlay);
    m_Flags |= kFlagPlaying;
}

void PlayableGraph::Stop()
{
    if (!IsPlaying())
        return;
    m_Manager->QueueGraphOperation(*this, kGraphOperationStop);
    m_Flags &= static_cast<std::uint8_t>(~kFlagPlaying);
}

void PlayableGraph::SetTimeUpdateMode(int mode)
{
    if (mode == kTimeUpdateManual)
        m_Manager->QueueGraphOperation(*this, kGraphOperationStop);
    m_TimeUpdateMode = mode;
}

void PlayableGraph::SetUpdatePhase(int phase)
{
    if (IsPlaying() || phase == m_UpdatePhase)
        return;
    if (phase < 0 || phase >= kDirectorUpdatePhaseCount)
        return;
    m_UpdatePhase = phase;
}

void PlayableGraph::AddPlayable(Playable& playable)
{
    m_Playables.push_front(playable);
    ++m_PlayableCount;
    playable.SetGraph(this);
}

void PlayableGraph::AddOutput(PlayableOutput& output)
{
    m_Outputs.push_front(output);
    output.GetHandle();
}

void PlayableGraph::Evaluate(int kind, double delta)
{
    EvaluationFrame frame;
    frame.frameId = m_FrameId;
    frame.deltaTime = delta;
    frame.kind = kind;
    frame.effectivePlayState =
        (kind == kEvaluationGraphStop || kind == kEvaluationGraphDestroy) ? 0 : 1;
    m_LastEvaluationDelta = delta;
    if (m_Outputs.empty())
    {
        WarningString("PlayableGraph being evaluated with no outputs. Playables will not be updated");
        return;
    }
    m_LastEvaluationJobSafe = true;
    const int playState = frame.effectivePlayState;
    for (PlayableOutput* output = m_Outputs.front(); output != nullptr; output = m_Outputs.next(*output))
    {
        Playable* source = output->GetSourcePlayable();
        if (source == nullptr)
            continue;
        frame.rootTime = source->GetTime();
        frame.effectivePlayState = playState == 1 ? source->GetPlayState() : playState;
        frame.effectiveSpeed = static_cast<float>(source->GetSpeed());
        frame.weight = frame.effectiveWeight = 1.0f;
        bool topologyChanged = false;
        Traverse(frame, *source, nullptr, 1.0f, topologyChanged, 0);
        if (topologyChanged)
            output->SetTopologyChanged(true);
    }
}

void PlayableGraph::Traverse(EvaluationFrame& frame, Playable& node, Playable* parent,
                             float portWeight, bool& topologyChanged, int depth)
{
    m_LastEvaluationJobSafe = m_LastEvaluationJobSafe && node.IsJobSafe();
    if (!Visit(frame, node, parent, portWeight, topologyChanged) || depth >= kMaximumTraversalDepth)
        return;
    const float effectiveWeight = frame.effectiveWeight;
    const float effectiveSpeed = frame.effectiveSpeed;
    const int effectivePlayState = frame.effectivePlayState;
    const int inputCount = node.GetInputCount();
    for (int i = 0; i < inputCount; ++i)
    {
        Playable* child = node.GetInput(i);
        if (child == nullptr)
            continue;
        const float weight = node.GetInputWeight(i);
        frame.weight = weight;
        frame.effectiveWeight = effectiveWeight * weight;
        frame.effectiveSpeed = effectiveSpeed * static_cast<float>(child->GetSpeed());
        frame.effectivePlayState =
            (effectivePlayState == 1 && child->GetPlayState() == 1) ? 1 : 0;
        Traverse(frame, *child, &node, weight, topologyChanged, depth + 1);
    }
}

bool PlayableGraph::Visit(EvaluationFrame& frame, Playable& node, Playable* parent, float portWeight,
                          bool& topologyChanged)
{
    const bool descend = node.HasFlag(Playable::kFlagDescend);
    if (frame.kind != kEvaluationFrameUpdate && frame.kind != kEvaluationExplicit)
    {
        NotifyPlayState(frame, node);
        return descend;
    }
    if (node.GetLastVisitedFrameId() == frame.frameId)
        return false;
    node.SetLastVisitedFrameId(frame.frameId);
    if (frame.effectivePlayState == 1)
    {
        node.AdvanceTime(frame.deltaTime * frame.effectiveSpeed);
        if (parent == nullptr)
            frame.rootTime = node.GetTime();
    }
    NotifyPlayState(frame, node);
    VisitContext context;
    context.frame = &frame;
    context.node = &node;
    context.parent = parent;
    context.portWeight = portWeight;
    if (frame.effectivePlayState == 1)
        node.InvokePrepareFrame(context);
    if (node.HasFlag(Playable::kFlagConnectionsChanged))
    {
        topologyChanged = true;
        node.SetFlag(Playable::kFlagConnectionsChanged, false);
    }
    node.SetLastVisitedFrameId(frame.frameId);
    return descend;
}

void PlayableGraph::NotifyPlayState(const EvaluationFrame& frame, Playable& node)
{
    if ((frame.kind == kEvaluationGraphStart || frame.kind == kEvaluationExplicit) &&
        !node.HasFlag(Playable::kFlagGraphStartNotified))
    {
        node.SetFlag(Playable::kFlagGraphStopNotified, false);
        node.SetFlag(Playable::kFlagGraphStartNotified, true);
    }
    if (frame.effectivePlayState != node.GetLastNotifiedPlayState())
    {
        node.SetLastNotifiedPlayState(frame.effectivePlayState);
        node.OnPlayStateChanged(frame.effectivePlayState);
    }
    if (frame.kind == kEvaluationGraphStop && node.HasFlag(Playable::kFlagGraphStartNotified) &&
        !node.HasFlag(Playable::kFlagGraphStopNotified))
    {
        node.SetFlag(Playable::kFlagGraphStartNotified, false);
        node.SetFlag(Playable::kFlagGraphStopNotified, true);
    }
}

void PlayableGraph::DisconnectFromParents(Playable& playable)
{
    const int outputCount = playable.GetOutputCount();
    for (int port = 0; port < outputCount; ++port)
    {
        Playable* parent = playable.GetOutput(port);
        if (parent == nullptr)
            continue;
        const int inputCount = parent->GetInputCount();
        for (int i = 0; i < inputCount; ++i)
        {
            if (parent->GetInput(i) == &playable)
                DisconnectPlayableInput(parent, i);
        }
    }
}

void PlayableGraph::DestroyPlayable(const PlayableHandle& handle)
{
    Playable* playable = handle.Get();
    if (playable == nullptr)
        return;
    const int inputCount = playable->GetInputCount();
    for (int i = 0; i < inputCount; ++i)
    {
        if (playable->GetInput(i) != nullptr)
            DisconnectPlayableInput(playable, i);
    }
    DisconnectFromParents(*playable);
    playable->SetFlag(Playable::kFlagDestroyed, true);
    m_PendingDestroy.push_back(handle);
}

void PlayableGraph::DestroySubgraph(const PlayableHandle& handle)
{
    Playable* playable = handle.Get();
    if (playable == nullptr || playable->IsDestroyed())
        return;
    DisconnectFromParents(*playable);
    // Post-order without recursion: children first, bounded by the graph's playable count
    // (each node is flagged destroyed once and then skipped).
    std::vector<Playable*> stack{playable};
    std::vector<Playable*> order;
    while (!stack.empty() && static_cast<int>(order.size()) <= m_PlayableCount)
    {
        Playable* node = stack.back();
        stack.pop_back();
        order.push_back(node);
        const int inputCount = node->GetInputCount();
        for (int i = 0; i < inputCount; ++i)
        {
            Playable* child = node->GetInput(i);
            if (child != nullptr && !child->IsDestroyed())
                stack.push_back(child);
        }
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        if (!(*it)->IsDestroyed())
            DestroyPlayable((*it)->GetHandle());
    }
}

void PlayableGraph::FlushDestroyedPlayables()
{
    for (PlayableOutput* output = m_Outputs.front(); output != nullptr; output = m_Outputs.next(*output))
    {
        if (!output->GetSourceHandle().IsValid() || output->GetSourcePlayable() == nullptr)
        {
            if (output->GetSourceHandle().record != nullptr)
                output->SetSourcePlayable(nullptr);
        }
    }
    // Both lists keep their capacity from flush to flush.
    m_Flushing.swap(m_PendingDestroy);
    for (const PlayableHandle& handle : m_Flushing)
    {
        Playable* playable = handle.Get();
        if (playable == nullptr)
            continue;
        playable->ReleaseScriptObject();
        playable->Unlink();
        --m_PlayableCount;
        delete playable;
    }
    m_Flushing.clear();
}

void PlayableGraph::DestroyContents()
{
    for (Playable* playable = m_Playables.front(); playable != nullptr;
         playable = m_Playables.next(*playable))
    {
        if (!playable->IsDestroyed())
            DestroyPlayable(playable->GetHandle());
    }
    FlushDestroyedPlayables();
    while (PlayableOutput* output = m_Outputs.front())
    {
        output->Release();
        output->Unlink();
        delete output;
    }
}
