#pragma once

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Jobs/JobWorkerSemaphore.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class AtomicNodePool;
class EngineThread;
struct AtomicNode;
struct AtomicQueue;
struct AtomicStack;
struct JobGroup;
struct JobNode;

// A pool of worker threads with a lock-free stack of ready jobs and a first-in-first-out
// queue of scheduled groups. Any thread may schedule and complete; a thread that waits for a
// fence runs ready jobs meanwhile, and only the main thread sleeps while it waits.
class JobQueue
{
public:
    enum QuitMode
    {
        kRunning = 0,
        kQuitAtOnce = 1,
        kQuitWhenIdle = 2,
    };

    // The processor count minus one when -1 is asked; limited to 1 ... 128.
    static int ResolveWorkerCount(int requested);

    JobQueue(const char* name, const char* threadName, int workerCount,
             std::size_t tempAllocatorSize, int threadPriority);
    ~JobQueue();

    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // Stops and joins the workers (kQuitAtOnce leaves queued work undone, kQuitWhenIdle runs it
    // first) and frees every node. Called once; the destructor calls it when nobody did.
    void Shutdown(QuitMode mode);

    // Builds a group of jobs without scheduling it. A forEach group calls
    // forEach(userData, i) for i in [0, jobCount); a list group calls jobs[i].function with
    // jobs[i].userData. Returns null when there are no jobs. The dependency is used as given
    // (an empty fence: none).
    JobGroup* CreateForEachGroup(JobForEachFunc forEach, void* userData, int jobCount,
                                 JobFunc combine, const JobFence& dependency, int scheduleMode);
    JobGroup* CreateListGroup(const JobInfo* jobs, int jobCount, const JobFence& dependency,
                              int scheduleMode);
    // Schedules a group built above; the fence then refers to it.
    void ScheduleGroup(JobGroup* group, JobFence& fence);
    // Queues several groups, each built for the group queue, in one step.
    void ScheduleGroupChain(JobGroup* const* groups, int count);

    // The queue's default dependency: an empty group whose fence counts as no dependency.
    JobFence DefaultDependency() const;
    // The dependency a schedule call uses: the given one, else the default unless flags ask
    // for none.
    JobFence DependencyFor(const JobFence& dependency, int flags) const;

    // Runs one ready job or starts one queued group on the calling thread.
    bool ExecuteOneJob();

    int WorkerCount() const { return m_WorkerCount; }
    const char* Name() const { return m_Name; }
    int PendingJobCount() const { return m_PendingJobs.load(std::memory_order_relaxed); }
    int ActiveWorkerCount() const { return m_ActiveWorkers.load(std::memory_order_relaxed); }

    // Waits until the fence's group has finished, helping with ready jobs meanwhile.
    static void WaitForFence(const JobFence& fence);
    static bool IsFenceDone(const JobFence& fence);

private:
    static void* WorkerLoop(void* queue);

    JobNode* AllocateJobNode();
    // A chain of `count` of the group's own nodes (allocating what it lacks), first returned.
    JobNode* TakeGroupNodes(JobGroup* group, int count);
    JobGroup* AllocateGroup();
    AtomicNode* AllocateQueueNode();
    void ReleaseJobNode(JobNode* node);
    void ReleaseGroup(JobGroup* group);
    JobGroup* BuildGroup(int jobCount, JobFunc combine, void* combineUserData,
                         const JobFence& dependency, int scheduleMode);

    bool RunOneJob();
    static void SettleStartedJobs();
    bool RunOneReadyJob();
    bool StartOneQueuedGroup();
    // Starts a group that is still in its scheduled state and runs its first job here.
    // Answers whether this thread started it.
    bool StartGroupAndRunFirstJob(JobGroup* group, std::uint32_t scheduledVersion,
                                  bool releaseQueueHold, bool* finishedGroup);
    // Runs one job; answers whether it was the job that finished its group.
    bool RunJob(JobNode* node, bool releaseQueueHold);
    void FinishGroup(JobGroup* group, std::uint32_t finishedVersion);
    void ReleaseQueueHold(JobGroup* group);
    void PlaceChain(JobGroup* group, JobNode* first, JobNode* last);
    void PushReady(JobNode* first, JobNode* last, int count);
    static void ReleaseParkedNodes(JobNode* list);
    static void WaitAsMainThread(JobGroup* group, std::uint32_t version);

    AtomicStack* m_ReadyJobs = nullptr;
    AtomicQueue* m_GroupQueue = nullptr;
    AtomicStack* m_FreeJobNodes = nullptr;
    AtomicStack* m_FreeGroups = nullptr;
    AtomicNodePool* m_FreeQueueNodes = nullptr;
    JobGroup* m_DefaultDependency = nullptr;
    int m_WorkerCount = 0;
    JobWorkerSemaphore m_WorkerSemaphore;
    alignas(64) std::atomic<int> m_PendingJobs{0};
    alignas(64) std::atomic<int> m_ActiveWorkers{0};
    std::atomic<int> m_QuitMode{kRunning};
    const char* m_Name = nullptr;
    const char* m_ThreadName = nullptr;
    EngineThread* m_Threads = nullptr;
    bool m_ShutDown = false;
};
