#include "Runtime/Core/Jobs/JobFenceList.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/CurrentThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
class JobFenceListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMainThreadId(CurrentThreadId());
        CreateJobQueue("Fence List Test", "Worker Thread", 3);
    }
    void TearDown() override { DestroyJobQueue(); }
};

void SlowIncrement(void* userData, unsigned)
{
    ThreadSleepSeconds(0.0005);
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}

TEST_F(JobFenceListTest, ClosedListFenceWaitsForEveryRecordedGroup)
{
    std::atomic<int> counters[3] = {0, 0, 0};
    JobFence fence;
    JobFenceList* list = JobFenceList::Begin(fence, 3);
    for (std::atomic<int>& counter : counters)
        JobFenceList::Add(list, &SlowIncrement, &counter, 5, JobFence{}, nullptr, 0);
    EXPECT_EQ(list->Count(), 3);
    JobFenceList::Close(fence, list, 0);
    CompleteJobFence(fence);
    for (std::atomic<int>& counter : counters)
        EXPECT_EQ(counter.load(), 5);
}

TEST_F(JobFenceListTest, AddingBeyondTheCapacityStillRunsTheWork)
{
    std::atomic<int> counter{0};
    JobFence fence;
    JobFenceList* list = JobFenceList::Begin(fence, 1);
    JobFenceList::Add(list, &SlowIncrement, &counter, 2, JobFence{}, nullptr, 0);
    JobFenceList::Add(list, &SlowIncrement, &counter, 2, JobFence{}, nullptr, 0);
    EXPECT_EQ(list->Count(), 1);
    JobFenceList::Close(fence, list, 0);
    CompleteJobFence(fence);
    EXPECT_EQ(counter.load(), 4);
}

TEST_F(JobFenceListTest, EmptyListClosesAndFreesItself)
{
    JobFence fence;
    JobFenceList* list = JobFenceList::Begin(fence, 4);
    JobFenceList::Close(fence, list, 0);
    CompleteJobFence(fence);
    EXPECT_TRUE(fence.IsEmpty());
}
} // namespace
