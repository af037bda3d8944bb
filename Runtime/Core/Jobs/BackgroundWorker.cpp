#include "Runtime/Core/Jobs/BackgroundWorker.h"

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Threads/AtomicStack.h"
#include "Runtime/Core/Threads/EngineThread.h"

#include <new>

namespace
{
constexpr std::size_t kBackgroundTempAllocatorSize = 0x8000;

BackgroundWorker* g_BackgroundWorker = nullptr;

void FreeCallbackNode(AtomicNode* node)
{
    node->~AtomicNode();
    VELTA_FREE(kMemThread, node);
}
} // namespace

BackgroundWorker::BackgroundWorker()
    : m_Queue(new JobQueue("BackgroundWorker", "BackgroundWorker", kThreadCount,
                           kBackgroundTempAllocatorSize, EngineThread::kPriorityLowest)),
      m_MainThreadCallbacks(AtomicQueueCreate()), m_FreeCallbackNodes(AtomicStackCreate())
{
}

BackgroundWorker::~BackgroundWorker()
{
    m_Queue->Shutdown(JobQueue::kQuitWhenIdle);
    delete m_Queue;

    while (AtomicNode* node = AtomicQueueDequeue(m_MainThreadCallbacks))
        FreeCallbackNode(node);
    while (AtomicNode* node = AtomicStackPop(m_FreeCallbackNodes))
        FreeCallbackNode(node);
    AtomicQueueDestroy(m_MainThreadCallbacks);
    AtomicStackDestroy(m_FreeCallbackNodes);
}

JobFence BackgroundWorker::ScheduleJob(JobFunc function, void* userData, const JobFence& dependency)
{
    const JobInfo job{function, userData};
    JobGroup* group = m_Queue->CreateListGroup(&job, 1, m_Queue->DependencyFor(dependency, 0),
                                               kJobScheduleQueued);
    JobFence fence;
    m_Queue->ScheduleGroup(group, fence);
    return fence;
}

void BackgroundWorker::PostToMainThread(JobFunc function, void* userData)
{
    AtomicNode* node = AtomicStackPop(m_FreeCallbackNodes);
    if (node == nullptr)
        node = new (VELTA_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNode), alignof(AtomicNode)))
            AtomicNode();
    node->data[0] = reinterpret_cast<void*>(function);
    node->data[1] = userData;
    AtomicQueueEnqueue(m_MainThreadCallbacks, node);
}

void BackgroundWorker::RunMainThreadCallbacks()
{
    // Take the callbacks queued so far first, in order, then run them.
    AtomicNode* first = nullptr;
    AtomicNode* last = nullptr;
    while (AtomicNode* node = AtomicQueueDequeue(m_MainThreadCallbacks))
    {
        if (last != nullptr)
            last->SetNext(node);
        else
            first = node;
        last = node;
    }
    while (first != nullptr)
    {
        AtomicNode* next = first->Next();
        JobFunc function = reinterpret_cast<JobFunc>(first->data[0]);
        void* userData = first->data[1];
        AtomicStackPush(m_FreeCallbackNodes, first);
        function(userData);
        first = next;
    }
}

BackgroundWorker* BackgroundWorkerInstance()
{
    return g_BackgroundWorker;
}

void CreateBackgroundWorker()
{
    if (g_BackgroundWorker == nullptr)
        g_BackgroundWorker = new BackgroundWorker();
}

void DestroyBackgroundWorker()
{
    BackgroundWorker* worker = g_BackgroundWorker;
    g_BackgroundWorker = nullptr;
    delete worker;
}
