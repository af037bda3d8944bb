#include "Runtime/Objects/Scenes/PreloadManager.h"

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Objects/Scenes/LoadingServices.h"
#include "Runtime/Objects/Scenes/PreloadManagerOperation.h"

#include <climits>
#include <cstdint>

namespace
{
constexpr int kLoadingThreadProcessor = 1;
constexpr double kWaitForAllSleepSeconds = 0.001;
constexpr double kStopSleepSeconds = 0.01;

PreloadManager* s_PreloadManager = nullptr;

void RemoveAt(dynamic_array<PreloadManagerOperation*>& operations, std::size_t index)
{
    for (std::size_t i = index + 1; i < operations.size(); ++i)
        operations[i - 1] = operations[i];
    operations.Resize(operations.size() - 1);
}

std::uint64_t NanosecondsSince(std::uint64_t start)
{
    return MonotonicNanoseconds() - start;
}
} // namespace

PreloadManager::PreloadManager() : m_Pending(kMemDynamicArray), m_Integrating(kMemDynamicArray)
{
    SetName("VeltaPreload");
    ApplyPriority(kLoadingThreadPriority);
    m_WorkSemaphore.Create();
    m_IntegratedSemaphore.Create();
}

PreloadManager::~PreloadManager()
{
    Stop();
    m_WorkSemaphore.Destroy();
    m_IntegratedSemaphore.Destroy();
}

void PreloadManager::Enqueue(PreloadManagerOperation& operation)
{
    EngineMutexLock lock(m_QueueMutex);
    operation.Retain();
    m_Pending.PushBack(&operation);
    m_WorkSemaphore.Signal();
}

bool PreloadManager::HasQueuedOperations()
{
    EngineMutexLock lock(m_QueueMutex);
    return !m_Pending.empty() || !m_Integrating.empty();
}

int PreloadManager::IntegrationBudgetForPriority(int priority)
{
    switch (priority)
    {
    case 0:
        return 2;
    case 2:
        return 10;
    case 4:
        return 50;
    default:
        return 4;
    }
}

void* PreloadManager::LoadingThreadEntry(void* manager)
{
    static_cast<PreloadManager*>(manager)->RunLoadingThread();
    return nullptr;
}

void PreloadManager::RunLoadingThread()
{
    const LoadingServices& services = GetLoadingServices();
    if (services.attachManagedThread != nullptr)
        services.attachManagedThread(m_RuntimeAttachment);
    m_RuntimeAttachment = nullptr;

    WaitForWork();
    while (!IsQuitRequested())
    {
        RunOne();
        AllocatorRegistryInstance().EndOfFrameThreadTemp();
        WaitForWork();
    }

    if (services.detachManagedThread != nullptr)
        services.detachManagedThread();
}

void PreloadManager::WaitForWork()
{
    m_WorkSemaphore.Wait();
    m_WakeMutex.Lock();
    m_WakeMutex.Unlock();
    GetGlobalCallbacks().loadingThreadWake.Invoke();
}

PreloadManagerOperation* PreloadManager::TakeNextPending()
{
    // The quit request is read under the queue lock that Stop sets it under: an operation
    // still pending when Stop begins is never taken, however late the loading thread wakes.
    EngineMutexLock lock(m_QueueMutex);
    if (m_Pending.empty() || IsQuitRequested())
        return nullptr;
    std::size_t chosen = 0;
    for (std::size_t i = 1; i < m_Pending.size(); ++i)
    {
        if (m_Pending[i]->GetPriority() > m_Pending[chosen]->GetPriority())
            chosen = i;
    }
    PreloadManagerOperation* operation = m_Pending[chosen];
    RemoveAt(m_Pending, chosen);
    m_Integrating.PushBack(operation);
    return operation;
}

void PreloadManager::RunOne()
{
    PreloadManagerOperation* operation = TakeNextPending();
    if (operation == nullptr)
        return;

    operation->m_BackgroundStart = MonotonicNanoseconds();
    operation->Perform();
    operation->m_BackgroundDuration = NanosecondsSince(operation->m_BackgroundStart);

    // Asked before the state changes: from state 1 on, the main thread may integrate and
    // release the operation at any moment.
    const bool canLoadWhileIntegrating = operation->CanLoadWhileIntegrating();
    operation->SetState(PreloadManagerOperation::kStateBackgroundDone);
    if (!canLoadWhileIntegrating)
        m_IntegratedSemaphore.Wait();
}

void PreloadManager::StartThreadIfNeeded(int flags)
{
    if (IsRunning() || (flags & kStepStopping) != 0)
        return;
    {
        EngineMutexLock lock(m_QueueMutex);
        if (m_Pending.empty())
            return;
    }
    const LoadingServices& services = GetLoadingServices();
    m_RuntimeAttachment = services.obtainManagedThreadAttachment != nullptr
                              ? services.obtainManagedThreadAttachment()
                              : nullptr;
    SetTempAllocatorSize(kLoadingThreadTempAllocatorSize);
    Run(&PreloadManager::LoadingThreadEntry, this, kLoadingThreadStackSize,
        kLoadingThreadProcessor);
}

PreloadManagerOperation* PreloadManager::FirstIntegrating()
{
    EngineMutexLock lock(m_QueueMutex);
    return m_Integrating.empty() ? nullptr : m_Integrating[0];
}

bool PreloadManager::UpdatePreloadingSingleStep(int flags, int budgetMs)
{
    StartThreadIfNeeded(flags);
    AdvanceAsyncUploads();
    if (IsProceduralLoadingBusy())
        StepProceduralLoading((flags & kStepStopping) != 0);

    PreloadManagerOperation* operation = FirstIntegrating();
    if (operation == nullptr)
        return false;

    // The state is read before the time-sliced stage: an operation whose background stage
    // ends meanwhile is integrated in a later step, after one more time-sliced call.
    const PreloadManagerOperation::State state = operation->GetState();
    const std::uint64_t slicedStart = MonotonicNanoseconds();
    operation->m_TimeSliceStart = m_BudgetMeasuredAt;
    const bool done = operation->IntegrateTimeSliced(budgetMs);
    operation->m_TimeSliceStart = 0;
    operation->m_TimeSlicedTotal += NanosecondsSince(slicedStart);
    if (!done)
        return false;

    const bool forced = (flags & (kStepStopping | kStepBlockingWait)) != 0;
    if (state != PreloadManagerOperation::kStateBackgroundDone ||
        !(forced || operation->GetAllowSceneActivation()))
        return false;

    FinishIntegration(*operation);
    return true;
}

void PreloadManager::FinishIntegration(PreloadManagerOperation& operation)
{
    {
        EngineMutexLock lock(m_QueueMutex);
        RemoveAt(m_Integrating, 0);
    }
    const std::uint64_t integrationStart = MonotonicNanoseconds();
    operation.IntegrateMainThread();
    const std::uint64_t integration = NanosecondsSince(integrationStart);
    if (!operation.CanLoadWhileIntegrating())
        m_IntegratedSemaphore.Signal();

    operation.ReportTiming(
        NanosecondsToMilliseconds(operation.m_BackgroundDuration),
        NanosecondsToMilliseconds(integration),
        NanosecondsToMilliseconds(operation.m_TimeSlicedTotal),
        NanosecondsToMilliseconds(NanosecondsSince(operation.m_BackgroundStart)));

    operation.SetState(PreloadManagerOperation::kStateIntegrated);
    operation.InvokeCompletionCallback();
    operation.Release();
}

bool PreloadManager::AnyMustCompleteNextFrame()
{
    EngineMutexLock lock(m_QueueMutex);
    for (PreloadManagerOperation* operation : m_Pending)
    {
        if (operation->MustCompleteNextFrame())
            return true;
    }
    for (PreloadManagerOperation* operation : m_Integrating)
    {
        if (operation->MustCompleteNextFrame())
            return true;
    }
    return false;
}

void PreloadManager::ProcessQueue()
{
    // The budget is the frame's: the queue's own work before an operation's time-sliced stage
    // counts against it as well.
    const std::uint64_t start = MonotonicNanoseconds();
    if (AnyMustCompleteNextFrame())
    {
        WaitForAllOperations();
        return;
    }

    const int budget = IntegrationBudgetForPriority(GetPriority());
    int remaining = budget;
    m_BudgetMeasuredAt = start;
    while (remaining > 0 && UpdatePreloadingSingleStep(0, remaining))
    {
        m_BudgetMeasuredAt = MonotonicNanoseconds();
        remaining = budget - static_cast<int>((m_BudgetMeasuredAt - start) / 1000000ull);
    }
    m_BudgetMeasuredAt = 0;
}

void PreloadManager::WaitForAllOperations()
{
    const int savedPriority = GetPriority();
    ApplyPriority(kWaitingPriority);
    while (HasQueuedOperations())
    {
        UpdatePreloadingSingleStep(kStepBlockingWait, INT_MAX);
        ThreadSleepSeconds(kWaitForAllSleepSeconds);
    }
    ApplyPriority(savedPriority);
}

void PreloadManager::Stop()
{
    {
        EngineMutexLock lock(m_QueueMutex);
        RequestQuit();
    }
    m_WorkSemaphore.Signal();
    while (IsRunning() || FirstIntegrating() != nullptr)
    {
        UpdatePreloadingSingleStep(kStepStopping, INT_MAX);
        ThreadSleepSeconds(kStopSleepSeconds);
    }
    WaitForExit(0);
    m_WorkSemaphore.Reset();
    ReleasePendingNeverStarted();
    m_RuntimeAttachment = nullptr;
}

void PreloadManager::ReleasePendingNeverStarted()
{
    EngineMutexLock lock(m_QueueMutex);
    for (PreloadManagerOperation* operation : m_Pending)
    {
        operation->CancelCompletionCallback();
        operation->Release();
    }
    m_Pending.Clear();
}

void PreloadManager::StopPreloading()
{
    if (s_PreloadManager != nullptr)
        s_PreloadManager->Stop();
}

PreloadManager& PreloadManagerInstance()
{
    if (s_PreloadManager == nullptr)
        s_PreloadManager = new PreloadManager();
    return *s_PreloadManager;
}

void DestroyPreloadManager()
{
    delete s_PreloadManager;
    s_PreloadManager = nullptr;
}
