#include "Runtime/Core/Jobs/JobWorkerSemaphore.h"

#include <algorithm>

void JobWorkerSemaphore::Create(int maximum)
{
    m_Count.store(0, std::memory_order_relaxed);
    m_Maximum = maximum;
    m_Semaphore.Create();
}

void JobWorkerSemaphore::Destroy()
{
    m_Semaphore.Destroy();
}

void JobWorkerSemaphore::Wait()
{
    const int previous = m_Count.fetch_sub(1, std::memory_order_acq_rel);
    if (previous <= 0)
        m_Semaphore.Wait();
}

void JobWorkerSemaphore::Release(int n)
{
    if (n <= 0)
        return;
    int previous = m_Count.load(std::memory_order_relaxed);
    int raised;
    do
    {
        raised = std::min(previous + n, m_Maximum);
        if (raised <= previous)
            return;
    } while (!m_Count.compare_exchange_weak(previous, raised, std::memory_order_acq_rel));

    const int wakeUps = std::min(raised, 0) - std::min(previous, 0);
    for (int i = 0; i < wakeUps; ++i)
        m_Semaphore.Signal();
}
