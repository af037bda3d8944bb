#pragma once

#include <atomic>
#include <cstdint>

// The reads of asynchronous texture loads that are still pending. Loaders count a read in when
// they queue it and out when its data arrived; a caller that needs every such load finished
// (a script's synchronous resource load) waits for the count to reach zero.
class AsyncLoadTracker
{
public:
    using IntegrationStep = void (*)();

    void BeginRead() { m_Pending.fetch_add(1, std::memory_order_relaxed); }
    void EndRead() { m_Pending.fetch_sub(1, std::memory_order_acq_rel); }
    std::int32_t PendingReads() const { return m_Pending.load(std::memory_order_acquire); }
    // True while some caller waits: loaders may hurry.
    bool IsWaitedFor() const { return m_Waiters.load(std::memory_order_relaxed) != 0; }

    // Until no read is pending: on the main thread one step of the given integration (which
    // finishes loads there), then a sleep of 1 ms.
    void WaitForPendingReads(IntegrationStep step);

private:
    std::atomic<std::int32_t> m_Pending{0};
    std::atomic<std::int32_t> m_Waiters{0};
};

// The process's tracker, or null while no asynchronous texture loading runs.
AsyncLoadTracker* GetAsyncLoadTracker();
void SetAsyncLoadTracker(AsyncLoadTracker* tracker);
