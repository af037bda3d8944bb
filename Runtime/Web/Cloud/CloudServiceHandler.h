#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Web/Cloud/CloudJobScheduler.h"
#include "Runtime/Web/Cloud/DataDispatcher.h"
#include "Runtime/Web/Cloud/DataProducer.h"
#include "Runtime/Web/Cloud/DispatcherConfig.h"
#include "Runtime/Web/Cloud/WWWRestClient.h"

#include <atomic>
#include <cstdint>
#include <deque>

namespace VeltaEngine::CloudWebService
{
class WebFileDownloader;
struct EventRecord;

enum CloudServiceType : std::int32_t
{
    kCloudServiceUnknown = 0,
    kCloudServiceAnalytics = 1,
    kCloudServiceEditor = 2,
    kCloudServiceTypeCount = 3,
};
const char* CloudServiceTypeName(CloudServiceType type);

class ICloudServiceHandlerListener
{
public:
    virtual void OnDownloadComplete(const basic_string& fileName, const basic_string& etag,
                                    bool changed, std::uint32_t responseCode) = 0;
    // On the handler's worker thread.
    virtual void OnFileRead(const basic_string& fileName, const basic_string& content, bool ok) = 0;
    virtual ~ICloudServiceHandlerListener() = default;
};

// Everything one cloud service needs: its folders under the persistent data path, its
// dispatch settings, its worker, producer, dispatcher and REST client, a queue of file
// downloads and small file operations. Reference counted; every operation but the listener
// and the counting does nothing before Initialize.
class CloudServiceHandler
{
public:
    static constexpr std::size_t kReadBufferSize = 2048;
    // Stored files are read back up to this size.
    static constexpr std::uint64_t kLongestStoredFile = 4u << 20;

    explicit CloudServiceHandler(CloudServiceType type);

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    void SetListener(ICloudServiceHandlerListener* listener) { m_Listener = listener; }

    // flags bit 1: the whole service folder is deleted first; bit 0: the stored events are.
    bool Initialize(const basic_string& projectId, std::int32_t flags);
    bool StartProducer(const basic_string& headerText, std::int32_t maxEventsPerContainer,
                       std::int32_t flushIntervalSeconds);
    bool PauseProducer(bool flushNow);
    bool StopProducer();
    bool Configure(const DispatcherConfig& config, const WWWRestHeaderMap& extraHeaders);
    bool StopDispatcher();
    void ResetBackoff();
    bool QueueEvent(EventRecord* record);
    bool Flush();
    bool DownloadFile(const basic_string& fileName, const basic_string& url,
                      const WWWRestHeaderMap* headers, const basic_string& body);
    bool SaveFile(const basic_string& fileName, const void* data, std::size_t length);
    bool LoadFile(const basic_string& fileName, basic_string& out) const;
    bool LoadFileAsync(const basic_string& fileName);
    // Main thread, once a frame; true when the handler should leave the update list.
    bool Update();
    bool Shutdown();

    CloudServiceType GetType() const { return m_Type; }
    const basic_string& GetRootFolder() const { return m_RootFolder; }
    const basic_string& GetArchiveFolder() const { return m_ArchiveFolder; }
    bool IsInitialized() const { return m_Initialized != 0; }
    DataDispatcher& Dispatcher() { return m_Dispatcher; }
    CloudJobScheduler& Scheduler() { return m_Scheduler; }

private:
    ~CloudServiceHandler();
    static void LoadFileJob(void* data);
    void ProcessDownloads();
    void StartFirstDownload();

    CloudServiceType m_Type;
    basic_string m_ProjectId;
    basic_string m_ServiceName;
    basic_string m_RootFolder;
    basic_string m_ArchiveFolder;
    DispatcherConfig m_Config;
    CloudJobScheduler m_Scheduler;
    DataProducer m_Producer;
    DataDispatcher m_Dispatcher;
    WWWRestClient m_Client;
    char* m_ReadBuffer = nullptr;
    std::atomic<std::int32_t> m_Initialized{0};
    std::atomic<std::int32_t> m_RefCount{1};
    std::deque<WebFileDownloader*> m_Downloads;
    ICloudServiceHandlerListener* m_Listener = nullptr;
};

// Owns one handler per service type and updates the initialised ones once a frame.
class CloudWebServicesManager
{
public:
    ~CloudWebServicesManager();

    // The type's handler, made on first use; none for the unknown type and the end mark.
    CloudServiceHandler* GetOrCreateHandler(CloudServiceType type);
    // Main thread, once a frame.
    void UpdateAll();
    void AddToUpdateList(CloudServiceHandler* handler);
    void RemoveFromUpdateList(CloudServiceHandler* handler);
    std::size_t UpdateListSize() const { return m_UpdateList.size(); }

private:
    std::map<std::int32_t, CloudServiceHandler*> m_Handlers;
    std::deque<CloudServiceHandler*> m_UpdateList;
};

// The process's manager, made on first use (main thread) and destroyed at cleanup.
CloudWebServicesManager& GetCloudWebServicesManager();
void DestroyCloudWebServicesManager();
} // namespace VeltaEngine::CloudWebService
