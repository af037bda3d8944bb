#include "Runtime/Web/Cloud/DataDispatcher.h"

#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Web/Cloud/CloudFiles.h"
#include "Runtime/Web/Cloud/CloudJobScheduler.h"
#include "Runtime/Web/Cloud/DispatcherConfig.h"
#include "Runtime/Web/Cloud/EventRecord.h"
#include "Runtime/Web/Cloud/SpookyHash.h"
#include "Runtime/Web/Cloud/WWWRestClient.h"
#include "Runtime/Web/TimeSinceStartup.h"

#include <cstring>
#include <ctime>
#include <vector>

namespace VeltaEngine::CloudWebService
{
namespace
{
constexpr std::uint32_t kDefaultRetrySeconds = 60;
constexpr std::uint64_t kCounterRange = 100000;

std::uint32_t SecondsSinceStartup()
{
    return std::uint32_t(GetTimeSinceStartup());
}

bool IsJsonObjectText(const basic_string& text)
{
    return !text.empty() && text[0] == '{' && text[text.size() - 1] == '}';
}

basic_string DecimalText(std::uint64_t value)
{
    return FormatString("%u", static_cast<unsigned>(value));
}

} // namespace

DataDispatcher::DataDispatcher()
{
    m_Downloader.SetListener(this);
}

bool DataDispatcher::Initialize(const basic_string& archiveFolder, char* readBuffer,
                                std::size_t readBufferSize, CloudJobScheduler* scheduler,
                                IRestClient* client)
{
    if (m_State != kUninitialized)
        return false;
    m_ArchiveFolder = archiveFolder;
    m_ReadBuffer = readBuffer;
    m_ReadBufferSize = readBufferSize;
    m_Scheduler = scheduler;
    m_Client = client;
    m_Current = nullptr;
    m_ActiveFolder = basic_string();
    m_OwnContainer.Reset();
    m_OwnContainer.m_BaseFolder = archiveFolder;
    m_Client->SetRestDownloader(&m_Downloader);
    m_State = kReady;
    return true;
}

bool DataDispatcher::Start(DispatcherConfig* config)
{
    if (m_State == kUninitialized)
        return false;
    if (m_State == kRunning)
        return true;
    m_Config = config;
    m_State = kRunning;
    if (m_Current == nullptr)
        m_Scheduler->ScheduleJob(&DispatchNextJob, this);
    return true;
}

bool DataDispatcher::Stop()
{
    std::int32_t expected = kRunning;
    return m_State.compare_exchange_strong(expected, kReady);
}

bool DataDispatcher::Shutdown()
{
    if (m_State == kUninitialized)
        return false;
    m_State = kUninitialized;
    m_Scheduler = nullptr;
    return true;
}

void DataDispatcher::ResetBackoff()
{
    m_RetryIndex = 0;
    if (m_Wait != 0 && m_Config != nullptr)
        m_Wait = m_Config->retryIntervals.empty() ? kDefaultRetrySeconds
                                                   : std::uint32_t(m_Config->retryIntervals[0]);
}

void DataDispatcher::ScheduleDispatchNext()
{
    if (m_Scheduler != nullptr)
        m_Scheduler->ScheduleJob(&DispatchNextJob, this);
}

void DataDispatcher::OnContainerStarted(SessionContainer& container)
{
    m_ActiveFolder = container.m_FolderName;
}

void DataDispatcher::OnContainerReady(SessionContainer& container)
{
    m_ActiveFolder = basic_string();
    if (m_Idle)
        SendContainer(container);
}

void DataDispatcher::DispatchNextJob(void* dispatcher)
{
    static_cast<DataDispatcher*>(dispatcher)->DispatchNext();
}

void DataDispatcher::RetryAfterWaitJob(void* dispatcher)
{
    static_cast<DataDispatcher*>(dispatcher)->RetryAfterWait();
}

void DataDispatcher::BlockSentJob(void* dispatcher)
{
    static_cast<DataDispatcher*>(dispatcher)->OnBlockSent();
}

void DataDispatcher::DispatchNext()
{
    while (m_Current == nullptr && m_State == kRunning)
    {
        SessionContainer* next = FindNextArchived();
        if (next == nullptr)
        {
            m_Idle = true;
            m_Continuous = 0;
            return;
        }
        SendContainer(*next);
    }
}

bool DataDispatcher::IsExpired(std::uint32_t sessionTime, std::uint32_t now) const
{
    const std::uint32_t expiry = m_Config != nullptr ? m_Config->sessionExpirySeconds : 0;
    return sessionTime > 0 && sessionTime <= now && expiry != 0 && now - sessionTime >= expiry;
}

// One entry of the archive scan: true when it was loaded into the own container.
bool DataDispatcher::ConsiderArchivedEntry(const basic_string& name, std::uint32_t now,
                                           bool& stopScan)
{
    if (name == m_ActiveFolder)
    {
        stopScan = true;
        return false;
    }
    const bool failedBefore = m_FailedDeletes.count(name) != 0;
    if (!failedBefore)
    {
        const std::uint64_t sessionId = SessionContainer::SessionIdFromFolderName(name);
        if (IsExpired(std::uint32_t(sessionId / kCounterRange), now))
            ++m_ExpiredDropped;
        else if (!SessionContainer::HasDeletionMarker(m_ArchiveFolder, name))
        {
            m_OwnContainer.Reset();
            if (m_OwnContainer.Load(name, m_ReadBuffer, m_ReadBufferSize))
                return true;
            m_OwnContainer.Reset();
        }
    }
    if (m_OwnContainer.DeleteFolder(name))
        m_FailedDeletes.erase(name);
    else
        m_FailedDeletes.insert(name);
    return false;
}

SessionContainer* DataDispatcher::FindNextArchived()
{
    const std::uint32_t now = std::uint32_t(std::time(nullptr));
    for (int walk = 0; walk < 2; ++walk)
    {
        for (const basic_string& name : ListCloudFolder(m_ArchiveFolder))
        {
            if (m_State != kRunning)
                return nullptr;
            bool stopScan = false;
            if (ConsiderArchivedEntry(name, now, stopScan))
                return &m_OwnContainer;
            if (stopScan)
                return nullptr;
        }
    }
    return nullptr;
}

bool DataDispatcher::SendContainer(SessionContainer& container)
{
    if (m_State != kRunning)
        return false;
    m_Idle = false;
    container.m_InUse = true;
    container.m_Keep = true;
    m_Current = &container;
    if (SendNextBlock() != 0)
        return true;
    container.DeleteFolder(container.m_FolderName);
    ReleaseCurrent();
    return false;
}

void DataDispatcher::ReleaseCurrent()
{
    if (m_Current != nullptr)
        m_Current->Reset();
    m_Current = nullptr;
    m_Idle = true;
}

std::int32_t DataDispatcher::ModeOf(const SessionContainer& container) const
{
    if (!container.m_ModeText.empty())
        return std::int32_t(std::strtol(container.m_ModeText.c_str(), nullptr, 10));
    return m_Config->mode;
}

void DataDispatcher::BuildObjectBlock(const basic_string& header, const basic_string* events,
                                      std::size_t count)
{
    m_Body = "{";
    if (!header.empty())
    {
        m_Body += "\"" + m_Config->headerName + "\":" + header + ",";
    }
    m_Body += "\"" + m_Config->eventsName + "\":[";
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i != 0)
            m_Body += ",";
        m_Body += events[i];
    }
    m_Body += "]}";
}

void DataDispatcher::BuildLineBlock(const basic_string& header, const basic_string* events,
                                    std::size_t count, bool lineEnds)
{
    m_Body = basic_string();
    if (!header.empty())
        m_Body += "{\"" + m_Config->commonName + "\":" + header + "}\n";
    for (std::size_t i = 0; i < count; ++i)
    {
        m_Body += events[i];
        if (lineEnds)
            m_Body += "\n";
    }
}

std::uint64_t DataDispatcher::SendNextBlock()
{
    SessionContainer& container = *m_Current;
    for (;;)
    {
        std::uint64_t count = container.EventCount();
        if (m_Config->maxEventsPerBlock != 0 && count > m_Config->maxEventsPerBlock)
            count = m_Config->maxEventsPerBlock;
        m_BlockCount = count;
        if (count == 0)
            return 0;
        const std::int32_t mode = ModeOf(container);
        if (mode == 3)
        {
            const char* bar = std::strchr(container.m_ModeText.c_str(), '|');
            m_Client->SetUrl(bar != nullptr && bar[1] != '\0' ? basic_string(bar + 1)
                                                               : container.m_ModeText);
            m_Body = container.EventAt(0)->text;
            m_BlockCount = 1;
            m_InvalidInBlock = 0;
        }
        else
        {
            std::vector<basic_string> valid;
            m_InvalidInBlock = 0;
            for (std::uint64_t i = 0; i < count; ++i)
            {
                const basic_string& text = container.EventAt(std::size_t(i))->text;
                if (IsJsonObjectText(text))
                    valid.push_back(text);
                else
                    ++m_InvalidInBlock;
            }
            if (mode == 1)
            {
                m_Client->SetUrl(m_Config->url1);
                BuildObjectBlock(container.m_HeaderText, valid.data(), valid.size());
            }
            else
            {
                m_Client->SetUrl(m_Config->url2);
                BuildLineBlock(container.m_HeaderText, valid.data(), valid.size(), true);
            }
            m_BlockCount = valid.size();
            if (m_InvalidInBlock == count)
            {
                container.RemoveFirst(std::size_t(count));
                continue;
            }
        }
        PrepareHeaders();
        ++m_Continuous;
        if (m_Config->maxContinuousRequests != 0 && m_Continuous > m_Config->maxContinuousRequests &&
            m_Config->pauseSeconds != 0)
        {
            m_Continuous = 1;
            StartWait(m_Config->pauseSeconds);
            return m_BlockCount;
        }
        Post();
        return m_BlockCount;
    }
}

void DataDispatcher::StartWait(std::uint32_t seconds)
{
    m_WaitStart = SecondsSinceStartup();
    m_Wait = seconds;
}

void DataDispatcher::PrepareHeaders()
{
    m_Attempt = 0;
    m_Client->SetRequestHeader("Accept", "*/*");
    m_Client->SetRequestHeader("Content-Type", "application/json");
    m_Client->SetRequestHeader("event_count", DecimalText(m_BlockCount));
    m_Client->SetPostData(m_Body.c_str(), m_Body.size());
    std::uint64_t hash[2] = {0, 0};
    SpookyHash128(m_Body.c_str(), m_Body.size(), &hash[0], &hash[1]);
    std::uint8_t bytes[16];
    std::memcpy(bytes, hash, sizeof(bytes));
    basic_string id;
    for (std::uint8_t byte : bytes)
        id += FormatString("%02x", unsigned(byte));
    m_Client->SetRequestHeader("data_block_id", id);
    m_Client->SetRequestHeader("expired_session_dropped", DecimalText(m_ExpiredDropped));
    m_ExpiredDropped = 0;
}

void DataDispatcher::Post()
{
    ++m_Attempt;
    m_Client->SetRequestHeader("data_retry_count", DecimalText(m_Attempt));
    m_Client->SetRequestHeader("continuous_request", DecimalText(m_Continuous));
    m_Client->Post();
}

void DataDispatcher::OnDownloadFinished()
{
    if (m_State != kRunning)
        return;
    const std::uint32_t code = m_Client->GetResponseCode();
    if (m_Downloader.HasFailed() && (code < 400 || code > 499))
    {
        if (m_Config == nullptr)
            return;
        const std::vector<std::int32_t>& intervals = m_Config->retryIntervals;
        if (m_RetryIndex + 1 < intervals.size())
            ++m_RetryIndex;
        StartWait(intervals.empty() ? kDefaultRetrySeconds
                                    : std::uint32_t(intervals[std::size_t(m_RetryIndex)]));
        return;
    }
    m_Wait = 0;
    m_RetryIndex = 0;
    m_Scheduler->ScheduleJob(&BlockSentJob, this);
}

void DataDispatcher::Update()
{
    if (m_State != kRunning)
        return;
    if (m_Client->WantsPolling())
        m_Client->Poll();
    const std::uint32_t wait = m_Wait;
    if (wait != 0 && std::int32_t(SecondsSinceStartup() - m_WaitStart) >= std::int32_t(wait))
    {
        m_Wait = 0;
        if (m_State != kUninitialized)
            m_Scheduler->ScheduleJob(&RetryAfterWaitJob, this);
    }
}

void DataDispatcher::RetryAfterWait()
{
    if (m_Current == nullptr || m_State != kRunning)
        return;
    if (IsExpired(m_Current->m_SessionTime, std::uint32_t(std::time(nullptr))))
    {
        ++m_ExpiredDropped;
        if (FinishContainer(*m_Current, true))
            DispatchNext();
        return;
    }
    Post();
}

void DataDispatcher::OnBlockSent()
{
    if (m_Current == nullptr)
    {
        DispatchNext();
        return;
    }
    m_Current->RemoveFirst(std::size_t(m_BlockCount + m_InvalidInBlock));
    if (m_State != kRunning)
    {
        StopWithContainer(*m_Current);
        return;
    }
    if (SendNextBlock() == 0 && FinishContainer(*m_Current, true))
        DispatchNext();
}

bool DataDispatcher::FinishContainer(SessionContainer& container, bool allowMarker)
{
    if (container.DeleteFolder(container.m_FolderName) || !allowMarker)
    {
        ReleaseCurrent();
        return true;
    }
    SessionContainer::WriteDeletionMarker(m_ArchiveFolder, container.m_FolderName);
    SendDeleteFailedReport(container);
    return false;
}

void DataDispatcher::SendDeleteFailedReport(SessionContainer& container)
{
    const std::int32_t mode = ModeOf(container);
    m_FailedDeletes.insert(container.m_FolderName);
    m_InvalidInBlock = 0;
    if (mode == 3)
    {
        m_BlockCount = 0;
        ReleaseCurrent();
        return;
    }
    const basic_string report = container.BuildDeleteFailedEvent();
    const basic_string header = container.m_HeaderText;
    if (mode == 1)
    {
        m_Client->SetUrl(m_Config->url1);
        BuildObjectBlock(header, &report, 1);
    }
    else
    {
        m_Client->SetUrl(m_Config->url2);
        BuildLineBlock(header, &report, 1, false);
    }
    m_BlockCount = 1;
    ReleaseCurrent();
    PrepareHeaders();
    Post();
}

void DataDispatcher::StopWithContainer(SessionContainer& container)
{
    if (container.m_Dirty)
    {
        if (container.EventCount() == 0)
            container.DeleteFolder(container.m_FolderName);
        else
            container.RewriteEvents();
    }
    ReleaseCurrent();
}
} // namespace VeltaEngine::CloudWebService
