#include "Runtime/Core/Jobs/JobRange.h"

#include "Runtime/Core/Jobs/JobSystem.h"

#include <gtest/gtest.h>

namespace
{
struct CountCase
{
    int workers;
    int items;
    int minPerJob;
    int expected;
};

TEST(JobRange, JobCountForRangeIsLimitedByWorkersItemsAndSixteen)
{
    const CountCase cases[] = {
        {3, 1000, 10, 8}, {20, 1000, 10, 16}, {3, 5, 10, 1},
        {3, 1000, 0, 0},  {3, 0, 10, 0},      {3, 30, 10, 3},
    };
    int startedWith = -1;
    for (const CountCase& c : cases)
    {
        if (c.workers != startedWith)
        {
            DestroyJobQueue();
            CreateJobQueue("Range Test", "Worker Thread", c.workers);
            startedWith = c.workers;
        }
        EXPECT_EQ(JobCountForRange(c.items, c.minPerJob), c.expected)
            << c.workers << " workers, " << c.items << " items, " << c.minPerJob << " per job";
    }
    DestroyJobQueue();
}

struct SplitCase
{
    int items;
    int jobs;
    int expectedEntries;
    int expectedLastCount;
};

TEST(JobRange, SplitRangeGivesEachJobTheRoundedUpShareAndTheLastTheRest)
{
    const SplitCase cases[] = {
        {10, 4, 4, 1}, {9, 4, 3, 3}, {16, 16, 16, 1}, {1, 8, 1, 1}, {0, 4, 0, 0}, {5, 0, 0, 0},
    };
    for (const SplitCase& c : cases)
    {
        JobRange ranges[kMaxJobsPerRange] = {};
        const int entries = SplitRange(ranges, c.items, c.jobs);
        ASSERT_EQ(entries, c.expectedEntries) << c.items << " items over " << c.jobs;
        int next = 0;
        for (int i = 0; i < entries; ++i)
        {
            EXPECT_EQ(ranges[i].start, next);
            EXPECT_EQ(ranges[i].jobCount, entries);
            next += ranges[i].count;
        }
        EXPECT_EQ(next, entries > 0 ? c.items : 0);
        if (entries > 0)
        {
            EXPECT_EQ(ranges[entries - 1].count, c.expectedLastCount);
        }
    }
}
} // namespace
