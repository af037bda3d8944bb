#include "Runtime/Core/Jobs/JobRange.h"

#include "Runtime/Core/Jobs/JobSystem.h"

#include <algorithm>

namespace
{
int DivideRoundingUp(int value, int divisor)
{
    return value / divisor + (value % divisor != 0 ? 1 : 0);
}
} // namespace

int JobCountForRange(int itemCount, int minItemsPerJob)
{
    if (minItemsPerJob <= 0 || itemCount <= 0)
        return 0;
    const int byWorkers = 2 * JobQueueThreadCount() + 2;
    return std::min({byWorkers, DivideRoundingUp(itemCount, minItemsPerJob), kMaxJobsPerRange});
}

int SplitRange(JobRange* ranges, int itemCount, int jobCount)
{
    if (itemCount <= 0 || jobCount <= 0)
        return 0;
    const int perJob = DivideRoundingUp(itemCount, jobCount);
    const int entries = DivideRoundingUp(itemCount, perJob);
    for (int i = 0; i < entries; ++i)
    {
        ranges[i].start = i * perJob;
        ranges[i].count = std::min(perJob, itemCount - i * perJob);
        ranges[i].jobCount = entries;
    }
    return entries;
}

int SplitRangeForJobs(JobRange* ranges, int itemCount, int minItemsPerJob)
{
    return SplitRange(ranges, itemCount, JobCountForRange(itemCount, minItemsPerJob));
}
