#include "Runtime/Core/Jobs/BackgroundWorker.h"

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/CurrentThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace
{
class BackgroundWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMainThreadId(CurrentThreadId());
        CreateJobSystem();
    }
    void TearDown() override { DestroyJobSystem(); }
};

struct SlowWork
{
    std::atomic<int> finished{0};
};

void SleepThenCount(void* userData)
{
    ThreadSleepSeconds(0.002);
    static_cast<SlowWork*>(userData)->finished.fetch_add(1);
}

TEST_F(BackgroundWorkerTest, JobSystemCreatesBothQueues)
{
    EXPECT_TRUE(JobSystemExists());
    ASSERT_NE(BackgroundWorkerInstance(), nullptr);
    EXPECT_EQ(BackgroundWorkerInstance()->Queue().WorkerCount(), 16);
}

TEST_F(BackgroundWorkerTest, ScheduledJobRunsAndItsFenceCompletes)
{
    SlowWork work;
    JobFence fence = BackgroundWorkerInstance()->ScheduleJob(&SleepThenCount, &work, JobFence{});
    CompleteJobFence(fence);
    EXPECT_EQ(work.finished.load(), 1);
}

TEST_F(BackgroundWorkerTest, BackgroundJobCanWaitForAnEngineJob)
{
    SlowWork engineWork, backgroundWork;
    JobFence engineFence;
    ScheduleJob(engineFence, &SleepThenCount, &engineWork);
    std::atomic<int> seenByBackground{-1};
    struct Probe
    {
        SlowWork* engine;
        std::atomic<int>* seen;
    } probe{&engineWork, &seenByBackground};
    JobFence fence = BackgroundWorkerInstance()->ScheduleJob(
        [](void* data)
        {
            Probe* p = static_cast<Probe*>(data);
            p->seen->store(p->engine->finished.load());
        },
        &probe, engineFence);
    CompleteJobFence(fence);
    EXPECT_EQ(seenByBackground.load(), 1);
    CompleteJobFence(engineFence);
}

TEST(BackgroundWorkerShutdown, QueuedWorkRunsBeforeTheThreadsEnd)
{
    CreateJobSystem();
    SlowWork work;
    for (int i = 0; i < 40; ++i)
        BackgroundWorkerInstance()->ScheduleJob(&SleepThenCount, &work, JobFence{});
    DestroyJobSystem();
    EXPECT_EQ(work.finished.load(), 40);
    EXPECT_EQ(BackgroundWorkerInstance(), nullptr);
}

struct CallbackLog
{
    std::vector<int> order;
    BackgroundWorker* worker = nullptr;
};

struct CallbackEntry
{
    CallbackLog* log;
    int id;
};

void LogCallback(void* userData)
{
    CallbackEntry* entry = static_cast<CallbackEntry*>(userData);
    entry->log->order.push_back(entry->id);
}

void RepostItself(void* userData)
{
    CallbackEntry* entry = static_cast<CallbackEntry*>(userData);
    entry->log->order.push_back(entry->id);
    entry->log->worker->PostToMainThread(&RepostItself, entry);
}

TEST_F(BackgroundWorkerTest, MainThreadCallbacksRunInPostingOrder)
{
    CallbackLog log;
    CallbackEntry entries[3] = {{&log, 1}, {&log, 2}, {&log, 3}};
    BackgroundWorker* worker = BackgroundWorkerInstance();
    for (CallbackEntry& entry : entries)
        worker->PostToMainThread(&LogCallback, &entry);
    worker->RunMainThreadCallbacks();
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3}));
    worker->RunMainThreadCallbacks();
    EXPECT_EQ(log.order.size(), 3u);
}

TEST_F(BackgroundWorkerTest, CallbackPostedFromABackgroundJobReachesTheMainThread)
{
    CallbackLog log;
    CallbackEntry entry{&log, 7};
    log.worker = BackgroundWorkerInstance();
    JobFence fence = log.worker->ScheduleJob(
        [](void* data)
        {
            CallbackEntry* e = static_cast<CallbackEntry*>(data);
            e->log->worker->PostToMainThread(&LogCallback, e);
        },
        &entry, JobFence{});
    CompleteJobFence(fence);
    log.worker->RunMainThreadCallbacks();
    EXPECT_EQ(log.order, (std::vector<int>{7}));
}

// A callback that posts itself again once per frame runs once per call instead of holding
// the main thread forever.
TEST_F(BackgroundWorkerTest, CallbackPostedDuringTheRunWaitsForTheNextRun)
{
    CallbackLog log;
    log.worker = BackgroundWorkerInstance();
    CallbackEntry entry{&log, 5};
    log.worker->PostToMainThread(&RepostItself, &entry);
    log.worker->RunMainThreadCallbacks();
    EXPECT_EQ(log.order.size(), 1u);
    log.worker->RunMainThreadCallbacks();
    EXPECT_EQ(log.order.size(), 2u);
}
} // namespace
