#pragma once

#include "Runtime/Core/Jobs/JobFence.h"

class JobQueue;

// The engine's job queue and its fence operations. Every scheduling call first completes
// whatever the fence still holds; the fence then refers to the new group. Without a job
// system (before CreateJobSystem or after DestroyJobSystem) the jobs run at once on the
// calling thread and the fence stays empty.

// The engine's queue, or null when the job system does not exist.
JobQueue* JobQueueInstance();

// Creates the engine's queue "Velta Job System" with one "Worker Thread" per processor but
// one, and the background worker.
void CreateJobSystem();
void DestroyJobSystem();
// The engine queue alone; workerCount -1 asks for the processor count minus one.
void CreateJobQueue(const char* name, const char* threadName, int workerCount);
void DestroyJobQueue();

void ScheduleJob(JobFence& fence, JobFunc function, void* userData, int flags = 0);
void ScheduleJobWithDependency(JobFence& fence, JobFunc function, void* userData,
                               const JobFence& dependency, int flags = 0);
// A parallel-for: job i calls function(userData, i), then combineFunction(userData) runs once
// after all of them when given.
void ScheduleJobWithFence(JobFence& fence, JobForEachFunc function, void* userData, int jobCount,
                          JobFunc combineFunction = nullptr, int flags = 0);
void ScheduleJobForEachWithDependency(JobFence& fence, JobForEachFunc function, void* userData,
                                      int jobCount, const JobFence& dependency,
                                      JobFunc combineFunction = nullptr, int flags = 0);
void ScheduleDifferentJobs(JobFence& fence, const JobInfo* jobs, int count,
                           const JobFence& dependency, int flags = 0);
void ScheduleDifferentJobsNoDependency(JobFence& fence, const JobInfo* jobs, int count,
                                       int flags = 0);

// Waits for the fence's group, running ready jobs meanwhile, and clears the fence.
void CompleteJobFence(JobFence& fence);
// Waits without clearing.
void WaitForJobFence(const JobFence& fence);
// True for an empty fence or a finished group.
bool JobFenceIsDone(const JobFence& fence);

int JobQueueThreadCount();
bool JobSystemExists();
// Runs one ready job, or starts one queued group, on the calling thread.
bool ExecuteOneJob();
