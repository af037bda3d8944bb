#include "DirectorTestSupport.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Log/LogCapture.h"

namespace
{
using DirectorManagerTest = DirectorFixture;

std::vector<std::string>* s_ProcessJournal = nullptr;

void FirstPass(const std::vector<PlayableOutput*>& outputs)
{
    s_ProcessJournal->push_back("first:" + std::to_string(outputs.size()));
}

void SecondPass(const std::vector<PlayableOutput*>& outputs)
{
    s_ProcessJournal->push_back("second:" + std::to_string(outputs.size()));
}

TEST_F(DirectorManagerTest, QueuedOperationsApplyOldestFirstAtTheNextPass)
{
    TestOutput* output = nullptr;
    PlayableGraph* graph = NewGraphWithOutput(&output);
    auto* playable = graph->CreatePlayable<RecordingPlayable>(&journal, "p");
    output->SetSourcePlayable(playable);

    graph->Play();
    EXPECT_TRUE(graph->IsPlaying());
    EXPECT_TRUE(manager.GetPlayingGraphs().empty()) << "the play waits in the queue";
    EXPECT_TRUE(manager.ProcessGraphOperations());
    EXPECT_EQ(manager.GetPlayingGraphs().front(), graph);
    EXPECT_EQ(manager.GetJobList(kDefaultDirectorUpdatePhase).size(), 1u);
    EXPECT_TRUE(playable->HasFlag(Playable::kFlagGraphStartNotified));
    EXPECT_EQ(playable->prepareCount, 0) << "a start evaluation prepares nothing";

    graph->Stop();
    manager.ProcessGraphOperations();
    EXPECT_EQ(manager.GetStoppedGraphs().front(), graph);
    EXPECT_TRUE(manager.GetJobList(kDefaultDirectorUpdatePhase).empty());
    EXPECT_TRUE(playable->HasFlag(Playable::kFlagGraphStopNotified));
    EXPECT_EQ(journal, (std::vector<std::string>{"p:playing", "p:paused"}));

    // Played and destroyed in one frame: a start evaluation, then the destroy.
    journal.clear();
    graph->Play();
    manager.QueueDestroy(graph->GetHandle());
    manager.ProcessGraphOperations();
    EXPECT_EQ(journal, (std::vector<std::string>{"p:playing", "p:paused"}));
    EXPECT_TRUE(manager.GetPlayingGraphs().empty());
    EXPECT_TRUE(manager.GetStoppedGraphs().empty());
}

TEST_F(DirectorManagerTest, ManualGraphsAreNeverScheduled)
{
    PlayableGraph* graph = NewGraphWithOutput();
    graph->SetTimeUpdateMode(kTimeUpdateManual);
    graph->Play();
    manager.ProcessGraphOperations();
    EXPECT_TRUE(manager.GetPlayingGraphs().empty());
    EXPECT_TRUE(graph->IsPlaying());
}

TEST_F(DirectorManagerTest, PhasesUseTheirTimeRecordAndTheGraphsUpdateMode)
{
    struct Case
    {
        int phase;
        int mode;
        double expected;
    };
    const Case cases[] = {
        {0, kTimeUpdateDefaultClock, 0.02}, {0, kTimeUpdateUnscaledGameTime, 0.1},
        {2, kTimeUpdateDefaultClock, 0.05}, {2, kTimeUpdateGameTime, 0.05},
        {3, kTimeUpdateUnscaledGameTime, 0.1},
    };
    manager.SetEvaluateJobsOnMainThread(true);
    for (const Case& c : cases)
    {
        TestOutput* output = nullptr;
        PlayableGraph* graph = NewGraphWithOutput(&output);
        auto* playable = graph->CreatePlayable<RecordingPlayable>();
        output->SetSourcePlayable(playable);
        graph->SetUpdatePhase(c.phase);
        graph->SetTimeUpdateMode(c.mode);
        graph->Play();
        manager.ProcessGraphOperations();

        manager.UpdateFrameTime(0.05f, 0.1f);
        manager.UpdateFixedTime(0.02f, 0.1f);
        manager.RunUpdatePhase(c.phase);
        EXPECT_NEAR(playable->GetTime(), c.expected, 1e-6) << c.phase << " " << c.mode;
        // Another phase leaves it alone.
        manager.RunUpdatePhase(c.phase == 2 ? 4 : 2);
        EXPECT_NEAR(playable->GetTime(), c.expected, 1e-6);
        manager.QueueDestroy(graph->GetHandle());
        manager.ProcessGraphOperations();
    }
}

TEST_F(DirectorManagerTest, OutputsAskingForOneCallbackShareOneGroup)
{
    s_ProcessJournal = &journal;
    for (int i = 0; i < 2; ++i)
    {
        TestOutput* output = nullptr;
        PlayableGraph* graph = NewGraphWithOutput(&output);
        output->processRequests = {{&FirstPass, 3}, {&SecondPass, 4}};
        graph->Play();
    }
    manager.ProcessGraphOperations();
    ASSERT_EQ(manager.GetProcessCallbackGroups(3).size(), 1u);
    EXPECT_EQ(manager.GetProcessCallbackGroups(3)[0].outputs.size(), 2u);
    manager.RunProcessCallbacks(3);
    manager.RunProcessCallbacks(4);
    manager.RunProcessCallbacks(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:2", "second:2"}));
    s_ProcessJournal = nullptr;
}

// Graphs with a playable that may not leave the main thread go to the main-thread list.
class MainThreadPlayable : public RecordingPlayable
{
public:
    bool IsJobSafe() const override { return false; }
};

TEST_F(DirectorManagerTest, GraphsThatAreNotJobSafeRunOnTheMainThread)
{
    PlayableGraph* graph = NewGraphWithOutput();
    graph->CreatePlayable<MainThreadPlayable>();
    graph->Play();
    manager.ProcessGraphOperations();
    EXPECT_FALSE(graph->IsJobSafe());
    EXPECT_EQ(manager.GetMainThreadList(kDefaultDirectorUpdatePhase).size(), 1u);
    EXPECT_TRUE(manager.GetJobList(kDefaultDirectorUpdatePhase).empty());
}

TEST_F(DirectorManagerTest, GraphsEvaluatedInJobsMatchTheMainThread)
{
    CreateJobQueue("Director test jobs", "Director worker", 3);
    std::vector<RecordingPlayable*> leaves;
    for (int i = 0; i < 24; ++i)
    {
        TestOutput* output = nullptr;
        PlayableGraph* graph = NewGraphWithOutput(&output);
        auto* root = graph->CreatePlayable<RecordingPlayable>();
        auto* leaf = graph->CreatePlayable<RecordingPlayable>();
        ConnectPlayables(leaf, root, 0, -1);
        leaf->SetSpeed(1.0 + i * 0.125);
        output->SetSourcePlayable(root);
        graph->Play();
        leaves.push_back(leaf);
    }
    manager.ProcessGraphOperations();
    ASSERT_EQ(manager.GetJobList(kDefaultDirectorUpdatePhase).size(), leaves.size());
    for (int frame = 0; frame < 5; ++frame)
    {
        manager.UpdateFrameTime(1.0f / 30.0f, 1.0f / 30.0f);
        manager.RunUpdatePhase(kDefaultDirectorUpdatePhase);
    }
    DestroyJobQueue();
    for (std::size_t i = 0; i < leaves.size(); ++i)
    {
        double expected = 0.0;
        for (int frame = 0; frame < 5; ++frame)
            expected += static_cast<double>(1.0f / 30.0f) * static_cast<float>(1.0 + i * 0.125);
        EXPECT_EQ(leaves[i]->GetTime(), expected) << i;
        EXPECT_EQ(leaves[i]->prepareCount, 5);
    }
}
} // namespace
