#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/Scenes/LoadingServices.h"
#include "Runtime/Objects/Scenes/PreloadManager.h"
#include "Runtime/Objects/Scenes/PreloadManagerOperation.h"
#include "Runtime/Objects/Scenes/UnloadUnusedAssetsOperation.h"
#include "Runtime/Objects/TypeRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace
{
// What the operations did, from both threads, in order: "perform:<name>", "integrate:<name>".
class EventLog
{
public:
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.push_back(event);
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Events;
    }
    std::vector<std::string> WithPrefix(const std::string& prefix)
    {
        std::vector<std::string> matching;
        for (const std::string& event : Events())
        {
            if (event.rfind(prefix, 0) == 0)
                matching.push_back(event.substr(prefix.size()));
        }
        return matching;
    }
    bool Contains(const std::string& event)
    {
        for (const std::string& seen : Events())
        {
            if (seen == event)
                return true;
        }
        return false;
    }
    std::ptrdiff_t IndexOf(const std::string& event)
    {
        const std::vector<std::string> events = Events();
        for (std::size_t i = 0; i < events.size(); ++i)
        {
            if (events[i] == event)
                return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Events;
};

class TestOperation : public PreloadManagerOperation
{
public:
    TestOperation(std::string name, EventLog& log) : m_Name(std::move(name)), m_Log(log) {}

    void Perform() override
    {
        m_Started.store(true);
        if (m_Gated)
            m_Gate.acquire();
        m_Log.Add("perform:" + m_Name);
    }
    void IntegrateMainThread() override
    {
        if (m_IntegrationSleepMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_IntegrationSleepMs));
        m_Log.Add("integrate:" + m_Name);
    }
    bool IntegrateTimeSliced(int budgetMs) override
    {
        m_TimeSliceStart = TimeSliceStart();
        return PreloadManagerOperation::IntegrateTimeSliced(budgetMs);
    }
    bool GetAllowSceneActivation() const override { return m_Allow.load(); }
    void SetAllowSceneActivation(bool allow) override { m_Allow.store(allow); }
    bool MustCompleteNextFrame() const override { return m_MustCompleteNextFrame; }
    bool CanLoadWhileIntegrating() const override { return m_CanLoadWhileIntegrating; }

    void OpenGate() { m_Gate.release(); }
    bool HasStarted() const { return m_Started.load(); }

    bool m_Gated = false;
    bool m_MustCompleteNextFrame = false;
    bool m_CanLoadWhileIntegrating = true;
    int m_IntegrationSleepMs = 0;
    // What TimeSliceStart answered in the last time-sliced call.
    std::uint64_t m_TimeSliceStart = 0;

protected:
    ~TestOperation() override { m_Log.Add("destroyed:" + m_Name); }

private:
    std::string m_Name;
    EventLog& m_Log;
    std::atomic<bool> m_Allow{true};
    std::atomic<bool> m_Started{false};
    std::binary_semaphore m_Gate{0};
};

void CountCompletion(Object* target, void* counter)
{
    (void)target;
    ++*static_cast<int*>(counter);
}

void CountCleanup(void* counter)
{
    (void)counter;
}

class PreloadManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }
    void TearDown() override
    {
        m_Manager.Stop();
        for (TestOperation* operation : m_Operations)
            operation->Release();
        if (m_Target != nullptr)
            DeleteObjectAndFree(m_Target);
        CleanupObjectModel();
    }

    // The object on whose behalf completion callbacks run.
    Object* MakeTarget()
    {
        m_Target = ProduceObject(GameObject::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        return m_Target;
    }

    // The test keeps the creation reference until TearDown.
    TestOperation& Make(const std::string& name, std::int32_t priority = 0)
    {
        TestOperation* operation = new TestOperation(name, m_Log);
        operation->SetPriority(priority);
        m_Operations.push_back(operation);
        return *operation;
    }
    TestOperation& Queue(const std::string& name, std::int32_t priority = 0)
    {
        TestOperation& operation = Make(name, priority);
        m_Manager.Enqueue(operation);
        return operation;
    }

    // Runs frames until the condition holds; false after about five seconds.
    bool RunFramesUntil(const std::function<bool()>& condition)
    {
        for (int frame = 0; frame < 5000; ++frame)
        {
            if (condition())
                return true;
            m_Manager.ProcessQueue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    void RunFrames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            m_Manager.ProcessQueue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    EventLog m_Log;
    PreloadManager m_Manager;
    std::vector<TestOperation*> m_Operations;
    Object* m_Target = nullptr;
};

TEST(PreloadManagerBudget, BudgetFollowsTheLoadingThreadPriority)
{
    const struct
    {
        int priority;
        int budgetMs;
    } cases[] = {{0, 2}, {1, 4}, {2, 10}, {3, 4}, {4, 50}, {5, 4}, {-1, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(PreloadManager::IntegrationBudgetForPriority(c.priority), c.budgetMs)
            << "priority " << c.priority;
}

TEST_F(PreloadManagerTest, LoadingThreadCarriesItsNameAndPriority)
{
    EXPECT_STREQ(m_Manager.GetName(), "VeltaPreload");
    EXPECT_EQ(m_Manager.GetPriority(), 1);
}

TEST_F(PreloadManagerTest, HigherPriorityRunsFirstAndEqualPrioritiesInQueuingOrder)
{
    TestOperation& busy = Queue("busy");
    busy.m_Gated = true;
    m_Manager.ProcessQueue();
    ASSERT_TRUE(RunFramesUntil([&] { return busy.HasStarted(); }));

    Queue("low", 0);
    Queue("high-first", 5);
    Queue("high-second", 5);
    busy.OpenGate();
    m_Manager.WaitForAllOperations();

    const std::vector<std::string> order = {"busy", "high-first", "high-second", "low"};
    EXPECT_EQ(m_Log.WithPrefix("perform:"), order);
    EXPECT_EQ(m_Log.WithPrefix("integrate:"), order);
    EXPECT_EQ(m_Manager.GetPriority(), 1) << "the wait restores the thread's priority";
}

TEST_F(PreloadManagerTest, BlockedActivationHoldsBackLaterIntegrationButNotLaterBackgroundStages)
{
    TestOperation& blocked = Queue("blocked");
    blocked.SetAllowSceneActivation(false);
    TestOperation& behind = Queue("behind");

    ASSERT_TRUE(RunFramesUntil([&] { return behind.GetState() == 1; }));
    RunFrames(5);
    EXPECT_TRUE(m_Log.WithPrefix("integrate:").empty());
    EXPECT_FALSE(blocked.IsDone());
    EXPECT_FALSE(behind.IsDone());

    blocked.SetAllowSceneActivation(true);
    ASSERT_TRUE(RunFramesUntil([&] { return behind.IsDone(); }));
    EXPECT_EQ(m_Log.WithPrefix("integrate:"), (std::vector<std::string>{"blocked", "behind"}));
}

TEST_F(PreloadManagerTest, MustCompleteNextFrameIntegratesEverythingInOneFrame)
{
    TestOperation& blocked = Queue("blocked");
    blocked.SetAllowSceneActivation(false);
    TestOperation& urgent = Queue("urgent");
    urgent.m_MustCompleteNextFrame = true;

    m_Manager.ProcessQueue();

    EXPECT_TRUE(blocked.IsDone()) << "the blocking wait overrides the activation flag";
    EXPECT_TRUE(urgent.IsDone());
    EXPECT_FALSE(m_Manager.HasQueuedOperations());
}

TEST_F(PreloadManagerTest, OperationThatCannotLoadWhileIntegratingHoldsBackTheNextBackgroundStage)
{
    TestOperation& exclusive = Queue("exclusive");
    exclusive.m_CanLoadWhileIntegrating = false;
    exclusive.SetAllowSceneActivation(false);
    TestOperation& next = Queue("next");

    ASSERT_TRUE(RunFramesUntil([&] { return exclusive.GetState() == 1; }));
    RunFrames(20);
    EXPECT_FALSE(next.HasStarted());

    exclusive.SetAllowSceneActivation(true);
    ASSERT_TRUE(RunFramesUntil([&] { return next.IsDone(); }));
    EXPECT_LT(m_Log.IndexOf("integrate:exclusive"), m_Log.IndexOf("perform:next"));
}

TEST_F(PreloadManagerTest, FrameStepStopsIntegratingWhenTheBudgetIsSpent)
{
    // Each integration takes at least 3 ms against the 4 ms budget: one frame integrates at
    // most two of them.
    std::vector<TestOperation*> slow;
    for (int i = 0; i < 5; ++i)
    {
        TestOperation& operation = Queue("slow" + std::to_string(i));
        operation.m_IntegrationSleepMs = 3;
        slow.push_back(&operation);
    }
    m_Manager.ProcessQueue(); // starts the loading thread
    for (int wait = 0; wait < 5000 && slow.back()->GetState() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(slow.back()->GetState(), 1);
    // Everything has finished its background stage; count what one frame integrates.
    const std::size_t before = m_Log.WithPrefix("integrate:").size();
    m_Manager.ProcessQueue();
    const std::size_t integrated = m_Log.WithPrefix("integrate:").size() - before;
    EXPECT_GE(integrated, 1u);
    EXPECT_LE(integrated, 2u);
}

// Records when the single step let the uploads advance, which it does before the time-sliced
// call; the previous service is back when the scope ends.
class UploadStepClock
{
public:
    UploadStepClock() : m_Saved(GetLoadingServices().asyncUploadStep)
    {
        GetLoadingServices().asyncUploadStep = &Record;
    }
    ~UploadStepClock() { GetLoadingServices().asyncUploadStep = m_Saved; }
    static std::uint64_t LastStep() { return s_Time; }

private:
    static void Record() { s_Time = MonotonicNanoseconds(); }
    static inline std::uint64_t s_Time = 0;
    void (*m_Saved)();
};

TEST_F(PreloadManagerTest, TimeSlicedBudgetCountsFromTheStartOfTheFrameStep)
{
    UploadStepClock uploadStep;
    TestOperation& operation = Queue("held");
    operation.SetAllowSceneActivation(false);
    ASSERT_TRUE(RunFramesUntil([&] { return operation.GetState() == 1; }));

    const std::uint64_t frameStart = MonotonicNanoseconds();
    m_Manager.ProcessQueue();
    EXPECT_GE(operation.m_TimeSliceStart, frameStart);
    EXPECT_LT(operation.m_TimeSliceStart, UploadStepClock::LastStep())
        << "the frame step's own work counts";

    m_Manager.UpdatePreloadingSingleStep(0, 4);
    EXPECT_GE(operation.m_TimeSliceStart, UploadStepClock::LastStep())
        << "outside a frame step the budget counts from the call";
    operation.SetAllowSceneActivation(true);
}

TEST_F(PreloadManagerTest, CompletionCallbackRunsOnceAtIntegrationAndQueueReferenceIsDropped)
{
    Object* target = MakeTarget();
    int completions = 0;
    TestOperation& operation = Make("op");
    operation.SetCompletionCallback(&CountCompletion, target, &completions, &CountCleanup);
    m_Manager.Enqueue(operation);
    EXPECT_EQ(operation.RefCount(), 2);

    ASSERT_TRUE(RunFramesUntil([&] { return operation.IsDone(); }));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(operation.RefCount(), 1);
    EXPECT_FLOAT_EQ(operation.GetProgress(), 0.0f) << "the base leaves progress to the subclass";
}

TEST_F(PreloadManagerTest, StopFinishesTakenWorkAndCancelsPendingWork)
{
    Object* target = MakeTarget();
    int integratedCompletions = 0;
    int pendingCompletions = 0;

    TestOperation& earlier = Make("earlier");
    earlier.SetCompletionCallback(&CountCompletion, target, &integratedCompletions, &CountCleanup);
    m_Manager.Enqueue(earlier);
    ASSERT_TRUE(RunFramesUntil([&] { return earlier.IsDone(); }));

    // The loading thread is already waiting for work: the gate is set before the operation is
    // queued, or the thread may run it ungated and go on to take the pending work.
    TestOperation& running = Make("running");
    running.m_Gated = true;
    running.SetAllowSceneActivation(false);
    m_Manager.Enqueue(running);
    ASSERT_TRUE(RunFramesUntil([&] { return running.HasStarted(); }));

    TestOperation& pending = Make("pending");
    pending.SetCompletionCallback(&CountCompletion, target, &pendingCompletions, &CountCleanup);
    m_Manager.Enqueue(pending);

    // The gate opens only once the stop is requested: opening it earlier would let the
    // loading thread take the pending work before it sees the request.
    std::thread opener(
        [&]
        {
            while (!m_Manager.IsQuitRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            running.OpenGate();
        });
    m_Manager.Stop();
    opener.join();

    EXPECT_TRUE(earlier.IsDone());
    EXPECT_EQ(integratedCompletions, 1);
    EXPECT_TRUE(running.IsDone()) << "taken work is integrated even without activation";
    EXPECT_FALSE(pending.HasStarted());
    EXPECT_FALSE(pending.IsDone());
    EXPECT_FALSE(pending.HasCompletionCallback());
    EXPECT_EQ(pendingCompletions, 0);
    EXPECT_EQ(pending.RefCount(), 1) << "the queue's reference is released";
    EXPECT_FALSE(m_Manager.HasQueuedOperations());
}

TEST_F(PreloadManagerTest, WorkQueuedAfterStopRunsOnARestartedThread)
{
    Queue("first");
    m_Manager.WaitForAllOperations();
    m_Manager.Stop();

    TestOperation& later = Queue("later");
    ASSERT_TRUE(RunFramesUntil([&] { return later.IsDone(); }));
}

TEST_F(PreloadManagerTest, UnusedAssetCollectionRunsItsIntegrationAndCompletes)
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation(true);
    m_Manager.Enqueue(*operation);
    m_Manager.WaitForAllOperations();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_FALSE(operation->CanLoadWhileIntegrating());
    operation->Release();
}
} // namespace
