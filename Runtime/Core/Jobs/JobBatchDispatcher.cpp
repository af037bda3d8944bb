#include "Runtime/Core/Jobs/JobBatchDispatcher.h"

#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"

#include <algorithm>

JobBatchDispatcher::JobBatchDispatcher(int flags, int jobsPerKick)
{
    Init(flags, jobsPerKick);
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    KickJobs();
}

void JobBatchDispatcher::Init(int flags, int jobsPerKick)
{
    JobQueue* queue = JobQueueInstance();
    m_Dependency = queue != nullptr && (flags & kJobNoDefaultDependency) == 0
                       ? queue->DefaultDependency()
                       : JobFence{};
    m_JobsPerKick =
        jobsPerKick == kKickPerWorkerCount ? std::max(1, JobQueueThreadCount()) : jobsPerKick;
}

void JobBatchDispatcher::ScheduleJob(JobFence& fence, JobFunc function, void* userData,
                                     const JobFence& dependency)
{
    JobQueue* queue = JobQueueInstance();
    if (queue == nullptr)
    {
        ::ScheduleJobWithDependency(fence, function, userData, dependency);
        return;
    }
    CompleteJobFence(fence);
    const JobInfo job{function, userData};
    Add(queue->CreateListGroup(&job, 1, dependency.IsEmpty() ? m_Dependency : dependency,
                               kJobScheduleQueued),
        fence, 1);
}

void JobBatchDispatcher::ScheduleJobForEach(JobFence& fence, JobForEachFunc function,
                                            void* userData, int jobCount, JobFunc combineFunction,
                                            const JobFence& dependency)
{
    JobQueue* queue = JobQueueInstance();
    if (queue == nullptr)
    {
        ::ScheduleJobForEachWithDependency(fence, function, userData, jobCount, dependency,
                                           combineFunction);
        return;
    }
    CompleteJobFence(fence);
    Add(queue->CreateForEachGroup(function, userData, jobCount, combineFunction,
                                  dependency.IsEmpty() ? m_Dependency : dependency,
                                  kJobScheduleQueued),
        fence, jobCount);
}

void JobBatchDispatcher::Add(JobGroup* group, JobFence& fence, int jobCount)
{
    if (group == nullptr)
    {
        fence.Clear();
        return;
    }
    if (m_GroupCount == kMaxPendingGroups)
        KickJobs();
    // The fence is the group's scheduled version + 2 already now; waiting on it before the
    // kick starts the group on the waiting thread.
    JobFence built;
    built.group = group;
    built.version = static_cast<std::int32_t>(group->scheduledVersion + 2);
    fence = built;
    m_Groups[m_GroupCount++] = group;
    m_JobsPending += jobCount;
    if (m_JobsPerKick > 0 && m_JobsPending >= m_JobsPerKick)
        KickJobs();
}

void JobBatchDispatcher::KickJobs()
{
    if (m_GroupCount == 0)
        return;
    if (JobQueue* queue = JobQueueInstance())
        queue->ScheduleGroupChain(m_Groups, m_GroupCount);
    m_GroupCount = 0;
    m_JobsPending = 0;
}
