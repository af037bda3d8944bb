#include "Runtime/Core/Jobs/JobSystem.h"

#include "Runtime/Core/Jobs/BackgroundWorker.h"
#include "Runtime/Core/Jobs/JobQueue.h"

namespace
{
constexpr std::size_t kWorkerTempAllocatorSize = 0x40000;

JobQueue* g_JobQueue = nullptr;

void RunForEachAtOnce(JobForEachFunc function, void* userData, int jobCount,
                      JobFunc combineFunction)
{
    if (jobCount <= 0)
        return;
    for (int i = 0; i < jobCount; ++i)
        function(userData, static_cast<unsigned>(i));
    if (combineFunction != nullptr)
        combineFunction(userData);
}
} // namespace

JobQueue* JobQueueInstance()
{
    return g_JobQueue;
}

void CreateJobQueue(const char* name, const char* threadName, int workerCount)
{
    if (g_JobQueue != nullptr)
        return;
    g_JobQueue =
        new JobQueue(name, threadName, workerCount, kWorkerTempAllocatorSize, 2 /* normal */);
}

void DestroyJobQueue()
{
    JobQueue* queue = g_JobQueue;
    if (queue == nullptr)
        return;
    queue->Shutdown(JobQueue::kQuitAtOnce);
    g_JobQueue = nullptr;
    delete queue;
}

void CreateJobSystem()
{
    CreateJobQueue("Velta Job System", "Worker Thread", -1);
    CreateBackgroundWorker();
}

void DestroyJobSystem()
{
    DestroyBackgroundWorker();
    DestroyJobQueue();
}

void ScheduleJob(JobFence& fence, JobFunc function, void* userData, int flags)
{
    ScheduleJobWithDependency(fence, function, userData, JobFence{}, flags);
}

void ScheduleJobWithDependency(JobFence& fence, JobFunc function, void* userData,
                               const JobFence& dependency, int flags)
{
    const JobInfo job{function, userData};
    ScheduleDifferentJobs(fence, &job, 1, dependency, flags);
}

void ScheduleJobWithFence(JobFence& fence, JobForEachFunc function, void* userData, int jobCount,
                          JobFunc combineFunction, int flags)
{
    ScheduleJobForEachWithDependency(fence, function, userData, jobCount, JobFence{},
                                     combineFunction, flags);
}

void ScheduleJobForEachWithDependency(JobFence& fence, JobForEachFunc function, void* userData,
                                      int jobCount, const JobFence& dependency,
                                      JobFunc combineFunction, int flags)
{
    CompleteJobFence(fence);
    if (g_JobQueue == nullptr)
    {
        JobQueue::WaitForFence(dependency);
        RunForEachAtOnce(function, userData, jobCount, combineFunction);
        return;
    }
    JobGroup* group = g_JobQueue->CreateForEachGroup(function, userData, jobCount, combineFunction,
                                                     g_JobQueue->DependencyFor(dependency, flags),
                                                     flags & ~kJobNoDefaultDependency);
    g_JobQueue->ScheduleGroup(group, fence);
}

void ScheduleDifferentJobs(JobFence& fence, const JobInfo* jobs, int count,
                           const JobFence& dependency, int flags)
{
    CompleteJobFence(fence);
    if (g_JobQueue == nullptr)
    {
        JobQueue::WaitForFence(dependency);
        for (int i = 0; i < count && jobs != nullptr; ++i)
            jobs[i].function(jobs[i].userData);
        return;
    }
    JobGroup* group =
        g_JobQueue->CreateListGroup(jobs, count, g_JobQueue->DependencyFor(dependency, flags),
                                    flags & ~kJobNoDefaultDependency);
    g_JobQueue->ScheduleGroup(group, fence);
}

void ScheduleDifferentJobsNoDependency(JobFence& fence, const JobInfo* jobs, int count, int flags)
{
    ScheduleDifferentJobs(fence, jobs, count, JobFence{}, flags);
}

void CompleteJobFence(JobFence& fence)
{
    JobQueue::WaitForFence(fence);
    fence.Clear();
}

void WaitForJobFence(const JobFence& fence)
{
    JobQueue::WaitForFence(fence);
}

bool JobFenceIsDone(const JobFence& fence)
{
    return JobQueue::IsFenceDone(fence);
}

int JobQueueThreadCount()
{
    return g_JobQueue != nullptr ? g_JobQueue->WorkerCount() : 0;
}

bool JobSystemExists()
{
    return g_JobQueue != nullptr;
}

bool ExecuteOneJob()
{
    return g_JobQueue != nullptr && g_JobQueue->ExecuteOneJob();
}
