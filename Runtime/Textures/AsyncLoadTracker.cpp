#include "Runtime/Textures/AsyncLoadTracker.h"

#include "Runtime/Core/Threads/CurrentThread.h"

namespace
{
std::atomic<AsyncLoadTracker*> s_Tracker{nullptr};
}

void AsyncLoadTracker::WaitForPendingReads(IntegrationStep step)
{
    m_Waiters.fetch_add(1, std::memory_order_relaxed);
    while (PendingReads() > 0)
    {
        if (step != nullptr && IsMainThread())
            step();
        ThreadSleepSeconds(0.001);
    }
    m_Waiters.fetch_sub(1, std::memory_order_relaxed);
}

AsyncLoadTracker* GetAsyncLoadTracker()
{
    return s_Tracker.load(std::memory_order_acquire);
}

void SetAsyncLoadTracker(AsyncLoadTracker* tracker)
{
    s_Tracker.store(tracker, std::memory_order_release);
}
