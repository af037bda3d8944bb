#pragma once

#include "Runtime/Core/Jobs/JobFence.h"

struct AtomicQueue;
struct AtomicStack;
class JobQueue;

// A second, smaller job queue of low-priority "BackgroundWorker" threads for long-running
// background work, with a queue of callbacks that the main thread runs once per frame.
class BackgroundWorker
{
public:
    static constexpr int kThreadCount = 16;

    BackgroundWorker();
    // Runs the work still scheduled before the threads end; callbacks never run are dropped.
    ~BackgroundWorker();

    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // A one-job group on the background queue, started in order of scheduling.
    JobFence ScheduleJob(JobFunc function, void* userData, const JobFence& dependency);
    // Any thread: queues a callback for RunMainThreadCallbacks.
    void PostToMainThread(JobFunc function, void* userData);
    // Runs, in order, every callback queued before the call. Callbacks that post further
    // callbacks have them run by the next call, so that a callback re-posting itself once per
    // frame cannot keep the caller here.
    void RunMainThreadCallbacks();

    JobQueue& Queue() { return *m_Queue; }

private:
    JobQueue* m_Queue;
    AtomicQueue* m_MainThreadCallbacks;
    AtomicStack* m_FreeCallbackNodes;
};

// The engine's background worker, or null when the job system does not exist.
BackgroundWorker* BackgroundWorkerInstance();
void CreateBackgroundWorker();
void DestroyBackgroundWorker();
