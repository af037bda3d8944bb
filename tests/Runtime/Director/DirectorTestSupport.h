#pragma once

#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/EvaluationFrame.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


// A playable that records what the evaluation asked of it.
class RecordingPlayable : public Playable
{
public:
    explicit RecordingPlayable(std::vector<std::string>* journal = nullptr, const char* name = "",
                               int category = 0)
        : Playable(category), m_Journal(journal), m_Name(name)
    {
    }

    void InvokePrepareFrame(const VisitContext& context) override
    {
        ++prepareCount;
        lastEffectiveWeight = context.frame->effectiveWeight;
        lastEffectiveSpeed = context.frame->effectiveSpeed;
        Note("prepare");
    }
    void OnPlayStateChanged(int state) override
    {
        playStates.push_back(state);
        Note(state == 1 ? "playing" : "paused");
    }

    int prepareCount = 0;
    float lastEffectiveWeight = 0.0f;
    float lastEffectiveSpeed = 0.0f;
    std::vector<int> playStates;

private:
    void Note(const char* what)
    {
        if (m_Journal != nullptr)
            m_Journal->push_back(m_Name + ":" + what);
    }

    std::vector<std::string>* m_Journal;
    std::string m_Name;
};

class TestOutput : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;

    int GetCategory() const override { return 0; }
    void CollectProcessCallbacks(std::vector<PlayableProcessRequest>& requests) override
    {
        for (const PlayableProcessRequest& request : processRequests)
            requests.push_back(request);
    }
    void OnTopologyChanged() override { ++topologyChanges; }

    std::vector<PlayableProcessRequest> processRequests;
    int topologyChanges = 0;
};

// Each test gets a fresh manager and leaves none behind.
struct DirectorFixture : ::testing::Test
{
    DirectorManager& manager = GetDirectorManager();
    // Outlives the graphs, which the destructor body destroys (their destroy evaluations still
    // write to it).
    std::vector<std::string> journal;
    ~DirectorFixture() override { DestroyDirectorManagerInstance(); }

    PlayableGraph* NewGraphWithOutput(TestOutput** output = nullptr)
    {
        PlayableGraph* graph = manager.CreateGraph();
        TestOutput* created = graph->CreateOutput<TestOutput>(0u);
        if (output != nullptr)
            *output = created;
        return graph;
    }
};
