#pragma once

#include "Runtime/Director/DirectorList.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableHandle.h"
#include "Runtime/Director/PlayableOutput.h"

#include <cstdint>
#include <vector>

class DirectorManager;

enum PlayableTimeUpdateMode
{
    kTimeUpdateDefaultClock = 0,
    kTimeUpdateGameTime = 1,
    kTimeUpdateUnscaledGameTime = 2,
    kTimeUpdateManual = 3,
};

inline constexpr int kDirectorUpdatePhaseCount = 7;
inline constexpr int kDefaultDirectorUpdatePhase = 2;
inline constexpr std::uint64_t kInitialGraphFrameId = 0xDEADBEEFull;

// A time-driven evaluation tree: its playables, and the outputs from whose sources every
// evaluation walks. Structure changes that outlast a frame (play, stop, destroy) go through
// the Director manager's queue.
class PlayableGraph : public DirectorListNode
{
public:
    enum Flags : std::uint8_t
    {
        kFlagPlaying = 1 << 0,
        kFlagJobSafe = 1 << 2,
    };

    // Allocates the graph and links it at the front of the manager's stopped list.
    static PlayableGraph* Create(DirectorManager& manager);
    ~PlayableGraph();
    PlayableGraph(const PlayableGraph&) = delete;
    PlayableGraph& operator=(const PlayableGraph&) = delete;

    PlayableGraphHandle GetHandle();
    // Gives the handle record back at once; the graph's handles are invalid from here on.
    void ReleaseHandle();

    void Play();
    void Stop();
    void SetTimeUpdateMode(int mode);
    void SetUpdatePhase(int phase);
    int GetTimeUpdateMode() const { return m_TimeUpdateMode; }
    int GetUpdatePhase() const { return m_UpdatePhase; }
    bool IsPlaying() const { return (m_Flags & kFlagPlaying) != 0; }
    bool IsJobSafe() const { return (m_Flags & kFlagJobSafe) != 0; }

    void AddPlayable(Playable& playable);
    void AddOutput(PlayableOutput& output);
    // Takes ownership of a playable made with new and adds it.
    template <class T, class... Args>
    T* CreatePlayable(Args&&... args)
    {
        T* playable = new T(static_cast<Args&&>(args)...);
        AddPlayable(*playable);
        return playable;
    }
    template <class T, class... Args>
    T* CreateOutput(Args&&... args)
    {
        T* output = new T(static_cast<Args&&>(args)..., this);
        AddOutput(*output);
        return output;
    }

    void Evaluate(int kind, double delta);
    // True when every node the last evaluation visited was job-safe.
    bool LastEvaluationWasJobSafe() const { return m_LastEvaluationJobSafe; }

    void DestroyPlayable(const PlayableHandle& handle);
    void DestroySubgraph(const PlayableHandle& handle);
    void FlushDestroyedPlayables();
    // Everything the graph holds: its playables and its outputs.
    void DestroyContents();

    std::uint64_t GetFrameId() const { return m_FrameId; }
    void IncrementFrameId() { ++m_FrameId; }
    int GetPlayableCount() const { return m_PlayableCount; }
    double GetLastEvaluationDelta() const { return m_LastEvaluationDelta; }
    const DirectorList<Playable>& GetPlayables() const { return m_Playables; }
    const DirectorList<PlayableOutput>& GetOutputs() const { return m_Outputs; }
    DirectorManager& GetManager() const { return *m_Manager; }

private:
    explicit PlayableGraph(DirectorManager& manager);

    void Traverse(EvaluationFrame& frame, Playable& node, Playable* parent, float portWeight,
                  bool& topologyChanged, int depth);
    bool Visit(EvaluationFrame& frame, Playable& node, Playable* parent, float portWeight,
               bool& topologyChanged);
    void NotifyPlayState(const EvaluationFrame& frame, Playable& node);
    void DisconnectFromParents(Playable& playable);

    DirectorManager* m_Manager;
    HandleRecord* m_HandleRecord = nullptr;
    int m_TimeUpdateMode = kTimeUpdateDefaultClock;
    std::uint64_t m_FrameId = kInitialGraphFrameId;
    int m_UpdatePhase = kDefaultDirectorUpdatePhase;
    int m_PlayableCount = 0;
    double m_LastEvaluationDelta = 0.0;
    DirectorList<Playable> m_Playables;
    std::vector<PlayableHandle> m_PendingDestroy;
    std::vector<PlayableHandle> m_Flushing;
    DirectorList<PlayableOutput> m_Outputs;
    std::uint8_t m_Flags = kFlagJobSafe;
    bool m_LastEvaluationJobSafe = true;
};
