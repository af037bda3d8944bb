#pragma once

#include "Runtime/Core/Jobs/JobFence.h"

// Builds groups on the engine queue without queueing them and queues them together, so that
// many small schedules cost one hand-over to the workers. Destruction kicks what is left.
class JobBatchDispatcher
{
public:
    // Never kicks by itself: only KickJobs and destruction queue the groups.
    static constexpr int kKickManually = -1;
    // Kicks once as many jobs are pending as there are workers (at least 1).
    static constexpr int kKickPerWorkerCount = -2;
    static constexpr int kMaxPendingGroups = 64;

    JobBatchDispatcher(int flags = 0, int jobsPerKick = kKickPerWorkerCount);
    ~JobBatchDispatcher();

    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    // The dependency new groups take when theirs is empty: the queue's default unless flags
    // bit 1 is set.
    void Init(int flags, int jobsPerKick);

    void ScheduleJob(JobFence& fence, JobFunc function, void* userData, const JobFence& dependency);
    void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int jobCount,
                            JobFunc combineFunction, const JobFence& dependency);
    // Queues every group built so far.
    void KickJobs();

    int PendingJobCount() const { return m_JobsPending; }

private:
    void Add(JobGroup* group, JobFence& fence, int jobCount);

    JobGroup* m_Groups[kMaxPendingGroups];
    int m_GroupCount = 0;
    JobFence m_Dependency;
    int m_JobsPerKick = kKickPerWorkerCount;
    int m_JobsPending = 0;
};
