#include "Runtime/Core/Jobs/JobQueue.h"

#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/AtomicNodePool.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Threads/AtomicStack.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/EngineThread.h"

#include <unistd.h>

#include <algorithm>
#include <new>

namespace
{
constexpr int kMaxWorkerCount = 128;

int ProcessorCount()
{
    static const int count = std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    return count;
}

// The semaphore a waiting main thread sleeps on, created on first use.
EngineSemaphore& ThreadWaitSemaphore()
{
    thread_local EngineSemaphore semaphore;
    if (!semaphore.IsCreated())
        semaphore.Create();
    return semaphore;
}

void CallJob(JobNode* node)
{
    const std::uint32_t indexWord = node->IndexWord();
    if ((indexWord & kJobIndexedCall) != 0)
        reinterpret_cast<JobForEachFunc>(node->Function())(node->UserData(),
                                                           indexWord & kJobIndexMask);
    else
        reinterpret_cast<JobFunc>(node->Function())(node->UserData());
}

bool IsRealDependency(const JobGroup* dependency, std::uint32_t version)
{
    return dependency != nullptr && !dependency->isDefaultDependency &&
           !dependency->IsFinishedFor(version);
}

template <class Node>
void FreeNodeChain(AtomicNode* node)
{
    while (node != nullptr)
    {
        AtomicNode* next = node->Next();
        Node* typed = reinterpret_cast<Node*>(node);
        typed->~Node();
        VELTA_FREE(kMemThread, typed);
        node = next;
    }
}

// Jobs this thread started and has not yet taken off its queue's pending count. The count only
// steers whether idle workers sleep, so each thread settles it when it runs out of work
// instead of touching the shared counter once per job.
struct StartedJobTally
{
    JobQueue* queue = nullptr;
    int started = 0;
};
thread_local StartedJobTally t_StartedJobs;

// Chains of job nodes by owning queue, so that parked jobs of several queues go back to each
// queue's ready stack in one push.
struct ReadyChains
{
    static constexpr int kMaxChains = 4;
    struct Chain
    {
        JobQueue* queue;
        JobNode* first;
        JobNode* last;
        int count;
    };
    Chain chains[kMaxChains];
    int chainCount = 0;
};
} // namespace

int JobQueue::ResolveWorkerCount(int requested)
{
    int count = requested == -1 ? ProcessorCount() - 1 : requested;
    count = std::clamp(count, 0, kMaxWorkerCount);
    return count == 0 ? 1 : count;
}

JobQueue::JobQueue(const char* name, const char* threadName, int workerCount,
                   std::size_t tempAllocatorSize, int threadPriority)
    : m_Name(name), m_ThreadName(threadName)
{
    m_FreeJobNodes = AtomicStackCreate();
    m_FreeGroups = AtomicStackCreate();
    m_FreeQueueNodes =
        new (VELTA_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNodePool), alignof(AtomicNodePool)))
            AtomicNodePool();
    m_WorkerCount = ResolveWorkerCount(workerCount);
    m_ReadyJobs = AtomicStackCreate();
    m_GroupQueue = AtomicQueueCreate();
    m_DefaultDependency = AllocateGroup();
    m_DefaultDependency->isDefaultDependency = true;
    m_WorkerSemaphore.Create(m_WorkerCount);

    m_Threads = new EngineThread[m_WorkerCount];
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        m_Threads[i].SetName(m_ThreadName);
        m_Threads[i].SetTempAllocatorSize(tempAllocatorSize);
        m_Threads[i].ApplyPriority(threadPriority);
        m_Threads[i].Run(&JobQueue::WorkerLoop, this, 0, -1);
    }
}

JobQueue::~JobQueue()
{
    Shutdown(kQuitAtOnce);
}

void JobQueue::Shutdown(QuitMode mode)
{
    if (m_ShutDown)
        return;
    m_ShutDown = true;

    m_QuitMode.store(mode, std::memory_order_seq_cst);
    for (int i = 0; i < m_WorkerCount; ++i)
        m_WorkerSemaphore.Release(1);
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Threads[i].WaitForExit(1);
    delete[] m_Threads;
    m_Threads = nullptr;

    m_DefaultDependency->isDefaultDependency = false;
    ReleaseGroup(m_DefaultDependency);
    m_DefaultDependency = nullptr;
    FreeNodeChain<JobNode>(AtomicStackPopAll(m_FreeJobNodes));
    for (AtomicNode* node = AtomicStackPopAll(m_FreeGroups); node != nullptr;)
    {
        AtomicNode* next = node->Next();
        JobGroup* group = JobGroup::FromFreeNode(node);
        while (JobNode* owned = group->ownedNodes)
        {
            group->ownedNodes = owned->groupNext;
            owned->~JobNode();
            VELTA_FREE(kMemThread, owned);
        }
        group->~JobGroup();
        VELTA_FREE(kMemThread, group);
        node = next;
    }
    FreeNodeChain<AtomicNode>(m_FreeQueueNodes->TakeAll());
    m_FreeQueueNodes->~AtomicNodePool();
    VELTA_FREE(kMemThread, m_FreeQueueNodes);
    AtomicStackDestroy(m_FreeJobNodes);
    AtomicStackDestroy(m_FreeGroups);
    AtomicStackDestroy(m_ReadyJobs);
    AtomicQueueDestroy(m_GroupQueue);
    m_WorkerSemaphore.Destroy();
}

JobNode* JobQueue::AllocateJobNode()
{
    if (AtomicNode* node = AtomicStackPop(m_FreeJobNodes))
        return static_cast<JobNode*>(node);
    return new (VELTA_MALLOC_ALIGNED(kMemThread, sizeof(JobNode), alignof(JobNode))) JobNode();
}

JobGroup* JobQueue::AllocateGroup()
{
    JobGroup* group;
    if (AtomicNode* node = AtomicStackPop(m_FreeGroups))
        group = JobGroup::FromFreeNode(node);
    else
        group =
            new (VELTA_MALLOC_ALIGNED(kMemThread, sizeof(JobGroup), alignof(JobGroup))) JobGroup();
    group->queue = this;
    return group;
}

AtomicNode* JobQueue::AllocateQueueNode()
{
    if (AtomicNode* node = m_FreeQueueNodes->Take())
        return node;
    return new (VELTA_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNode), alignof(AtomicNode)))
        AtomicNode();
}

void JobQueue::ReleaseJobNode(JobNode* node)
{
    AtomicStackPush(m_FreeJobNodes, node);
}

void JobQueue::ReleaseGroup(JobGroup* group)
{
    AtomicStackPush(m_FreeGroups, &group->freeNode);
}

JobFence JobQueue::DefaultDependency() const
{
    // The default group never runs: its version word stays at its creation value, which a
    // fence of that same value reads as finished.
    return JobFence{m_DefaultDependency, static_cast<std::int32_t>(m_DefaultDependency->Version())};
}

JobFence JobQueue::DependencyFor(const JobFence& dependency, int flags) const
{
    if (!dependency.IsEmpty())
        return dependency;
    if ((flags & kJobNoDefaultDependency) != 0)
        return JobFence{};
    return DefaultDependency();
}

JobGroup* JobQueue::BuildGroup(int jobCount, JobFunc combine, void* combineUserData,
                               const JobFence& dependency, int scheduleMode)
{
    JobGroup* group = AllocateGroup();
    group->lastJob = nullptr;
    group->combineFunction = combine;
    group->combineUserData = combineUserData;
    group->dependency = dependency.group;
    group->dependencyVersion = static_cast<std::uint32_t>(dependency.version);
    group->scheduleMode = scheduleMode;
    group->jobTotal = jobCount;
    group->isDefaultDependency = false;
    group->scheduledVersion = group->Version();
    // A group bound for the group queue is held by it from the start, so that a thread that
    // waits on it before it is queued can run it but not recycle it.
    const std::uint32_t hold = scheduleMode == kJobScheduleImmediate ? 0 : kJobGroupQueueHold;
    group->jobCount.store(static_cast<std::uint32_t>(jobCount + (combine != nullptr ? 1 : 0)) |
                              hold,
                          std::memory_order_relaxed);
    return group;
}

JobNode* JobQueue::TakeGroupNodes(JobGroup* group, int count)
{
    while (group->ownedNodeCount < count)
    {
        JobNode* node =
            new (VELTA_MALLOC_ALIGNED(kMemThread, sizeof(JobNode), alignof(JobNode))) JobNode();
        node->groupNext = group->ownedNodes;
        group->ownedNodes = node;
        ++group->ownedNodeCount;
    }
    JobNode* first = group->ownedNodes;
    JobNode* node = first;
    for (int i = 1; i < count; ++i)
    {
        node->SetNext(node->groupNext);
        node = node->groupNext;
    }
    node->SetNext(nullptr);
    group->lastJob = node;
    std::atomic_ref<void*>(group->versionWord.pointer).store(first, std::memory_order_relaxed);
    return first;
}

JobGroup* JobQueue::CreateForEachGroup(JobForEachFunc forEach, void* userData, int jobCount,
                                       JobFunc combine, const JobFence& dependency,
                                       int scheduleMode)
{
    if (jobCount <= 0)
        return nullptr;
    JobGroup* group = BuildGroup(jobCount, combine, userData, dependency, scheduleMode);
    JobNode* node = TakeGroupNodes(group, jobCount);
    for (int i = 0; i < jobCount; ++i, node = node->NextJob())
    {
        node->group = group;
        node->Set(reinterpret_cast<void*>(forEach), userData,
                  kJobIndexedCall | static_cast<std::uint32_t>(i));
    }
    return group;
}

JobGroup* JobQueue::CreateListGroup(const JobInfo* jobs, int jobCount, const JobFence& dependency,
                                    int scheduleMode)
{
    if (jobCount <= 0 || jobs == nullptr)
        return nullptr;
    JobGroup* group = BuildGroup(jobCount, nullptr, nullptr, dependency, scheduleMode);
    JobNode* node = TakeGroupNodes(group, jobCount);
    for (int i = 0; i < jobCount; ++i, node = node->NextJob())
    {
        node->group = group;
        node->Set(reinterpret_cast<void*>(jobs[i].function), jobs[i].userData, 0);
    }
    return group;
}

void JobQueue::ScheduleGroup(JobGroup* group, JobFence& fence)
{
    if (group == nullptr)
    {
        fence.Clear();
        return;
    }
    // Read before the group is published: once it runs it may finish and be recycled.
    const AtomicPointerPair scheduled = LoadPointerPair(group->versionWord);
    const std::uint32_t version = static_cast<std::uint32_t>(scheduled.counter);
    const int jobTotal = group->jobTotal;
    fence.group = group;
    fence.version = static_cast<std::int32_t>(version + 2);

    m_PendingJobs.fetch_add(jobTotal, std::memory_order_seq_cst);
    if (group->scheduleMode == kJobScheduleImmediate)
    {
        // The chain wakes the workers when it reaches the ready stack, which is later when
        // it waits on a dependency.
        AtomicPointerPair expected = scheduled;
        CompareExchangePointerPair(group->versionWord, expected,
                                   AtomicPointerPair{nullptr, scheduled.counter + 1});
        PlaceChain(group, static_cast<JobNode*>(scheduled.pointer), group->lastJob);
        return;
    }
    AtomicNode* node = AllocateQueueNode();
    node->data[0] = group;
    node->data[1] = reinterpret_cast<void*>(static_cast<std::uintptr_t>(version));
    AtomicQueueEnqueue(m_GroupQueue, node);
    m_WorkerSemaphore.Release(std::min(m_WorkerCount, jobTotal));
}

void JobQueue::ScheduleGroupChain(JobGroup* const* groups, int count)
{
    AtomicNode* first = nullptr;
    AtomicNode* last = nullptr;
    int jobTotal = 0;
    for (int i = 0; i < count; ++i)
    {
        JobGroup* group = groups[i];
        const std::uint32_t version = group->scheduledVersion;
        jobTotal += group->jobTotal;
        AtomicNode* node = AllocateQueueNode();
        node->data[0] = group;
        node->data[1] = reinterpret_cast<void*>(static_cast<std::uintptr_t>(version));
        node->SetNext(nullptr);
        if (last != nullptr)
            last->SetNext(node);
        else
            first = node;
        last = node;
    }
    if (first == nullptr)
        return;
    m_PendingJobs.fetch_add(jobTotal, std::memory_order_seq_cst);
    AtomicQueueEnqueueChain(m_GroupQueue, first, last);
    m_WorkerSemaphore.Release(std::min(m_WorkerCount, jobTotal));
}

void JobQueue::PushReady(JobNode* first, JobNode* last, int count)
{
    AtomicStackPushChain(m_ReadyJobs, first, last);
    m_WorkerSemaphore.Release(std::min(m_WorkerCount, count));
}

// Parks the chain of `group` on its dependency, starting dependencies that are still in the
// group queue on the way (their jobs are then placed in turn), and pushes onto the ready stack
// whatever chain is left once a finished dependency is reached.
void JobQueue::PlaceChain(JobGroup* group, JobNode* first, JobNode* last)
{
    JobGroup* owner = group;
    JobGroup* dependency = group->dependency;
    std::uint32_t dependencyVersion = group->dependencyVersion;
    while (first != nullptr && dependency != nullptr && !dependency->isDefaultDependency)
    {
        AtomicPointerPair word = LoadPointerPair(dependency->versionWord);
        const std::uint32_t state = static_cast<std::uint32_t>(word.counter);
        if (state == dependencyVersion - 2)
        {
            last->SetNext(nullptr);
            if (!CompareExchangePointerPair(dependency->versionWord, word,
                                            AtomicPointerPair{first, word.counter + 1}))
                continue; // Someone else started it meanwhile: look again.
            // The dependency is started with our chain parked on it; its own jobs are now in
            // hand and go to its own dependency.
            owner = dependency;
            first = static_cast<JobNode*>(word.pointer);
            last = dependency->lastJob;
            dependencyVersion = dependency->dependencyVersion;
            dependency = dependency->dependency;
            continue;
        }
        if (state != dependencyVersion - 1)
            break; // Finished.
        last->SetNext(static_cast<JobNode*>(word.pointer));
        if (CompareExchangePointerPair(dependency->versionWord, word,
                                       AtomicPointerPair{first, word.counter}))
            return;
        // The word changed: parked by another thread (retry) or just finished (push below).
    }
    if (first != nullptr)
    {
        last->SetNext(nullptr);
        owner->queue->PushReady(first, last, owner->jobTotal);
    }
}

bool JobQueue::RunJob(JobNode* node, bool releaseQueueHold)
{
    JobGroup* group = node->group;
    if (t_StartedJobs.queue != group->queue)
    {
        SettleStartedJobs();
        t_StartedJobs.queue = group->queue;
    }
    ++t_StartedJobs.started;
    CallJob(node);

    // Read before the count goes down: once another job has finished the group it may be
    // recycled for other work. The node stays with its group.
    const JobFunc combine = group->combineFunction;
    const std::uint32_t decrement = 1 + (releaseQueueHold ? kJobGroupQueueHold : 0);
    std::uint32_t remaining =
        group->jobCount.fetch_sub(decrement, std::memory_order_acq_rel) - decrement;
    if (combine != nullptr && (remaining & kJobGroupCountMask) == 1)
    {
        combine(group->combineUserData);
        remaining = group->jobCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    }
    if ((remaining & kJobGroupCountMask) != 0)
        return false;
    FinishGroup(group, group->Version() + 1);
    // With the queue's hold still set, the thread that dequeues the group recycles it.
    if (remaining == 0)
        group->queue->ReleaseGroup(group);
    return true;
}

void JobQueue::FinishGroup(JobGroup* group, std::uint32_t finishedVersion)
{
    AtomicPointerPair expected = LoadPointerPair(group->versionWord);
    const AtomicPointerPair finished{nullptr, finishedVersion};
    while (!CompareExchangePointerPair(group->versionWord, expected, finished))
    {
    }
    ReleaseParkedNodes(static_cast<JobNode*>(expected.pointer));
}

void JobQueue::ReleaseParkedNodes(JobNode* list)
{
    ReadyChains ready;
    while (list != nullptr)
    {
        JobNode* node = list;
        list = node->NextJob();
        if (node->IsWaitNode())
        {
            EngineSemaphore* semaphore = static_cast<EngineSemaphore*>(node->UserData());
            node->group->queue->ReleaseJobNode(node);
            semaphore->Signal();
            continue;
        }
        JobQueue* queue = node->group->queue;
        ReadyChains::Chain* chain = nullptr;
        for (int i = 0; i < ready.chainCount; ++i)
        {
            if (ready.chains[i].queue == queue)
                chain = &ready.chains[i];
        }
        if (chain == nullptr && ready.chainCount == ReadyChains::kMaxChains)
        {
            node->SetNext(nullptr);
            queue->PushReady(node, node, 1);
            continue;
        }
        if (chain == nullptr)
        {
            chain = &ready.chains[ready.chainCount++];
            *chain = ReadyChains::Chain{queue, nullptr, node, 0};
        }
        node->SetNext(chain->first);
        chain->first = node;
        ++chain->count;
    }
    for (int i = 0; i < ready.chainCount; ++i)
    {
        ready.chains[i].last->SetNext(nullptr);
        ready.chains[i].queue->PushReady(ready.chains[i].first, ready.chains[i].last,
                                         ready.chains[i].count);
    }
}

void JobQueue::ReleaseQueueHold(JobGroup* group)
{
    const std::uint32_t remaining =
        group->jobCount.fetch_sub(kJobGroupQueueHold, std::memory_order_acq_rel) -
        kJobGroupQueueHold;
    if (remaining != 0)
        return;
    // The last job may still be handing out the parked list: wait for the finished state.
    while ((group->Version() & 1) != 0)
        CpuYield();
    ReleaseGroup(group);
}

bool JobQueue::StartGroupAndRunFirstJob(JobGroup* group, std::uint32_t scheduledVersion,
                                        bool releaseQueueHold, bool* finishedGroup)
{
    *finishedGroup = false;
    AtomicPointerPair word = LoadPointerPair(group->versionWord);
    if (static_cast<std::uint32_t>(word.counter) != scheduledVersion)
        return false;
    if (!CompareExchangePointerPair(group->versionWord, word,
                                    AtomicPointerPair{nullptr, word.counter + 1}))
        return false;

    JobNode* first = static_cast<JobNode*>(word.pointer);
    if (IsRealDependency(group->dependency, group->dependencyVersion))
    {
        PlaceChain(group, first, group->lastJob);
        if (releaseQueueHold)
            ReleaseQueueHold(group);
        return true;
    }
    if (JobNode* rest = first->NextJob())
        AtomicStackPushChain(m_ReadyJobs, rest, group->lastJob);
    *finishedGroup = RunJob(first, releaseQueueHold);
    return true;
}

bool JobQueue::RunOneReadyJob()
{
    AtomicNode* node = AtomicStackPop(m_ReadyJobs);
    if (node == nullptr)
        return false;
    RunJob(static_cast<JobNode*>(node), false);
    return true;
}

bool JobQueue::StartOneQueuedGroup()
{
    void* payload[3];
    AtomicNode* node = AtomicQueueDequeuePayload(m_GroupQueue, payload);
    if (node == nullptr)
        return false;
    m_FreeQueueNodes->Release(node);
    JobGroup* group = static_cast<JobGroup*>(payload[0]);
    const std::uint32_t version =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(payload[1]));

    bool finished = false;
    if (!StartGroupAndRunFirstJob(group, version, true, &finished))
        ReleaseQueueHold(group);
    return true;
}

void JobQueue::SettleStartedJobs()
{
    StartedJobTally& tally = t_StartedJobs;
    if (tally.started != 0)
        tally.queue->m_PendingJobs.fetch_sub(tally.started, std::memory_order_seq_cst);
    tally.started = 0;
}

bool JobQueue::RunOneJob()
{
    return RunOneReadyJob() || StartOneQueuedGroup();
}

bool JobQueue::ExecuteOneJob()
{
    const bool ran = RunOneJob();
    SettleStartedJobs();
    return ran;
}

void* JobQueue::WorkerLoop(void* argument)
{
    JobQueue* queue = static_cast<JobQueue*>(argument);
    queue->m_ActiveWorkers.fetch_add(1, std::memory_order_seq_cst);
    while (queue->m_QuitMode.load(std::memory_order_acquire) != kQuitAtOnce)
    {
        if (queue->RunOneJob())
            continue;
        SettleStartedJobs();
        if (queue->m_QuitMode.load(std::memory_order_acquire) == kQuitWhenIdle)
            break;
        if (queue->m_PendingJobs.load(std::memory_order_seq_cst) <
            queue->m_ActiveWorkers.load(std::memory_order_seq_cst))
        {
            queue->m_ActiveWorkers.fetch_sub(1, std::memory_order_seq_cst);
            queue->m_WorkerSemaphore.Wait();
            queue->m_ActiveWorkers.fetch_add(1, std::memory_order_seq_cst);
        }
        else
        {
            ThreadSleepSeconds(0);
        }
    }
    SettleStartedJobs();
    queue->m_ActiveWorkers.fetch_sub(1, std::memory_order_seq_cst);
    return nullptr;
}

bool JobQueue::IsFenceDone(const JobFence& fence)
{
    return fence.group == nullptr ||
           fence.group->IsFinishedFor(static_cast<std::uint32_t>(fence.version));
}

void JobQueue::WaitForFence(const JobFence& fence)
{
    JobGroup* group = fence.group;
    if (group == nullptr)
        return;
    const std::uint32_t version = static_cast<std::uint32_t>(fence.version);
    JobQueue* queue = group->queue;
    if (group->Version() == version - 2)
    {
        bool finished = false;
        if (queue->StartGroupAndRunFirstJob(group, version - 2, false, &finished) && finished)
        {
            SettleStartedJobs();
            return;
        }
    }
    while (group->Version() == version - 1)
    {
        if (queue->RunOneReadyJob())
            continue;
        SettleStartedJobs();
        if (IsMainThread())
            WaitAsMainThread(group, version);
        else
            CpuYield();
    }
    SettleStartedJobs();
}

void JobQueue::WaitAsMainThread(JobGroup* group, std::uint32_t version)
{
    EngineSemaphore& semaphore = ThreadWaitSemaphore();
    JobNode* waitNode = group->queue->AllocateJobNode();
    waitNode->group = group;
    waitNode->Set(nullptr, &semaphore, 0);
    AtomicPointerPair word = LoadPointerPair(group->versionWord);
    while (static_cast<std::uint32_t>(word.counter) == version - 1)
    {
        waitNode->SetNext(static_cast<JobNode*>(word.pointer));
        if (CompareExchangePointerPair(group->versionWord, word,
                                       AtomicPointerPair{waitNode, word.counter}))
        {
            semaphore.Wait();
            return;
        }
    }
    group->queue->ReleaseJobNode(waitNode);
}
