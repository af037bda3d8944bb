#include "Runtime/Web/Cloud/DataProducer.h"

#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Web/Cloud/CloudJobScheduler.h"
#include "Runtime/Web/Cloud/EventRecord.h"
#include "Runtime/Web/TimeSinceStartup.h"

#include <algorithm>

namespace VeltaEngine::CloudWebService
{
namespace
{
basic_string ModeTextOf(const EventRecord& record)
{
    if (record.mode == EventRecord::kModeSingle)
        return FormatString("%u|%s", 3u, record.url.c_str());
    if (record.mode == EventRecord::kModeLines)
        return basic_string("2");
    return basic_string();
}

std::uint32_t SecondsSinceStartup()
{
    return std::uint32_t(GetTimeSinceStartup());
}
} // namespace

bool DataProducer::Initialize(const basic_string& archiveFolder, ICloudJobScheduler* scheduler)
{
    if (m_State != kUninitialized)
        return false;
    m_Scheduler = scheduler;
    m_Current = kNoContainer;
    for (std::int32_t i = 0; i < kContainerCount; ++i)
    {
        m_Containers[i].Reset();
        m_Containers[i].m_Index = i;
        m_Containers[i].m_Owner = this;
        m_Containers[i].m_BaseFolder = archiveFolder;
    }
    m_State = kReady;
    return true;
}

bool DataProducer::Start(const basic_string& sessionHeader, std::int32_t maxEventsPerContainer,
                         std::int32_t flushIntervalSeconds)
{
    if (m_State == kUninitialized)
        return false;
    if (m_State == kRunning)
        return true;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_SessionHeader = sessionHeader;
    }
    m_MaxEventsPerContainer = maxEventsPerContainer;
    m_FlushIntervalSeconds = flushIntervalSeconds;
    m_FlushArmed = 0;
    m_ArmedStamp = 0;
    m_SeenStamp = 0;
    m_State = kRunning;
    return true;
}

bool DataProducer::Pause(bool flushNow)
{
    if (m_State != kRunning)
        return false;
    m_State = kPaused;
    if (flushNow)
        m_Scheduler->ScheduleJob(&FlushCurrentJob, this);
    return true;
}

bool DataProducer::Flush()
{
    if (m_State == kUninitialized)
        return false;
    m_Scheduler->ScheduleJob(&FlushCurrentJob, this);
    return true;
}

bool DataProducer::Stop()
{
    if (m_State != kRunning && m_State != kPaused)
        return false;
    m_State = kReady;
    m_FlushArmed = 0;
    const std::int32_t current = m_Current.load();
    if (m_PendingJobs == 0 && current != kNoContainer)
        FinishContainer(m_Containers[current]);
    return true;
}

bool DataProducer::Shutdown()
{
    if (m_State == kUninitialized)
        return false;
    m_State = kUninitialized;
    return true;
}

bool DataProducer::QueueEvent(EventRecord* record)
{
    if (m_State != kRunning && m_State != kPaused)
        return false;
    m_PendingJobs.fetch_add(1);
    record->owner = this;
    record->AddRef();
    m_Scheduler->ScheduleJob(&AddEventJob, record);
    return true;
}

void DataProducer::AddEventJob(void* data)
{
    auto* record = static_cast<EventRecord*>(data);
    DataProducer* producer = record->owner;
    producer->AddEvent(record);
    record->Release();
    producer->m_PendingJobs.fetch_sub(1);
}

void DataProducer::FlushCurrentJob(void* data)
{
    auto* producer = static_cast<DataProducer*>(data);
    const std::int32_t current = producer->m_Current.load();
    if (current == kNoContainer)
        return;
    producer->m_FlushArmed = 0;
    producer->FinishContainer(producer->m_Containers[current]);
}

void DataProducer::FlushRequestedJob(void* data)
{
    auto* container = static_cast<SessionContainer*>(data);
    DataProducer* producer = container->m_Owner;
    const State state = producer->GetState();
    if (container->m_TimerArmed && container->m_FlushRequested &&
        (state == kRunning || state == kPaused))
        producer->FinishContainer(*container);
}

std::uint64_t DataProducer::StampOf(const SessionContainer& container)
{
    return (std::uint64_t(container.m_SessionTime) << 32) | std::uint32_t(container.m_Index);
}

bool DataProducer::AcquireContainer()
{
    for (SessionContainer& container : m_Containers)
    {
        if (container.m_InUse)
            continue;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            container.m_InUse = true;
            container.m_HeaderText = m_SessionHeader;
            container.m_HeaderDirty = true;
        }
        m_Current = container.m_Index;
        return true;
    }
    m_Current = kNoContainer;
    return false;
}

bool DataProducer::AddEvent(EventRecord* record)
{
    // At most two rounds: a container finished for a change of mode leaves room for the next.
    for (int round = 0; round < kContainerCount + 1; ++round)
    {
        if (m_Current == kNoContainer && !AcquireContainer())
            return false; // every container is in use: the event is dropped
        SessionContainer& container = m_Containers[m_Current.load()];
        const basic_string modeText = ModeTextOf(*record);
        if (!modeText.empty() || !container.m_ModeText.empty())
        {
            if (container.EventCount() == 0)
            {
                container.m_ModeText = modeText;
                container.m_HeaderDirty = true;
            }
            else if (record->mode == EventRecord::kModeSingle || modeText != container.m_ModeText)
            {
                FinishContainer(container);
                continue;
            }
        }
        container.AddRecord(record);
        bool full = container.EventCount() >= std::size_t(std::max(m_MaxEventsPerContainer, 0));
        const State state = GetState();
        if (state == kRunning || state == kPaused)
        {
            if (record->flags & 1u)
                full = true;
            else if (record->flags & 2u)
            {
                container.Write();
                if (container.EventCount() == 1 && m_Listener != nullptr)
                    m_Listener->OnContainerStarted(container);
            }
            if (!container.m_TimerArmed && !full)
            {
                m_ArmedStamp = StampOf(container);
                container.m_TimerArmed = true;
                container.m_FlushRequested = false;
                m_FlushArmed = 1;
            }
            if (full)
                FinishContainer(container);
            return true;
        }
        // Stopped while the job waited: whatever was queued before the stop reaches the disk.
        if (full || m_PendingJobs == 1)
            FinishContainer(container);
        return true;
    }
    return false;
}

void DataProducer::FinishContainer(SessionContainer& container)
{
    m_FlushArmed = 0;
    std::int32_t expected = container.m_Index;
    m_Current.compare_exchange_strong(expected, kNoContainer);
    container.m_TimerArmed = false;
    if (container.m_Dirty)
        container.Write();
    const State state = GetState();
    if (m_Listener != nullptr && (state == kRunning || state == kPaused))
        m_Listener->OnContainerReady(container);
    if (!container.m_Keep)
        container.Reset();
}

void DataProducer::Update()
{
    if (m_State != kRunning || m_FlushArmed == 0)
        return;
    const std::uint32_t now = SecondsSinceStartup();
    const std::uint64_t armed = m_ArmedStamp.load();
    if (armed != m_SeenStamp)
    {
        m_TimerStart = now;
        m_SeenStamp = armed;
    }
    if (std::int32_t(now - m_TimerStart) < m_FlushIntervalSeconds)
        return;
    m_FlushArmed = 0;
    SessionContainer& container = m_Containers[std::uint32_t(m_SeenStamp) & 0xFFFF];
    container.m_FlushRequested = true;
    m_Scheduler->ScheduleJob(&FlushRequestedJob, &container);
}
} // namespace VeltaEngine::CloudWebService
