#include "DirectorTestSupport.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Director/PlayableConnections.h"

#include <cmath>
#include <thread>

namespace
{
using PlayableGraphTest = DirectorFixture;

TEST_F(PlayableGraphTest, HandlesTurnInvalidWhenTheirRecordIsReleased)
{
    PlayableGraph* graph = manager.CreateGraph();
    RecordingPlayable* playable = graph->CreatePlayable<RecordingPlayable>();
    const PlayableHandle handle = playable->GetHandle();
    ASSERT_TRUE(IsValidPlayableHandle(handle));
    EXPECT_EQ(handle.Get(), playable);
    EXPECT_EQ(handle.version, kPrecreatedHandleVersion);
    EXPECT_FALSE(IsValidPlayableHandle(PlayableHandle()));

    graph->DestroyPlayable(handle);
    EXPECT_TRUE(IsValidPlayableHandle(handle)) << "valid until the flush";
    graph->FlushDestroyedPlayables();
    EXPECT_FALSE(IsValidPlayableHandle(handle));
    EXPECT_EQ(graph->GetPlayableCount(), 0);

    // The record comes back with a higher version: the old handle stays invalid.
    RecordingPlayable* reused = graph->CreatePlayable<RecordingPlayable>();
    const PlayableHandle fresh = reused->GetHandle();
    EXPECT_TRUE(fresh.IsValid());
    EXPECT_FALSE(handle.IsValid());

    const PlayableGraphHandle graphHandle = graph->GetHandle();
    manager.QueueDestroy(graphHandle);
    EXPECT_FALSE(graphHandle.IsValid()) << "a queued destroy invalidates at once";
    manager.QueueDestroy(graphHandle);
    manager.ProcessGraphOperations();
    EXPECT_FALSE(fresh.IsValid());
    EXPECT_TRUE(manager.GetStoppedGraphs().empty());
}

TEST_F(PlayableGraphTest, AppendedInputsMoveThroughTheSizeClasses)
{
    PlayableGraph* graph = manager.CreateGraph();
    Playable* mixer = graph->CreatePlayable<RecordingPlayable>();
    ConnectionPool& pool = manager.GetConnectionPool();
    const int before[2] = {pool.InUseCount(0), pool.InUseCount(1)};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(mixer->ConnectInput(nullptr, -1));
    EXPECT_EQ(pool.InUseCount(1), before[1]);
    ASSERT_TRUE(mixer->ConnectInput(nullptr, -1)); // the 4th append needs 8 ports
    EXPECT_EQ(pool.InUseCount(0), before[0] - 1);
    EXPECT_EQ(pool.InUseCount(1), before[1] + 1);
    for (int i = 4; i < 200; ++i)
        ASSERT_TRUE(mixer->ConnectInput(nullptr, -1));
    EXPECT_EQ(mixer->GetInputCount(), 200);
    EXPECT_EQ(mixer->GetInputWeight(199), 1.0f);
    EXPECT_EQ(pool.InUseCount(4), 1) << "the largest class grows in place";
}

// Records given back on the main thread come back to it first; those of other threads go
// through the lock-free stack, and every thread's records still count as in use until given
// back.
TEST_F(PlayableGraphTest, PoolsServeTheMainThreadAndOtherThreads)
{
    const ThreadId previous = GetMainThreadId();
    SetMainThreadId(CurrentThreadId());
    ConnectionPool& pool = manager.GetConnectionPool();
    HandleRecordPool& handles = manager.GetPlayableHandlePool();
    const int before = pool.InUseCount(2);
    PlayableConnections* mine = pool.Acquire(2);
    HandleRecord* record = handles.Acquire(nullptr);
    const std::uint32_t version = record->version;
    pool.Release(mine);
    handles.Release(record);
    EXPECT_EQ(pool.Acquire(2), mine);
    EXPECT_EQ(handles.Acquire(nullptr), record);
    EXPECT_EQ(record->version, version + 1);

    PlayableConnections* theirs = nullptr;
    std::thread([&] {
        theirs = pool.Acquire(2);
        pool.Release(mine);
        handles.Release(record);
    }).join();
    EXPECT_EQ(pool.InUseCount(2), before + 1);
    std::thread([&] { pool.Release(theirs); }).join();
    EXPECT_EQ(pool.InUseCount(2), before);
    // The main thread's own list is empty again: the records the other threads gave back are
    // taken from the stack.
    PlayableConnections* again[2] = {pool.Acquire(2), pool.Acquire(2)};
    EXPECT_TRUE((again[0] == mine && again[1] == theirs) || (again[0] == theirs && again[1] == mine));
    EXPECT_EQ(handles.Acquire(nullptr), record);
    EXPECT_EQ(record->version, version + 2);
    pool.Release(again[0]);
    pool.Release(again[1]);
    handles.Release(record);
    SetMainThreadId(previous);
}

TEST_F(PlayableGraphTest, RefusedConnectionsChangeNothing)
{
    PlayableGraph* graph = manager.CreateGraph();
    Playable* parent = graph->CreatePlayable<RecordingPlayable>();
    Playable* other = graph->CreatePlayable<RecordingPlayable>();
    Playable* child = graph->CreatePlayable<RecordingPlayable>();
    ScopedLogCapture capture;

    EXPECT_FALSE(parent->ConnectInput(child, -2));
    EXPECT_FALSE(parent->ConnectInput(child, 0)) << "index past the inputs";
    EXPECT_FALSE(child->ConnectOutput(parent, -2));
    EXPECT_TRUE(capture.Contains("attempting to explicitely set an output connection to a non-existing port"));
    EXPECT_EQ(parent->GetInputCount(), 0);

    ASSERT_TRUE(ConnectPlayables(child, parent, 0, -1));
    EXPECT_EQ(child->GetOutput(0), parent);
    capture.Clear();
    EXPECT_FALSE(ConnectPlayables(child, other, 0, -1));
    EXPECT_TRUE(capture.Contains("Cannot connect output 0, it is already connected, the tree "
                                 "topology will be invalid. Disconnect it first"));
    EXPECT_EQ(other->GetInputCount(), 0);
    EXPECT_EQ(child->GetOutput(0), parent);

    // A destination that refuses undoes the source's side.
    EXPECT_FALSE(ConnectPlayables(other, parent, 0, 5));
    EXPECT_EQ(other->GetOutput(0), nullptr);

    // Cycles: a node cannot become an input of itself or of its own subtree.
    capture.Clear();
    EXPECT_FALSE(ConnectPlayables(parent, child, 0, -1));
    EXPECT_FALSE(ConnectPlayables(other, other, 0, -1));
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 2u);
    EXPECT_EQ(child->GetInputCount(), 0);
    EXPECT_EQ(parent->GetOutput(0), nullptr);

    for (int i = 1; i < 5; ++i)
        parent->ConnectInput(nullptr, -1);
    capture.Clear();
    DisconnectPlayableInput(parent, 5);
    EXPECT_TRUE(capture.Contains("Attempt to disconnect invalid input (5)"));
    DisconnectPlayableInput(parent, 0);
    EXPECT_EQ(parent->GetInput(0), nullptr);
    EXPECT_EQ(child->GetOutput(0), nullptr);
    EXPECT_TRUE(ConnectPlayables(child, other, 0, -1)) << "free again after the disconnect";
}

TEST_F(PlayableGraphTest, InputWeightsIgnoreNegativeWeightsAndBadIndices)
{
    PlayableGraph* graph = manager.CreateGraph();
    Playable* mixer = graph->CreatePlayable<RecordingPlayable>();
    mixer->ConnectInput(nullptr, -1);
    mixer->SetInputWeight(0, 0.25f);
    mixer->SetInputWeight(0, -1.0f);
    mixer->SetInputWeight(1, 0.5f);
    EXPECT_EQ(mixer->GetInputWeight(0), 0.25f);
    EXPECT_EQ(mixer->GetInputWeight(1), -1.0f);
    EXPECT_EQ(mixer->GetInputWeight(-1), -1.0f);
}

struct AdvanceCase
{
    int wrapMode;
    double duration;
    double start;
    double delta;
    double expected;
    bool jumped;
};

TEST_F(PlayableGraphTest, AdvanceTimeFollowsTheWrapMode)
{
    const AdvanceCase cases[] = {
        {kPlayableWrapLoop, 2.0, 1.5, 1.0, 0.5, true},
        {kPlayableWrapLoop, 2.0, 0.5, 1.0, 1.5, false},
        {kPlayableWrapLoop, 0.0, 0.0, 0.5, 0.0, true},
        {kPlayableWrapLoop, 0.0, 0.0, -0.5, -0.5, false},
        {kPlayableWrapHold, 1.0, 0.8, 0.5, 1.0, true},
        {kPlayableWrapClamp, 1.0, 0.8, 0.5, 1.0, true},
        {kPlayableWrapClamp, 1.0, 0.0, -0.5, -0.5, false},
        {7, 1.0, 0.8, 0.5, 1.3, false},
    };
    PlayableGraph* graph = manager.CreateGraph();
    for (const AdvanceCase& c : cases)
    {
        RecordingPlayable* playable = graph->CreatePlayable<RecordingPlayable>();
        playable->SetWrapMode(c.wrapMode);
        playable->SetDuration(c.duration);
        playable->SetTime(c.start);
        playable->AdvanceTime(0.0); // consumes the explicit time
        playable->AdvanceTime(c.delta);
        EXPECT_NEAR(playable->GetTime(), c.expected, 1e-12) << c.wrapMode << " " << c.start;
        EXPECT_EQ(playable->HasFlag(Playable::kFlagTimeJumped), c.jumped) << c.wrapMode << " " << c.start;
        EXPECT_NEAR(playable->GetPreviousTime(), c.start, 1e-12);
    }
}

TEST_F(PlayableGraphTest, AnExplicitTimeSurvivesTheNextAdvance)
{
    PlayableGraph* graph = manager.CreateGraph();
    RecordingPlayable* playable = graph->CreatePlayable<RecordingPlayable>();
    playable->SetTime(3.0);
    playable->AdvanceTime(0.1);
    EXPECT_EQ(playable->GetTime(), 3.0);
    EXPECT_TRUE(playable->HasFlag(Playable::kFlagTimeJumped));
    EXPECT_FALSE(playable->HasFlag(Playable::kFlagTimeSet));
    playable->AdvanceTime(0.1);
    EXPECT_NEAR(playable->GetTime(), 3.1, 1e-12);
}

TEST_F(PlayableGraphTest, EvaluationWalksEachOutputTreeInPreOrderOncePerFrame)
{
    TestOutput* first = nullptr;
    PlayableGraph* graph = NewGraphWithOutput(&first);
    TestOutput* second = graph->CreateOutput<TestOutput>(1u);
    auto* root = graph->CreatePlayable<RecordingPlayable>(&journal, "root");
    auto* a = graph->CreatePlayable<RecordingPlayable>(&journal, "a");
    auto* b = graph->CreatePlayable<RecordingPlayable>(&journal, "b");
    auto* a1 = graph->CreatePlayable<RecordingPlayable>(&journal, "a1");
    ASSERT_TRUE(ConnectPlayables(a, root, 0, -1));
    ASSERT_TRUE(ConnectPlayables(b, root, 0, -1));
    ASSERT_TRUE(ConnectPlayables(a1, a, 0, -1));
    root->SetInputWeight(0, 0.5f);
    a->SetInputWeight(0, 0.5f);
    a->SetSpeed(2.0);
    ASSERT_TRUE(first->SetSourcePlayable(root));
    // The newest output comes first, so the root's walk meets a already processed.
    ASSERT_TRUE(second->SetSourcePlayable(a));

    graph->Evaluate(kEvaluationFrameUpdate, 0.1);
    const std::vector<std::string> expected = {"a:playing",    "a:prepare",    "a1:playing", "a1:prepare",
                                               "root:playing", "root:prepare", "b:playing",  "b:prepare"};
    EXPECT_EQ(journal, expected);
    EXPECT_FLOAT_EQ(a1->lastEffectiveWeight, 0.5f);
    EXPECT_FLOAT_EQ(a1->lastEffectiveSpeed, 2.0f);
    EXPECT_NEAR(a->GetTime(), 0.2, 1e-6);
    EXPECT_NEAR(a1->GetTime(), 0.2, 1e-6);
    EXPECT_TRUE(first->GetTopologyChanged());

    graph->IncrementFrameId();
    journal.clear();
    graph->Evaluate(kEvaluationFrameUpdate, 0.1);
    EXPECT_EQ(journal.size(), 4u) << "prepares only; the play states did not change";
    EXPECT_NEAR(a->GetTime(), 0.4, 1e-6);
}

TEST_F(PlayableGraphTest, PausedNodesPauseTheirSubtreeAndAreNotifiedOnce)
{
    TestOutput* output = nullptr;
    PlayableGraph* graph = NewGraphWithOutput(&output);
    auto* root = graph->CreatePlayable<RecordingPlayable>();
    auto* child = graph->CreatePlayable<RecordingPlayable>();
    auto* grandchild = graph->CreatePlayable<RecordingPlayable>();
    ConnectPlayables(child, root, 0, -1);
    ConnectPlayables(grandchild, child, 0, -1);
    output->SetSourcePlayable(root);
    graph->Evaluate(kEvaluationFrameUpdate, 0.1);

    child->SetPlayState(kPlayablePaused);
    for (int frame = 0; frame < 3; ++frame)
    {
        graph->IncrementFrameId();
        graph->Evaluate(kEvaluationFrameUpdate, 0.1);
    }
    EXPECT_NEAR(child->GetTime(), 0.1, 1e-9);
    EXPECT_NEAR(grandchild->GetTime(), 0.1, 1e-9);
    EXPECT_NEAR(root->GetTime(), 0.4, 1e-9);
    EXPECT_EQ(grandchild->prepareCount, 1);
    EXPECT_EQ(grandchild->playStates, (std::vector<int>{1, 0}));

    child->SetPlayState(kPlayablePlaying);
    graph->IncrementFrameId();
    graph->Evaluate(kEvaluationFrameUpdate, 0.1);
    EXPECT_EQ(child->playStates, (std::vector<int>{1, 0, 1}));
}

TEST_F(PlayableGraphTest, AGraphWithoutOutputsWarnsAndEvaluatesNothing)
{
    PlayableGraph* graph = manager.CreateGraph();
    auto* playable = graph->CreatePlayable<RecordingPlayable>();
    ScopedLogCapture capture;
    graph->Evaluate(kEvaluationFrameUpdate, 0.1);
    EXPECT_TRUE(capture.Contains("PlayableGraph being evaluated with no outputs. Playables will not be updated"));
    EXPECT_EQ(playable->prepareCount, 0);
}

TEST_F(PlayableGraphTest, OutputsAcceptTheirCategoryOrAny)
{
    TestOutput* output = nullptr;
    PlayableGraph* graph = NewGraphWithOutput(&output);
    auto* other = graph->CreatePlayable<RecordingPlayable>(nullptr, "", 1);
    auto* any = graph->CreatePlayable<RecordingPlayable>(nullptr, "", kPlayableCategoryAny);
    EXPECT_FALSE(output->SetSourcePlayable(other));
    EXPECT_EQ(output->GetSourcePlayable(), nullptr);
    EXPECT_TRUE(output->SetSourcePlayable(any));
    EXPECT_EQ(output->GetSourcePlayable(), any);
}

TEST_F(PlayableGraphTest, DestroyedSourcesAreSkippedAndCutAtTheFlush)
{
    TestOutput* output = nullptr;
    PlayableGraph* graph = NewGraphWithOutput(&output);
    auto* root = graph->CreatePlayable<RecordingPlayable>();
    auto* child = graph->CreatePlayable<RecordingPlayable>();
    auto* leaf = graph->CreatePlayable<RecordingPlayable>();
    ConnectPlayables(child, root, 0, -1);
    ConnectPlayables(leaf, child, 0, -1);
    output->SetSourcePlayable(root);
    const PlayableHandle leafHandle = leaf->GetHandle();

    graph->DestroySubgraph(root->GetHandle());
    EXPECT_TRUE(root->IsDestroyed() && child->IsDestroyed() && leaf->IsDestroyed());
    EXPECT_EQ(output->GetSourcePlayable(), nullptr);
    EXPECT_NE(output->GetSourcePlayableEvenIfDestroyed(), nullptr);
    graph->Evaluate(kEvaluationFrameUpdate, 0.1);
    EXPECT_EQ(root->prepareCount, 0);

    graph->FlushDestroyedPlayables();
    EXPECT_FALSE(leafHandle.IsValid());
    EXPECT_EQ(graph->GetPlayableCount(), 0);
    EXPECT_EQ(output->GetSourcePlayableEvenIfDestroyed(), nullptr);
}

TEST_F(PlayableGraphTest, DestroyingAPlayableDisconnectsItFromBothSides)
{
    PlayableGraph* graph = manager.CreateGraph();
    auto* root = graph->CreatePlayable<RecordingPlayable>();
    auto* middle = graph->CreatePlayable<RecordingPlayable>();
    auto* leaf = graph->CreatePlayable<RecordingPlayable>();
    ConnectPlayables(middle, root, 0, -1);
    ConnectPlayables(leaf, middle, 0, -1);
    graph->DestroyPlayable(middle->GetHandle());
    EXPECT_EQ(root->GetInput(0), nullptr);
    EXPECT_EQ(leaf->GetOutput(0), nullptr);
    EXPECT_FALSE(leaf->IsDestroyed());
    graph->FlushDestroyedPlayables();
    EXPECT_EQ(graph->GetPlayableCount(), 2);
}

struct LargePlayable : Playable
{
    LargePlayable() : Playable(0) {}
    char payload[PlayableMemoryPool::kClassBytes * PlayableMemoryPool::kClassCount] = {};
};

TEST_F(PlayableGraphTest, DestroyedPlayablesGiveTheirMemoryToTheNextOnes)
{
    PlayableGraph* graph = manager.CreateGraph();
    const PlayableMemoryPool& pool = manager.GetPlayableMemoryPool();
    const int sizeClass = static_cast<int>((sizeof(RecordingPlayable) - 1) / PlayableMemoryPool::kClassBytes);
    RecordingPlayable* first = graph->CreatePlayable<RecordingPlayable>();
    const void* block = first;
    const int created = pool.CreatedCount(sizeClass);
    graph->DestroyPlayable(first->GetHandle());
    graph->FlushDestroyedPlayables();
    RecordingPlayable* next = graph->CreatePlayable<RecordingPlayable>();
    EXPECT_EQ(static_cast<const void*>(next), block);
    EXPECT_EQ(pool.CreatedCount(sizeClass), created);
    EXPECT_EQ(next->GetInputCount(), 0) << "a reused block is a fresh playable";

    // Records beyond the largest class are allocated one by one and still freed.
    LargePlayable* large = graph->CreatePlayable<LargePlayable>();
    EXPECT_EQ(large->payload[0], 0);
    graph->DestroyPlayable(large->GetHandle());
    graph->FlushDestroyedPlayables();
    EXPECT_EQ(graph->GetPlayableCount(), 1);
}

TEST_F(PlayableGraphTest, BlocksGivenBackOffTheMainThreadAreFreedNotListed)
{
    PlayableMemoryPool pool;
    void* block = pool.Allocate(100);
    std::thread([&] { pool.Free(block, 100); }).join();
    void* next = pool.Allocate(100);
    EXPECT_EQ(pool.CreatedCount(1), 2) << "the block freed elsewhere is not handed out again";
    pool.Free(next, 100);
    EXPECT_EQ(pool.Allocate(100), next);
    pool.Free(next, 100);
}
} // namespace
