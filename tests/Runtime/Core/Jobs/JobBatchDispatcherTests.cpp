#include "Runtime/Core/Jobs/JobBatchDispatcher.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/CurrentThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
class JobBatchDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMainThreadId(CurrentThreadId());
        CreateJobQueue("Batch Test", "Worker Thread", 2);
    }
    void TearDown() override { DestroyJobQueue(); }
};

void Increment(void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}

void IncrementIndexed(void* userData, unsigned)
{
    Increment(userData);
}

TEST_F(JobBatchDispatcherTest, ManualDispatcherQueuesNothingBeforeTheKick)
{
    std::atomic<int> counter{0};
    JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kKickManually);
    JobFence fences[3];
    for (JobFence& fence : fences)
        dispatcher.ScheduleJob(fence, &Increment, &counter, JobFence{});
    EXPECT_EQ(dispatcher.PendingJobCount(), 3);
    ThreadSleepSeconds(0.005);
    EXPECT_EQ(counter.load(), 0);
    EXPECT_FALSE(JobFenceIsDone(fences[0]));

    dispatcher.KickJobs();
    for (JobFence& fence : fences)
        CompleteJobFence(fence);
    EXPECT_EQ(counter.load(), 3);
}

TEST_F(JobBatchDispatcherTest, WaitingBeforeTheKickRunsTheGroupOnTheWaitingThread)
{
    std::atomic<int> counter{0};
    JobFence fence, later;
    {
        JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kKickManually);
        dispatcher.ScheduleJobForEach(fence, &IncrementIndexed, &counter, 4, nullptr, JobFence{});
        dispatcher.ScheduleJob(later, &Increment, &counter, fence);
        CompleteJobFence(fence);
        EXPECT_EQ(counter.load(), 4);
    }
    // Destruction kicked the rest; the group already run is not run again.
    CompleteJobFence(later);
    EXPECT_EQ(counter.load(), 5);
}

TEST_F(JobBatchDispatcherTest, KicksByItselfOnceEnoughJobsArePending)
{
    std::atomic<int> counter{0};
    JobBatchDispatcher dispatcher(0, 4);
    JobFence fence;
    dispatcher.ScheduleJobForEach(fence, &IncrementIndexed, &counter, 4, nullptr, JobFence{});
    EXPECT_EQ(dispatcher.PendingJobCount(), 0);
    CompleteJobFence(fence);
    EXPECT_EQ(counter.load(), 4);
}

TEST_F(JobBatchDispatcherTest, ManyGroupsThroughOneDispatcherAllRun)
{
    std::atomic<int> counter{0};
    constexpr int kGroups = 200;
    JobFence fences[kGroups];
    {
        JobBatchDispatcher dispatcher;
        for (int i = 0; i < kGroups; ++i)
            dispatcher.ScheduleJobForEach(fences[i], &IncrementIndexed, &counter, 3, nullptr,
                                          i > 0 ? fences[i - 1] : JobFence{});
    }
    CompleteJobFence(fences[kGroups - 1]);
    for (JobFence& fence : fences)
        CompleteJobFence(fence);
    EXPECT_EQ(counter.load(), kGroups * 3);
}
} // namespace
