#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Web/Cloud/DataProducer.h"
#include "Runtime/Web/Cloud/RestDownloader.h"
#include "Runtime/Web/Cloud/SessionContainer.h"

#include <atomic>
#include <cstdint>
#include <set>

namespace VeltaEngine::CloudWebService
{
class CloudJobScheduler;
class IRestClient;
struct DispatcherConfig;

// Sends the session containers of a cloud service: the one the producer just finished, then
// whatever the archive still holds from earlier runs, in blocks of JSON posted through the
// REST client. Failed posts are retried after the back-off table's waits; sessions older than
// the expiry are dropped; a sent session's folder is deleted. Every step but Update and the
// request's end runs as a job on the scheduler's worker thread.
class DataDispatcher : public IDataProducerListener, public IRestDownloaderListener
{
public:
    enum State : std::int32_t
    {
        kUninitialized = 0,
        kRunning = 1,
        kReady = 3,
    };

    DataDispatcher();

    bool Initialize(const basic_string& archiveFolder, char* readBuffer, std::size_t readBufferSize,
                    CloudJobScheduler* scheduler, IRestClient* client);
    bool Start(DispatcherConfig* config);
    bool Stop();
    bool Shutdown();
    void ResetBackoff();
    // Schedules a pass over the archive on the worker.
    void ScheduleDispatchNext();
    // Main thread, once a frame.
    void Update();

    void OnContainerStarted(SessionContainer& container) override;
    void OnContainerReady(SessionContainer& container) override;
    void OnDownloadFinished() override;

    State GetState() const { return State(m_State.load()); }
    std::uint32_t PendingWait() const { return m_Wait.load(); }
    bool IsIdle() const { return m_Idle.load(); }

private:
    static void DispatchNextJob(void* dispatcher);
    static void RetryAfterWaitJob(void* dispatcher);
    static void BlockSentJob(void* dispatcher);

    void DispatchNext();
    SessionContainer* FindNextArchived();
    bool ConsiderArchivedEntry(const basic_string& name, std::uint32_t now, bool& stopScan);
    bool SendContainer(SessionContainer& container);
    std::uint64_t SendNextBlock();
    std::int32_t ModeOf(const SessionContainer& container) const;
    bool IsExpired(std::uint32_t sessionTime, std::uint32_t now) const;
    void BuildObjectBlock(const basic_string& header, const basic_string* events, std::size_t count);
    void BuildLineBlock(const basic_string& header, const basic_string* events, std::size_t count,
                        bool lineEnds);
    void PrepareHeaders();
    void Post();
    void RetryAfterWait();
    void OnBlockSent();
    bool FinishContainer(SessionContainer& container, bool allowMarker);
    void SendDeleteFailedReport(SessionContainer& container);
    void StopWithContainer(SessionContainer& container);
    void ReleaseCurrent();
    void StartWait(std::uint32_t seconds);

    std::atomic<std::int32_t> m_State{kUninitialized};
    DispatcherConfig* m_Config = nullptr;
    basic_string m_ArchiveFolder;
    CloudJobScheduler* m_Scheduler = nullptr;
    basic_string m_ActiveFolder;
    std::atomic<bool> m_Idle{true};
    char* m_ReadBuffer = nullptr;
    std::size_t m_ReadBufferSize = 0;
    std::uint64_t m_BlockCount = 0;
    std::uint64_t m_InvalidInBlock = 0;
    std::uint64_t m_Attempt = 0;
    std::uint64_t m_RetryIndex = 0;
    std::atomic<std::uint32_t> m_WaitStart{0};
    std::atomic<std::uint32_t> m_Wait{0};
    std::uint32_t m_Continuous = 0;
    std::uint32_t m_ExpiredDropped = 0;
    IRestClient* m_Client = nullptr;
    RestDownloader m_Downloader;
    basic_string m_Body;
    SessionContainer* m_Current = nullptr;
    SessionContainer m_OwnContainer;
    std::set<basic_string> m_FailedDeletes;
};
} // namespace VeltaEngine::CloudWebService
