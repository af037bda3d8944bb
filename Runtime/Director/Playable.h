#pragma once

#include "Runtime/Director/DirectorList.h"
#include "Runtime/Director/PlayableConnections.h"
#include "Runtime/Director/PlayableHandle.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

struct EvaluationFrame;
struct VisitContext;
class PlayableGraph;

enum PlayablePlayState
{
    kPlayablePaused = 0,
    kPlayablePlaying = 1,
};

// The wrap modes of a playable's local time; any other value leaves the time unbounded.
enum PlayableWrapMode
{
    kPlayableWrapClamp = 0,
    kPlayableWrapLoop = 1,
    kPlayableWrapHold = 2,
};

// A playable that an output of any category accepts.
inline constexpr int kPlayableCategoryAny = 3;

// A node of a playable graph: numbered input ports, each a child playable with a weight,
// and one output port naming its parent. A node is the input of at most one parent, so
// every connected set is a tree. Playables live in the Director manager's playable memory
// pool: new and delete of any playable take and give back a pooled block.
class Playable : public DirectorListNode
{
public:
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* memory, std::size_t size);
    static void operator delete(void* memory, std::size_t size, std::align_val_t alignment);

    enum Flags : std::uint16_t
    {
        kFlagDestroyed = 1 << 0,
        kFlagTimeSet = 1 << 1,
        kFlagGraphStartNotified = 1 << 3,
        kFlagGraphStopNotified = 1 << 4,
        kFlagTimeJumped = 1 << 6,
        kFlagConnectionsChanged = 1 << 7,
        kFlagDescend = 1 << 8,
    };

    explicit Playable(int category);
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    virtual bool IsJobSafe() const { return m_ScriptMethodSetIndex == 0; }
    virtual void SetInputWeight(int index, float weight);
    virtual float GetInputWeight(int index) const;
    virtual void InvokePrepareFrame(const VisitContext& context);
    virtual void SetDuration(double duration) { m_Duration = duration; }
    virtual double GetDuration() const { return m_Duration; }
    virtual void SetTime(double time);
    virtual double GetTime() const { return m_Time; }
    virtual void SetPlayState(int state) { m_PlayState = state; }
    virtual int GetPlayState() const { return m_PlayState; }
    virtual void InvokeProcessFrame(const EvaluationFrame& frame);
    virtual void OnPlayStateChanged(int state);
    virtual void ReleaseScriptObject();
    virtual void AdvanceTime(double delta);
    virtual bool ConnectInput(Playable* playable, int index);
    virtual bool ConnectOutput(Playable* playable, int port);
    virtual bool DisconnectInput(int index);
    virtual bool DisconnectOutput(int port);

    PlayableHandle GetHandle();
    int GetCategory() const { return m_Category; }

    int GetInputCount() const;
    Playable* GetInput(int index) const;
    int GetOutputCount() const;
    Playable* GetOutput(int port) const;

    double GetPreviousTime() const { return m_PreviousTime; }
    void SetSpeed(double speed) { m_Speed = speed; }
    double GetSpeed() const { return m_Speed; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    int GetWrapMode() const { return m_WrapMode; }

    std::uint16_t GetFlags() const { return m_Flags; }
    bool HasFlag(Flags flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(Flags flag, bool on)
    {
        m_Flags = static_cast<std::uint16_t>(on ? (m_Flags | flag) : (m_Flags & ~flag));
    }
    bool IsDestroyed() const { return HasFlag(kFlagDestroyed); }

    PlayableGraph* GetGraph() const { return m_Graph; }
    void SetGraph(PlayableGraph* graph) { m_Graph = graph; }

    std::uint64_t GetLastVisitedFrameId() const { return m_LastVisitedFrameId; }
    void SetLastVisitedFrameId(std::uint64_t id) { m_LastVisitedFrameId = id; }
    int GetLastNotifiedPlayState() const { return m_LastNotifiedPlayState; }
    void SetLastNotifiedPlayState(int state) { m_LastNotifiedPlayState = state; }
    std::int16_t GetScriptMethodSetIndex() const { return m_ScriptMethodSetIndex; }

protected:
    PlayableConnections* m_Connections;

private:
    std::uint64_t m_LastVisitedFrameId = std::numeric_limits<std::uint64_t>::max();
    double m_Time = 0.0;
    double m_PreviousTime = 0.0;
    double m_Duration = std::numeric_limits<double>::max();
    double m_Speed = 1.0;
    int m_PlayState = kPlayablePlaying;
    int m_LastNotifiedPlayState = -1;
    int m_Category;
    HandleRecord* m_HandleRecord = nullptr;
    std::int16_t m_ScriptMethodSetIndex = 0;
    PlayableGraph* m_Graph = nullptr;
    std::uint16_t m_Flags = kFlagConnectionsChanged | kFlagDescend;
    int m_WrapMode = kPlayableWrapHold;
};

// The port queries run on every walk over a graph; they stay inline.
inline int Playable::GetInputCount() const
{
    return static_cast<int>(m_Connections->inputs.size());
}

inline Playable* Playable::GetInput(int index) const
{
    if (index < 0 || index >= GetInputCount())
        return nullptr;
    return m_Connections->inputs[static_cast<std::size_t>(index)].playable;
}

inline int Playable::GetOutputCount() const
{
    return static_cast<int>(m_Connections->outputs.size());
}

inline Playable* Playable::GetOutput(int port) const
{
    if (port < 0 || port >= GetOutputCount())
        return nullptr;
    return m_Connections->outputs[static_cast<std::size_t>(port)].playable;
}

// Connects source's output port to destination's input port (-1 appends); the source's
// output is undone when the destination refuses. A null destination does nothing (true).
bool ConnectPlayables(Playable* source, Playable* destination, int sourcePort, int destinationPort);
// Empties input index of destination and the child's output port 0.
void DisconnectPlayableInput(Playable* destination, int index);
