#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Web/Cloud/SessionContainer.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace VeltaEngine::CloudWebService
{
class ICloudJobScheduler;
struct EventRecord;

class IDataProducerListener
{
public:
    virtual void OnContainerStarted(SessionContainer& container) = 0;
    virtual void OnContainerReady(SessionContainer& container) = 0;
    virtual ~IDataProducerListener() = default;
};

// Collects the events of a cloud service into session containers on the scheduler's worker
// thread. A container is finished (written to the archive and offered to the listener) when
// it is full, when its flush time has passed, or when an event asks for it.
class DataProducer
{
public:
    enum State : std::int32_t
    {
        kUninitialized = 0,
        kRunning = 1,
        kPaused = 2,
        kReady = 3,
    };
    static constexpr std::int32_t kContainerCount = 4;
    static constexpr std::int32_t kNoContainer = 4;

    bool Initialize(const basic_string& archiveFolder, ICloudJobScheduler* scheduler);
    bool Start(const basic_string& sessionHeader, std::int32_t maxEventsPerContainer,
               std::int32_t flushIntervalSeconds);
    bool Pause(bool flushNow);
    bool Flush();
    bool Stop();
    bool Shutdown();
    // Any thread: queues the record's addition (taking a reference); only while running or
    // paused.
    bool QueueEvent(EventRecord* record);
    // Main thread, once a frame: the flush timer.
    void Update();

    void SetListener(IDataProducerListener* listener) { m_Listener = listener; }
    State GetState() const { return State(m_State.load()); }
    SessionContainer& Container(std::int32_t index) { return m_Containers[index]; }

private:
    static void AddEventJob(void* record);
    static void FlushCurrentJob(void* producer);
    static void FlushRequestedJob(void* container);

    bool AddEvent(EventRecord* record);
    bool AcquireContainer();
    void FinishContainer(SessionContainer& container);
    static std::uint64_t StampOf(const SessionContainer& container);

    std::atomic<std::int32_t> m_State{kUninitialized};
    std::int32_t m_MaxEventsPerContainer = 0;
    std::int32_t m_FlushIntervalSeconds = 0;
    basic_string m_SessionHeader;
    std::mutex m_Mutex;
    ICloudJobScheduler* m_Scheduler = nullptr;
    IDataProducerListener* m_Listener = nullptr;
    SessionContainer m_Containers[kContainerCount];
    std::atomic<std::int32_t> m_Current{kNoContainer};
    std::atomic<std::int32_t> m_PendingJobs{0};
    std::atomic<std::int32_t> m_FlushArmed{0};
    std::atomic<std::uint64_t> m_ArmedStamp{0};
    std::uint64_t m_SeenStamp = 0;
    std::uint32_t m_TimerStart = 0;
};
} // namespace VeltaEngine::CloudWebService
