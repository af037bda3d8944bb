#include "Runtime/Core/Jobs/JobSystem.h"

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Threads/CurrentThread.h"

#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
class JobSystemTest : public ::testing::Test
{
protected:
    void StartQueue(int workers)
    {
        SetMainThreadId(CurrentThreadId());
        CreateJobQueue("Test Job System", "Worker Thread", workers);
    }
    void TearDown() override { DestroyJobQueue(); }
};

struct Counter
{
    std::atomic<int> value{0};
};

void Increment(void* userData)
{
    static_cast<Counter*>(userData)->value.fetch_add(1);
}

struct ForEachRecord
{
    std::vector<std::atomic<int>> calls;
    std::atomic<int> combines{0};
    std::atomic<int> doneAtCombine{-1};
    std::atomic<int> done{0};
    explicit ForEachRecord(int n) : calls(n) {}
};

void RecordIndex(void* userData, unsigned index)
{
    ForEachRecord* record = static_cast<ForEachRecord*>(userData);
    record->calls[index].fetch_add(1);
    record->done.fetch_add(1);
}

void RecordCombine(void* userData)
{
    ForEachRecord* record = static_cast<ForEachRecord*>(userData);
    record->doneAtCombine.store(record->done.load());
    record->combines.fetch_add(1);
}

struct Gate
{
    std::atomic<bool> open{false};
    std::atomic<bool> entered{false};
};

void WaitAtGate(void* userData)
{
    Gate* gate = static_cast<Gate*>(userData);
    gate->entered.store(true);
    while (!gate->open.load())
        ThreadSleepSeconds(0.0002);
}

struct OrderLog
{
    std::mutex mutex;
    std::vector<int> order;
    void Add(int id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(id);
    }
};

struct OrderEntry
{
    OrderLog* log;
    int id;
};

void LogOrder(void* userData)
{
    OrderEntry* entry = static_cast<OrderEntry*>(userData);
    entry->log->Add(entry->id);
}

TEST_F(JobSystemTest, EmptyFenceIsDoneAndCompletesAtOnce)
{
    StartQueue(2);
    JobFence fence;
    EXPECT_TRUE(JobFenceIsDone(fence));
    CompleteJobFence(fence);
    CompleteJobFence(fence);
    EXPECT_TRUE(fence.IsEmpty());
}

TEST_F(JobSystemTest, FenceOfARecycledGroupReadsAsFinished)
{
    StartQueue(2);
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        Counter counter;
        JobFence fence;
        ScheduleJob(fence, &Increment, &counter);
        const JobFence stale = fence;
        CompleteJobFence(fence);
        // The worker returns the group to the free list just after finishing it.
        ThreadSleepSeconds(0.01);

        Gate gate;
        JobFence blocking;
        ScheduleJob(blocking, &WaitAtGate, &gate);
        const bool recycled = blocking.group == stale.group;
        if (recycled)
        {
            EXPECT_FALSE(JobFenceIsDone(blocking));
            EXPECT_TRUE(JobFenceIsDone(stale));
            JobFence copy = stale;
            CompleteJobFence(copy);
        }
        gate.open.store(true);
        CompleteJobFence(blocking);
        if (recycled)
            return;
    }
    ADD_FAILURE() << "a finished group is never taken again";
}

// Both schedule modes: queued for a worker, and straight onto the ready stack.
TEST_F(JobSystemTest, ParallelForCallsEveryIndexOnceAndCombineOnceAfterAll)
{
    StartQueue(3);
    for (int flags : {kJobScheduleQueued, kJobScheduleImmediate})
    {
        for (int round = 0; round < 200; ++round)
        {
            ForEachRecord record(10);
            JobFence fence;
            ScheduleJobWithFence(fence, &RecordIndex, &record, 10, &RecordCombine, flags);
            CompleteJobFence(fence);
            for (int i = 0; i < 10; ++i)
                ASSERT_EQ(record.calls[i].load(), 1) << "flags " << flags << " index " << i;
            ASSERT_EQ(record.combines.load(), 1) << "flags " << flags;
            ASSERT_EQ(record.doneAtCombine.load(), 10) << "flags " << flags;
        }
    }
}

TEST_F(JobSystemTest, DifferentJobsEachGetTheirOwnUserData)
{
    StartQueue(2);
    Counter counters[5];
    JobInfo jobs[5];
    for (int i = 0; i < 5; ++i)
        jobs[i] = JobInfo{&Increment, &counters[i]};
    JobFence fence;
    ScheduleDifferentJobsNoDependency(fence, jobs, 5);
    CompleteJobFence(fence);
    for (Counter& counter : counters)
        EXPECT_EQ(counter.value.load(), 1);
}

TEST_F(JobSystemTest, GroupWithoutJobsGivesAnEmptyFence)
{
    StartQueue(1);
    ForEachRecord record(1);
    JobFence fence;
    ScheduleJobWithFence(fence, &RecordIndex, &record, 0, &RecordCombine);
    EXPECT_TRUE(fence.IsEmpty());
}

struct DependencyProbe
{
    Gate gate;
    std::atomic<bool> firstDone{false};
    std::atomic<bool> secondSawFirstDone{false};
    std::atomic<bool> secondRan{false};
};

void FirstOfPair(void* userData)
{
    DependencyProbe* probe = static_cast<DependencyProbe*>(userData);
    WaitAtGate(&probe->gate);
    probe->firstDone.store(true);
}

void SecondOfPair(void* userData)
{
    DependencyProbe* probe = static_cast<DependencyProbe*>(userData);
    probe->secondSawFirstDone.store(probe->firstDone.load());
    probe->secondRan.store(true);
}

TEST_F(JobSystemTest, DependentGroupStartsOnlyAfterItsDependencyFinished)
{
    StartQueue(3);
    for (int flags : {kJobScheduleQueued, kJobScheduleImmediate})
    {
        DependencyProbe probe;
        JobFence first, second;
        ScheduleJob(first, &FirstOfPair, &probe, flags);
        ScheduleJobWithDependency(second, &SecondOfPair, &probe, first, flags);
        while (!probe.gate.entered.load())
            ThreadSleepSeconds(0.0002);
        ThreadSleepSeconds(0.005);
        EXPECT_FALSE(probe.secondRan.load()) << "flags " << flags;
        EXPECT_FALSE(JobFenceIsDone(second));
        probe.gate.open.store(true);
        CompleteJobFence(second);
        EXPECT_TRUE(probe.secondSawFirstDone.load()) << "flags " << flags;
        CompleteJobFence(first);
    }
}

// With the only worker held, a group whose dependency is still in the group queue starts that
// dependency when it is scheduled: the dependency's job then runs ahead of a group queued
// before it.
TEST_F(JobSystemTest, SchedulingOnAQueuedDependencyStartsIt)
{
    StartQueue(1);
    Gate gate;
    JobFence blocker;
    ScheduleJob(blocker, &WaitAtGate, &gate);
    while (!gate.entered.load())
        ThreadSleepSeconds(0.0002);

    OrderLog log;
    OrderEntry earlier{&log, 1}, dependency{&log, 2}, dependent{&log, 3};
    JobFence earlierFence, dependencyFence, dependentFence;
    ScheduleJob(earlierFence, &LogOrder, &earlier);
    ScheduleJob(dependencyFence, &LogOrder, &dependency);
    ScheduleJobWithDependency(dependentFence, &LogOrder, &dependent, dependencyFence,
                              kJobScheduleImmediate);
    // Waiting on a fence would make this thread help; the worker alone keeps the order.
    gate.open.store(true);
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(log.mutex);
            if (log.order.size() == 3)
                break;
        }
        ThreadSleepSeconds(0.0002);
    }
    EXPECT_EQ(log.order, (std::vector<int>{2, 3, 1}));
    CompleteJobFence(blocker);
    CompleteJobFence(dependentFence);
    CompleteJobFence(earlierFence);
    CompleteJobFence(dependencyFence);
}

TEST_F(JobSystemTest, ChainOfDependenciesRunsInOrder)
{
    StartQueue(4);
    for (int round = 0; round < 50; ++round)
    {
        OrderLog log;
        OrderEntry entries[6];
        JobFence fences[6];
        for (int i = 0; i < 6; ++i)
        {
            entries[i] = OrderEntry{&log, i};
            ScheduleJobWithDependency(fences[i], &LogOrder, &entries[i],
                                      i > 0 ? fences[i - 1] : JobFence{}, round % 2);
        }
        CompleteJobFence(fences[5]);
        ASSERT_EQ(log.order, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "round " << round;
        for (JobFence& fence : fences)
            CompleteJobFence(fence);
    }
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

void SleepFiftyMilliseconds(void*)
{
    ThreadSleepSeconds(0.05);
}

TEST_F(JobSystemTest, MainThreadSleepsWhileWaitingForALongJob)
{
    StartQueue(2);
    JobFence fence;
    ScheduleJob(fence, &SleepFiftyMilliseconds, nullptr);
    ThreadSleepSeconds(0.002);
    const double cpuBefore = ThreadCpuSeconds();
    CompleteJobFence(fence);
    EXPECT_LT(ThreadCpuSeconds() - cpuBefore, 0.025);
}

struct NestedWork
{
    Counter inner;
    std::atomic<bool> finished{false};
};

void ScheduleAndCompleteInnerWork(void* userData)
{
    NestedWork* work = static_cast<NestedWork*>(userData);
    JobFence inner;
    ScheduleJobWithFence(
        inner, [](void* data, unsigned) { Increment(data); }, &work->inner, 8);
    CompleteJobFence(inner);
    work->finished.store(work->inner.value.load() == 8);
}

// The only worker waits for jobs that nobody else could run: it must run them itself.
TEST_F(JobSystemTest, WorkerCompletingAFenceRunsTheJobsItWaitsFor)
{
    StartQueue(1);
    NestedWork work;
    JobFence outer;
    ScheduleJob(outer, &ScheduleAndCompleteInnerWork, &work);
    CompleteJobFence(outer);
    EXPECT_TRUE(work.finished.load());
}

// Several threads schedule dependent pairs and complete them at once, in both modes.
TEST_F(JobSystemTest, ConcurrentSchedulersAllComplete)
{
    StartQueue(3);
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    Counter counter;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < kRounds; ++round)
                {
                    JobFence first, second;
                    ScheduleJobWithFence(
                        first, [](void* data, unsigned) { Increment(data); }, &counter, 3, nullptr,
                        (t + round) % 2);
                    ScheduleJobWithDependency(second, &Increment, &counter, first, round % 2);
                    if (round % 3 == 0)
                        CompleteJobFence(first);
                    CompleteJobFence(second);
                    CompleteJobFence(first);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter.value.load(), kThreads * kRounds * 4);
}

TEST_F(JobSystemTest, ExecuteOneJobRunsQueuedWorkOnTheCallingThread)
{
    StartQueue(1);
    Gate gate;
    JobFence blocker;
    ScheduleJob(blocker, &WaitAtGate, &gate);
    while (!gate.entered.load())
        ThreadSleepSeconds(0.0002);
    Counter counter;
    JobFence fence;
    ScheduleJob(fence, &Increment, &counter);
    EXPECT_TRUE(ExecuteOneJob());
    EXPECT_EQ(counter.value.load(), 1);
    EXPECT_TRUE(JobFenceIsDone(fence));
    EXPECT_FALSE(ExecuteOneJob());
    gate.open.store(true);
    CompleteJobFence(blocker);
    CompleteJobFence(fence);
}

TEST_F(JobSystemTest, WorkerCountFollowsTheRequest)
{
    StartQueue(3);
    EXPECT_TRUE(JobSystemExists());
    EXPECT_EQ(JobQueueThreadCount(), 3);
}

TEST(JobQueueWorkerCount, RequestsAreLimitedAndMinusOneAsksForProcessorsButOne)
{
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    EXPECT_EQ(JobQueue::ResolveWorkerCount(0), 1);
    EXPECT_EQ(JobQueue::ResolveWorkerCount(-5), 1);
    EXPECT_EQ(JobQueue::ResolveWorkerCount(7), 7);
    EXPECT_EQ(JobQueue::ResolveWorkerCount(500), 128);
    EXPECT_EQ(JobQueue::ResolveWorkerCount(-1), std::max(1, processors - 1));
}

TEST(JobSystemWithoutQueue, SchedulingRunsTheJobsAtOnce)
{
    ASSERT_FALSE(JobSystemExists());
    ForEachRecord record(4);
    JobFence fence;
    ScheduleJobWithFence(fence, &RecordIndex, &record, 4, &RecordCombine);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_EQ(record.done.load(), 4);
    EXPECT_EQ(record.combines.load(), 1);
    EXPECT_FALSE(ExecuteOneJob());
    EXPECT_EQ(JobQueueThreadCount(), 0);
}
} // namespace
