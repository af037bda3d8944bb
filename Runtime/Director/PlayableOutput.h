#pragma once

#include "Runtime/Director/DirectorList.h"
#include "Runtime/Director/PlayableHandle.h"

#include <cstdint>
#include <utility>
#include <vector>

class Object;
class Playable;
class PlayableGraph;
class PlayableOutput;

// A per-phase pass that outputs ask the Director manager to run after the phase's graphs.
using PlayableProcessCallback = void (*)(const std::vector<PlayableOutput*>& outputs);
using PlayableProcessRequest = std::pair<PlayableProcessCallback, int>;

// A root of a playable graph: names one source playable whose tree the graph evaluates.
class PlayableOutput : public DirectorListNode
{
public:
    PlayableOutput(std::uint32_t nameHash, PlayableGraph* graph);
    virtual ~PlayableOutput();
    PlayableOutput(const PlayableOutput&) = delete;
    PlayableOutput& operator=(const PlayableOutput&) = delete;

    // Releases the handle record.
    virtual void Release();
    virtual int GetCategory() const = 0;
    virtual void CollectProcessCallbacks(std::vector<PlayableProcessRequest>& requests) = 0;
    // Null clears the source; a playable of another category is refused.
    virtual bool SetSourcePlayable(Playable* playable);
    virtual void OnTargetDestroyed(Object*) {}
    virtual void OnTopologyChanged() = 0;

    PlayableOutputHandle GetHandle();
    // The source while its handle is valid and it is not flagged destroyed.
    Playable* GetSourcePlayable() const;
    // The source whenever its handle is valid.
    Playable* GetSourcePlayableEvenIfDestroyed() const;
    const PlayableHandle& GetSourceHandle() const { return m_Source; }

    PlayableGraph* GetGraph() const { return m_Graph; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    std::uint32_t GetNameHash() const { return m_NameHash; }
    int GetSourcePort() const { return m_SourcePort; }
    void SetSourcePort(int port) { m_SourcePort = port; }
    Object* GetUserData() const { return m_UserData; }
    void SetUserData(Object* data) { m_UserData = data; }
    bool GetTopologyChanged() const { return m_TopologyChanged; }
    void SetTopologyChanged(bool changed) { m_TopologyChanged = changed; }

private:
    HandleRecord* m_HandleRecord = nullptr;
    PlayableGraph* m_Graph;
    PlayableHandle m_Source;
    float m_Weight = 1.0f;
    Object* m_UserData = nullptr;
    std::uint32_t m_NameHash;
    int m_SourcePort = 0;
    bool m_TopologyChanged = false;
};
