#include "Runtime/Web/Cloud/CloudJobScheduler.h"

#include <pthread.h>

namespace VeltaEngine::CloudWebService
{
CloudJobScheduler::~CloudJobScheduler()
{
    Stop();
}

bool CloudJobScheduler::Start()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Started)
        return false;
    m_Started = true;
    m_Quit = false;
    m_Thread = std::thread([this] { Run(); });
    return true;
}

bool CloudJobScheduler::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Started)
            return false;
        m_Quit = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Started = false;
    return true;
}

bool CloudJobScheduler::ScheduleJob(CloudJobFunction function, void* data)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Jobs.push_back({function, data});
    }
    m_Wake.notify_one();
    return true;
}

void CloudJobScheduler::WaitUntilIdle()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (!m_Started || m_Thread.get_id() == std::this_thread::get_id())
        return;
    m_Idle.wait(lock, [this] { return m_Jobs.empty() && !m_Running; });
}

void CloudJobScheduler::Run()
{
    pthread_setname_np(pthread_self(), "Worker Thread");
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Quit || !m_Jobs.empty(); });
        if (m_Jobs.empty())
            break; // quitting, with every queued job run
        const Job job = m_Jobs.front();
        m_Jobs.pop_front();
        m_Running = true;
        lock.unlock();
        job.function(job.data);
        lock.lock();
        m_Running = false;
        if (m_Jobs.empty())
            m_Idle.notify_all();
    }
    m_Idle.notify_all();
}
} // namespace VeltaEngine::CloudWebService
