#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/Player/Threads/EngineSemaphore.h"

#include <cstddef>

class PreloadManagerOperation;

// The single queue of asynchronous loads. One loading thread, "VeltaPreload", runs the
// background stages one at a time, highest priority first (equal priorities in queuing order);
// the main thread integrates the finished operations in the order the loading thread took
// them, a bounded number of milliseconds per frame, unless an operation demands to be
// completed at once. An operation whose scene activation is not allowed stays first in line
// and holds back every operation behind it.
class PreloadManager : public EngineThread
{
public:
    enum StepFlags
    {
        kStepStopping = 1,
        kStepBlockingWait = 2,
    };

    static constexpr int kLoadingThreadPriority = 1;
    static constexpr int kWaitingPriority = 4;
    static constexpr std::size_t kLoadingThreadTempAllocatorSize = 262144;
    static constexpr std::size_t kLoadingThreadStackSize = 131072;

    PreloadManager();
    ~PreloadManager();

    // Takes the queue's reference on the operation. Does not start the thread; the next step
    // does.
    void Enqueue(PreloadManagerOperation& operation);
    // The main-thread step of every frame.
    void ProcessQueue();
    // Integrates at most one operation; true when one was integrated.
    bool UpdatePreloadingSingleStep(int flags, int budgetMs);
    // Blocks the main thread until every queued operation is integrated.
    void WaitForAllOperations();
    // Ends the loading thread: the operations already taken are finished and integrated, those
    // still pending have their completion callbacks cancelled and are released.
    void Stop();
    // Stop for the instance, when there is one (the application quits).
    static void StopPreloading();

    // True while some operation is pending or waits for integration.
    bool HasQueuedOperations();
    // Milliseconds of integration per frame for a loading-thread priority.
    static int IntegrationBudgetForPriority(int priority);

private:
    static void* LoadingThreadEntry(void* manager);
    void RunLoadingThread();
    void WaitForWork();
    void RunOne();
    void StartThreadIfNeeded(int flags);
    PreloadManagerOperation* TakeNextPending();
    PreloadManagerOperation* FirstIntegrating();
    bool AnyMustCompleteNextFrame();
    void FinishIntegration(PreloadManagerOperation& operation);
    void ReleasePendingNeverStarted();

    EngineSemaphore m_WorkSemaphore;
    EngineSemaphore m_IntegratedSemaphore;
    EngineMutex m_QueueMutex;
    // Taken and released by the loading thread once per wake-up.
    EngineMutex m_WakeMutex;
    dynamic_array<PreloadManagerOperation*> m_Pending;
    dynamic_array<PreloadManagerOperation*> m_Integrating;
    // While the frame step runs: when the budget its single steps are given was measured.
    std::uint64_t m_BudgetMeasuredAt = 0;
    void* m_RuntimeAttachment = nullptr;
};

// The instance, created on first use.
PreloadManager& PreloadManagerInstance();
// Stops and frees the instance (shutdown); the next PreloadManagerInstance makes a new one.
void DestroyPreloadManager();
