#pragma once

#include "Runtime/Player/Threads/EngineSemaphore.h"

#include <atomic>

// The semaphore that idle workers sleep on. A negative count is the number of sleeping
// workers; the count never rises above the worker count, so wake-ups given while every worker
// is awake do not pile up.
class JobWorkerSemaphore
{
public:
    void Create(int maximum);
    void Destroy();

    // Takes one count, sleeping when none was available.
    void Wait();
    // Raises the count by n (at most to the maximum) and wakes one sleeper for every step that
    // passes through a negative count.
    void Release(int n);

    int Count() const { return m_Count.load(std::memory_order_relaxed); }

private:
    std::atomic<int> m_Count{0};
    int m_Maximum = 0;
    EngineSemaphore m_Semaphore;
};
