#include "Runtime/Director/DirectorManager.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/AtomicStack.h"
#include "Runtime/Director/EvaluationFrame.h"

#include <algorithm>
#include <new>

namespace
{
constexpr int kPrecreatedPlayableHandles = 128;
// Operations applied while applying operations are taken up in further passes, this many in
// all, so that a hook queueing without end cannot hold the frame.
constexpr int kMaximumOperationPasses = 10;

DirectorManager* s_DirectorManager = nullptr;

AtomicNode* NewOperationNode()
{
    void* memory = VELTA_MALLOC_ALIGNED(kMemDirector, sizeof(AtomicNode), 16);
    return new (memory) AtomicNode();
}

void FreeOperationNodes(AtomicStack* stack)
{
    AtomicNode* node = AtomicStackPopAll(stack);
    while (node != nullptr)
    {
        AtomicNode* next = node->Next();
        node->~AtomicNode();
        VELTA_FREE(kMemDirector, node);
        node = next;
    }
}

void EvaluateScheduledGraph(void* userData, unsigned index)
{
    ScheduledGraph& entry = static_cast<ScheduledGraph*>(userData)[index];
    entry.graph->Evaluate(kEvaluationFrameUpdate,
                          DeltaForTimeUpdateMode(entry.time, entry.graph->GetTimeUpdateMode()));
}
} // namespace

double DeltaForTimeUpdateMode(const DirectorTimeRecord& time, int mode)
{
    switch (mode)
    {
    case kTimeUpdateDefaultClock:
        return time.defaultClockDelta;
    case kTimeUpdateGameTime:
        return time.deltaTime;
    case kTimeUpdateUnscaledGameTime:
        return time.unscaledDeltaTime;
    default:
        return 0.0;
    }
}

DirectorManager::DirectorManager()
    : m_Connections(1.0f), m_Operations(AtomicStackCreate()), m_FreeOperations(AtomicStackCreate())
{
    m_PlayableHandles.Precreate(kPrecreatedPlayableHandles, kPrecreatedHandleVersion);
}

DirectorManager::~DirectorManager()
{
    FreeOperationNodes(m_Operations);
    FreeOperationNodes(m_FreeOperations);
    AtomicStackDestroy(m_Operations);
    AtomicStackDestroy(m_FreeOperations);
}

void DirectorManager::QueueDestroy(const PlayableGraphHandle& handle)
{
    PlayableGraph* graph = handle.Get();
    if (graph == nullptr)
        return;
    graph->ReleaseHandle();
    QueueGraphOperation(*graph, kGraphOperationDestroy);
}

void DirectorManager::QueueGraphOperation(PlayableGraph& graph, GraphOperationKind kind)
{
    AtomicNode* node = AtomicStackPop(m_FreeOperations);
    if (node == nullptr)
        node = NewOperationNode();
    node->data[0] = &graph;
    node->data[1] = reinterpret_cast<void*>(static_cast<std::intptr_t>(kind));
    AtomicStackPush(m_Operations, node);
}

bool DirectorManager::ProcessGraphOperations()
{
    bool applied = false;
    std::vector<AtomicNode*> batch;
    std::vector<PlayableGraph*> destroyed;
    for (int pass = 0; pass < kMaximumOperationPasses; ++pass)
    {
        batch.clear();
        for (AtomicNode* node = AtomicStackPopAll(m_Operations); node != nullptr; node = node->Next())
            batch.push_back(node);
        if (batch.empty())
            break;
        // The stack hands the newest first.
        for (auto it = batch.rbegin(); it != batch.rend(); ++it)
        {
            PlayableGraph* graph = static_cast<PlayableGraph*>((*it)->data[0]);
            const int kind = static_cast<int>(reinterpret_cast<std::intptr_t>((*it)->data[1]));
            AtomicStackPush(m_FreeOperations, *it);
            if (std::find(destroyed.begin(), destroyed.end(), graph) != destroyed.end())
                continue;
            if (kind == kGraphOperationDestroy)
                destroyed.push_back(graph);
            ApplyGraphOperation(*graph, kind);
            applied = true;
        }
    }
    if (applied)
        RebuildSchedule();
    return applied;
}

void DirectorManager::ApplyGraphOperation(PlayableGraph& graph, int kind)
{
    graph.Unlink();
    graph.IncrementFrameId();
    switch (kind)
    {
    case kGraphOperationPlay:
        graph.Evaluate(kEvaluationGraphStart, 0.0);
        m_PlayingGraphs.push_front(graph);
        break;
    case kGraphOperationStop:
        graph.Evaluate(kEvaluationGraphStop, 0.0);
        m_StoppedGraphs.push_front(graph);
        break;
    default:
        graph.Evaluate(kEvaluationGraphDestroy, 0.0);
        DestroyGraph(graph);
        break;
    }
}

void DirectorManager::DestroyGraph(PlayableGraph& graph)
{
    graph.DestroyContents();
    graph.~PlayableGraph();
    VELTA_FREE(kMemDirector, &graph);
}

void DirectorManager::RebuildSchedule()
{
    for (int phase = 0; phase < kDirectorUpdatePhaseCount; ++phase)
    {
        m_JobLists[phase].clear();
        m_MainThreadLists[phase].clear();
        m_ProcessCallbacks[phase].clear();
    }
    std::vector<PlayableProcessRequest> requests;
    for (PlayableGraph* graph = m_PlayingGraphs.back(); graph != nullptr; graph = m_PlayingGraphs.prev(*graph))
    {
        const int phase = graph->GetUpdatePhase();
        ScheduledGraph entry;
        entry.graph = graph;
        (graph->IsJobSafe() ? m_JobLists[phase] : m_MainThreadLists[phase]).push_back(entry);
        const DirectorList<PlayableOutput>& outputs = graph->GetOutputs();
        for (PlayableOutput* output = outputs.front(); output != nullptr; output = outputs.next(*output))
        {
            requests.clear();
            output->CollectProcessCallbacks(requests);
            for (const PlayableProcessRequest& request : requests)
            {
                if (request.second < 0 || request.second >= kDirectorUpdatePhaseCount)
                    continue;
                std::vector<ProcessCallbackGroup>& groups = m_ProcessCallbacks[request.second];
                auto group = std::find_if(groups.begin(), groups.end(), [&](const ProcessCallbackGroup& g) {
                    return g.callback == request.first;
                });
                if (group == groups.end())
                {
                    groups.push_back(ProcessCallbackGroup{request.first, {}});
                    group = groups.end() - 1;
                }
                group->outputs.push_back(output);
            }
        }
    }
}

void DirectorManager::UpdateFrameTime(float deltaTime, float unscaledDeltaTime)
{
    m_Connections.Refill();
    m_FrameTime.deltaTime = deltaTime;
    m_FrameTime.unscaledDeltaTime = unscaledDeltaTime;
    m_FrameTime.defaultClockDelta = deltaTime;
    for (int phase = 2; phase < kDirectorUpdatePhaseCount; ++phase)
    {
        for (ScheduledGraph& entry : m_JobLists[phase])
            entry.graph->IncrementFrameId();
        for (ScheduledGraph& entry : m_MainThreadLists[phase])
            entry.graph->IncrementFrameId();
    }
}

void DirectorManager::UpdateFixedTime(float fixedDeltaTime, float unscaledDeltaTime)
{
    m_FixedTime.deltaTime = fixedDeltaTime;
    m_FixedTime.unscaledDeltaTime = unscaledDeltaTime;
    m_FixedTime.defaultClockDelta = fixedDeltaTime;
    for (int phase = 0; phase < 2; ++phase)
    {
        for (ScheduledGraph& entry : m_JobLists[phase])
            entry.graph->IncrementFrameId();
        for (ScheduledGraph& entry : m_MainThreadLists[phase])
            entry.graph->IncrementFrameId();
    }
}

void DirectorManager::RunUpdatePhase(int phase)
{
    ProcessGraphOperations();
    EvaluatePhase(phase);
    RunProcessCallbacks(phase);
}

void DirectorManager::RunTopologyHooks(PlayableGraph& graph)
{
    const DirectorList<PlayableOutput>& outputs = graph.GetOutputs();
    for (PlayableOutput* output = outputs.front(); output != nullptr; output = outputs.next(*output))
    {
        if (!output->GetTopologyChanged())
            continue;
        output->OnTopologyChanged();
        output->SetTopologyChanged(false);
    }
}

void DirectorManager::EvaluatePhase(int phase)
{
    if (phase < 0 || phase >= kDirectorUpdatePhaseCount)
        return;
    const DirectorTimeRecord& time = phase < 2 ? m_FixedTime : m_FrameTime;
    std::vector<ScheduledGraph>& jobs = m_JobLists[phase];
    if (!jobs.empty())
    {
        for (ScheduledGraph& entry : jobs)
            entry.time = time;
        if (m_JobsOnMainThread)
        {
            for (unsigned i = 0; i < jobs.size(); ++i)
                EvaluateScheduledGraph(jobs.data(), i);
        }
        else
        {
            JobFence fence;
            ScheduleJobWithFence(fence, &EvaluateScheduledGraph, jobs.data(),
                                 static_cast<int>(jobs.size()));
            CompleteJobFence(fence);
        }
    }
    // Hooks may change the schedule; walk a copy, in a buffer kept from frame to frame (a
    // nested call finds it taken and makes its own).
    std::vector<ScheduledGraph> walk;
    walk.swap(m_ScheduleWalk);
    walk.assign(m_MainThreadLists[phase].begin(), m_MainThreadLists[phase].end());
    for (const ScheduledGraph& entry : walk)
    {
        entry.graph->Evaluate(kEvaluationFrameUpdate,
                              DeltaForTimeUpdateMode(time, entry.graph->GetTimeUpdateMode()));
        RunTopologyHooks(*entry.graph);
    }
    walk.assign(jobs.begin(), jobs.end());
    for (const ScheduledGraph& entry : walk)
        RunTopologyHooks(*entry.graph);
    walk.swap(m_ScheduleWalk);
}

void DirectorManager::RunProcessCallbacks(int phase)
{
    if (phase < 0 || phase >= kDirectorUpdatePhaseCount)
        return;
    // Callbacks may change the schedule; walk a copy, kept like the schedule's.
    std::vector<ProcessCallbackGroup> groups;
    groups.swap(m_CallbackWalk);
    groups = m_ProcessCallbacks[phase];
    for (const ProcessCallbackGroup& group : groups)
        group.callback(group.outputs);
    groups.swap(m_CallbackWalk);
}

void DirectorManager::FlushPlayingGraphs()
{
    for (PlayableGraph* graph = m_PlayingGraphs.back(); graph != nullptr; graph = m_PlayingGraphs.prev(*graph))
        graph->FlushDestroyedPlayables();
}

DirectorManager& GetDirectorManager()
{
    if (s_DirectorManager == nullptr)
    {
        void* memory = VELTA_MALLOC_ALIGNED(kMemDirector, sizeof(DirectorManager), 16);
        s_DirectorManager = new (memory) DirectorManager();
    }
    return *s_DirectorManager;
}

DirectorManager* GetDirectorManagerIfExists()
{
    return s_DirectorManager;
}

void DestroyDirectorManagerInstance()
{
    if (s_DirectorManager == nullptr)
        return;
    DirectorManager* manager = s_DirectorManager;
    manager->ProcessGraphOperations();
    for (const DirectorList<PlayableGraph>* list : {&manager->GetPlayingGraphs(), &manager->GetStoppedGraphs()})
    {
        while (PlayableGraph* graph = list->front())
        {
            manager->QueueDestroy(graph->GetHandle());
            manager->ProcessGraphOperations();
        }
    }
    manager->~DirectorManager();
    VELTA_FREE(kMemDirector, manager);
    s_DirectorManager = nullptr;
}
