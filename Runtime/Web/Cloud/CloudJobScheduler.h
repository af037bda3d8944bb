#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace VeltaEngine::CloudWebService
{
using CloudJobFunction = void (*)(void* data);

class ICloudJobScheduler
{
public:
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    virtual bool ScheduleJob(CloudJobFunction function, void* data) = 0;
    virtual ~ICloudJobScheduler() = default;
};

// One worker thread ("Worker Thread") on which every file job and dispatch decision of one
// cloud service runs, strictly one after another in the order they were scheduled.
class CloudJobScheduler : public ICloudJobScheduler
{
public:
    ~CloudJobScheduler() override;

    // False when already started.
    bool Start() override;
    // Runs every job still queued, then ends the thread; false when not started.
    bool Stop() override;
    // Always true; a job scheduled while stopped runs at the next start.
    bool ScheduleJob(CloudJobFunction function, void* data) override;

    bool IsStarted() const { return m_Started; }
    // Waits until every job scheduled so far has run (for callers that must see their effect).
    void WaitUntilIdle();

private:
    struct Job
    {
        CloudJobFunction function;
        void* data;
    };
    void Run();

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<Job> m_Jobs;
    std::thread m_Thread;
    bool m_Started = false;
    bool m_Quit = false;
    bool m_Running = false;
};
} // namespace VeltaEngine::CloudWebService
