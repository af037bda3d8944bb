#pragma once

// Splitting a range of items over parallel jobs.
struct JobRange
{
    int start;
    int count;
    // The number of ranges the split produced.
    int jobCount;
};

inline constexpr int kMaxJobsPerRange = 16;

// min(2 x workers + 2, ceil(itemCount / minItemsPerJob), 16); 0 when minItemsPerJob is 0 or
// there are no items.
int JobCountForRange(int itemCount, int minItemsPerJob);
// Fills one entry per job: each takes ceil(itemCount / jobCount) items, the last the rest.
// Returns the number of entries written (at most jobCount; 0 when there is nothing to split).
int SplitRange(JobRange* ranges, int itemCount, int jobCount);
// Both of the above; `ranges` holds kMaxJobsPerRange entries.
int SplitRangeForJobs(JobRange* ranges, int itemCount, int minItemsPerJob);
