#pragma once

#include "Runtime/Director/DirectorList.h"
#include "Runtime/Director/PlayableConnections.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableHandle.h"
#include "Runtime/Director/PlayableMemoryPool.h"
#include "Runtime/Director/PlayableOutput.h"

#include <vector>

struct AtomicStack;

enum GraphOperationKind
{
    kGraphOperationPlay = 0,
    kGraphOperationStop = 1,
    kGraphOperationDestroy = 2,
};

// The time one update phase hands its graphs.
struct DirectorTimeRecord
{
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double defaultClockDelta = 0.0;
};

struct ScheduledGraph
{
    DirectorTimeRecord time;
    PlayableGraph* graph = nullptr;
};

struct ProcessCallbackGroup
{
    PlayableProcessCallback callback = nullptr;
    std::vector<PlayableOutput*> outputs;
};

// The process's one owner of playable graphs: the playable, handle and connection pools, the queue of
// play, stop and destroy operations, the playing and stopped graphs and the per-phase
// schedule that ten player-loop slots run.
class DirectorManager
{
public:
    DirectorManager();
    ~DirectorManager();
    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    HandleRecordPool& GetPlayableHandlePool() { return m_PlayableHandles; }
    HandleRecordPool& GetGraphHandlePool() { return m_GraphHandles; }
    HandleRecordPool& GetOutputHandlePool() { return m_OutputHandles; }
    ConnectionPool& GetConnectionPool() { return m_Connections; }
    PlayableMemoryPool& GetPlayableMemoryPool() { return m_PlayableMemory; }

    PlayableGraph* CreateGraph() { return PlayableGraph::Create(*this); }
    // Invalidates the handle at once; the graph is destroyed by the next operation pass.
    void QueueDestroy(const PlayableGraphHandle& handle);
    // Any thread may queue; only the main thread applies.
    void QueueGraphOperation(PlayableGraph& graph, GraphOperationKind kind);
    // Applies every queued operation oldest first; true when any was applied.
    bool ProcessGraphOperations();
    void RebuildSchedule();

    void LinkStopped(PlayableGraph& graph) { m_StoppedGraphs.push_front(graph); }
    void LinkPlaying(PlayableGraph& graph) { m_PlayingGraphs.push_front(graph); }
    const DirectorList<PlayableGraph>& GetPlayingGraphs() const { return m_PlayingGraphs; }
    const DirectorList<PlayableGraph>& GetStoppedGraphs() const { return m_StoppedGraphs; }

    // The slot bodies' work, callable on their own.
    void UpdateFrameTime(float deltaTime, float unscaledDeltaTime);
    void UpdateFixedTime(float fixedDeltaTime, float unscaledDeltaTime);
    void RunUpdatePhase(int phase);
    void EvaluatePhase(int phase);
    void RunProcessCallbacks(int phase);
    void FlushPlayingGraphs();

    // Evaluates the job list of a phase on the calling thread instead of the job system.
    void SetEvaluateJobsOnMainThread(bool onMainThread) { m_JobsOnMainThread = onMainThread; }

    const std::vector<ScheduledGraph>& GetJobList(int phase) const { return m_JobLists[phase]; }
    const std::vector<ScheduledGraph>& GetMainThreadList(int phase) const { return m_MainThreadLists[phase]; }
    const std::vector<ProcessCallbackGroup>& GetProcessCallbackGroups(int phase) const
    {
        return m_ProcessCallbacks[phase];
    }
    const DirectorTimeRecord& GetFrameTime() const { return m_FrameTime; }
    const DirectorTimeRecord& GetFixedTime() const { return m_FixedTime; }

private:
    void ApplyGraphOperation(PlayableGraph& graph, int kind);
    void DestroyGraph(PlayableGraph& graph);
    void RunTopologyHooks(PlayableGraph& graph);

    DirectorTimeRecord m_FrameTime;
    DirectorTimeRecord m_FixedTime;
    std::vector<ScheduledGraph> m_JobLists[kDirectorUpdatePhaseCount];
    std::vector<ScheduledGraph> m_MainThreadLists[kDirectorUpdatePhaseCount];
    std::vector<ProcessCallbackGroup> m_ProcessCallbacks[kDirectorUpdatePhaseCount];
    // The copies the phase walks run over, kept for their capacity.
    std::vector<ScheduledGraph> m_ScheduleWalk;
    std::vector<ProcessCallbackGroup> m_CallbackWalk;
    DirectorList<PlayableGraph> m_PlayingGraphs;
    DirectorList<PlayableGraph> m_StoppedGraphs;
    HandleRecordPool m_PlayableHandles;
    HandleRecordPool m_GraphHandles;
    HandleRecordPool m_OutputHandles;
    ConnectionPool m_Connections;
    PlayableMemoryPool m_PlayableMemory;
    AtomicStack* m_Operations;
    AtomicStack* m_FreeOperations;
    bool m_JobsOnMainThread = false;
};

// The delta a scheduled evaluation passes for the graph's time update mode.
double DeltaForTimeUpdateMode(const DirectorTimeRecord& time, int mode);

// The manager, created on first use; destroyed at engine clean-up.
DirectorManager& GetDirectorManager();
DirectorManager* GetDirectorManagerIfExists();
// Applies the queued operations, destroys every graph left and then the manager itself.
void DestroyDirectorManagerInstance();
// Creates the manager and fills its ten player-loop slots.
void InitializeDirectorManager();
// Applies the queued operations, destroys every graph left and the manager, and empties its
// player-loop slots.
void CleanupDirectorManager();
