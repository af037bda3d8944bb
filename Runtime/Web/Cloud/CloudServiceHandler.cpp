#include "Runtime/Web/Cloud/CloudServiceHandler.h"

#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Player/PlatformServices.h"
#include "Runtime/Web/Cloud/CloudFiles.h"
#include "Runtime/Web/Cloud/EventRecord.h"
#include "Runtime/Web/Cloud/RestFileDownloader.h"
#include "Runtime/Web/TemporaryCachePath.h"

#include <algorithm>
#include <filesystem>

namespace VeltaEngine::CloudWebService
{
namespace
{
CloudWebServicesManager* s_Manager = nullptr;

struct LoadFileRequest
{
    CloudServiceHandler* handler;
    ICloudServiceHandlerListener* listener;
    basic_string fileName;
};
} // namespace

const char* CloudServiceTypeName(CloudServiceType type)
{
    static const char* const kNames[] = {"UnknownType", "Analytics", "Editor"};
    return type >= 0 && type < kCloudServiceTypeCount ? kNames[type] : kNames[0];
}

CloudServiceHandler::CloudServiceHandler(CloudServiceType type)
    : m_Type(type), m_ServiceName(CloudServiceTypeName(type))
{
}

CloudServiceHandler::~CloudServiceHandler()
{
    Shutdown();
}

void CloudServiceHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool CloudServiceHandler::Initialize(const basic_string& projectId, std::int32_t flags)
{
    if (IsInitialized())
        return false;
    m_ProjectId = projectId;
    basic_string base = GetDocumentsPath();
    if (base.empty())
        base = GetTemporaryCachePath();
    m_RootFolder = FormatString("%s%c%s%c%s%c%s", base.c_str(), '/', "Velta", '/',
                                projectId.c_str(), '/', m_ServiceName.c_str());
    if (flags & 2)
        RemoveCloudPath(m_RootFolder);
    m_ArchiveFolder = m_RootFolder + "/ArchivedEvents";
    if (flags & 1)
        RemoveCloudPath(m_ArchiveFolder);
    std::error_code error;
    std::filesystem::create_directories(m_ArchiveFolder.c_str(), error);
    m_Scheduler.Start();
    m_ReadBuffer = new char[kReadBufferSize];
    m_Producer.Initialize(m_ArchiveFolder, &m_Scheduler);
    m_Dispatcher.Initialize(m_ArchiveFolder, m_ReadBuffer, kReadBufferSize, &m_Scheduler, &m_Client);
    m_Producer.SetListener(&m_Dispatcher);
    if (s_Manager != nullptr)
        s_Manager->AddToUpdateList(this);
    m_Initialized = 1;
    return true;
}

bool CloudServiceHandler::StartProducer(const basic_string& headerText,
                                        std::int32_t maxEventsPerContainer,
                                        std::int32_t flushIntervalSeconds)
{
    return IsInitialized() &&
           m_Producer.Start(headerText, maxEventsPerContainer, flushIntervalSeconds);
}

bool CloudServiceHandler::PauseProducer(bool flushNow)
{
    return IsInitialized() && m_Producer.Pause(flushNow);
}

bool CloudServiceHandler::StopProducer()
{
    return IsInitialized() && m_Producer.Stop();
}

bool CloudServiceHandler::Configure(const DispatcherConfig& config,
                                    const WWWRestHeaderMap& extraHeaders)
{
    if (!IsInitialized())
        return false;
    m_Config = config;
    m_Client.ReplaceRequestHeaders(extraHeaders);
    return m_Dispatcher.Start(&m_Config);
}

bool CloudServiceHandler::StopDispatcher()
{
    return IsInitialized() && m_Dispatcher.Stop();
}

void CloudServiceHandler::ResetBackoff()
{
    if (IsInitialized())
        m_Dispatcher.ResetBackoff();
}

bool CloudServiceHandler::QueueEvent(EventRecord* record)
{
    return IsInitialized() && m_Producer.QueueEvent(record);
}

bool CloudServiceHandler::Flush()
{
    if (!IsInitialized())
        return false;
    if (m_Dispatcher.GetState() != DataDispatcher::kUninitialized)
        m_Dispatcher.ScheduleDispatchNext();
    return m_Producer.Flush();
}

bool CloudServiceHandler::DownloadFile(const basic_string& fileName, const basic_string& url,
                                       const WWWRestHeaderMap* headers, const basic_string& body)
{
    if (!IsInitialized())
        return false;
    auto* download = new WebFileDownloader;
    download->Client().SetUrl(url);
    if (!download->SetFilePath(m_RootFolder + "/" + fileName))
    {
        delete download;
        return false;
    }
    download->SetFileName(fileName);
    if (headers != nullptr)
        for (const auto& [name, value] : *headers)
            download->Client().SetRequestHeader(name, value);
    download->SetBody(body);
    m_Downloads.push_back(download);
    if (m_Downloads.size() == 1)
        download->Start();
    return true;
}

void CloudServiceHandler::ProcessDownloads()
{
    if (m_Downloads.empty())
        return;
    WebFileDownloader* first = m_Downloads.front();
    first->Client().Poll();
    if (!first->IsDone())
        return;
    first->CheckETag();
    if (m_Listener != nullptr)
        m_Listener->OnDownloadComplete(first->GetFileName(), first->GetETag(), first->IsChanged(),
                                       first->Client().GetResponseCode());
    m_Downloads.pop_front();
    delete first;
    if (!m_Downloads.empty())
        m_Downloads.front()->Start();
}

bool CloudServiceHandler::SaveFile(const basic_string& fileName, const void* data,
                                   std::size_t length)
{
    if (!IsInitialized())
        return false;
    RestFileDownloader file;
    if (!file.SetFilePath(m_RootFolder + "/" + fileName))
        return false;
    const std::size_t written = file.OnReceiveData(data, length);
    file.OnComplete();
    return written == length;
}

bool CloudServiceHandler::LoadFile(const basic_string& fileName, basic_string& out) const
{
    if (!IsInitialized())
        return false;
    basic_string contents;
    if (!ReadBoundedFile(m_RootFolder + "/" + fileName, kLongestStoredFile, contents) ||
        contents.empty())
        return false;
    out = contents;
    return true;
}

bool CloudServiceHandler::LoadFileAsync(const basic_string& fileName)
{
    if (!IsInitialized())
        return false;
    // The job needs no reference: the handler's shutdown runs every queued job before it ends.
    m_Scheduler.ScheduleJob(&LoadFileJob, new LoadFileRequest{this, m_Listener, fileName});
    return true;
}

void CloudServiceHandler::LoadFileJob(void* data)
{
    auto* request = static_cast<LoadFileRequest*>(data);
    basic_string content;
    const bool ok = request->handler->IsInitialized() &&
                    request->handler->LoadFile(request->fileName, content);
    if (request->listener != nullptr)
        request->listener->OnFileRead(request->fileName, content, ok);
    delete request;
}

bool CloudServiceHandler::Update()
{
    if (!IsInitialized() || m_Type == kCloudServiceEditor)
        return true;
    ProcessDownloads();
    m_Producer.Update();
    m_Dispatcher.Update();
    return false;
}

bool CloudServiceHandler::Shutdown()
{
    if (!IsInitialized())
        return false;
    m_Initialized = 0;
    if (s_Manager != nullptr)
        s_Manager->RemoveFromUpdateList(this);
    m_Producer.Shutdown();
    m_Dispatcher.Shutdown();
    m_Scheduler.Stop();
    delete[] m_ReadBuffer;
    m_ReadBuffer = nullptr;
    for (WebFileDownloader* download : m_Downloads)
        delete download;
    m_Downloads.clear();
    return true;
}

CloudWebServicesManager::~CloudWebServicesManager()
{
    for (auto& [type, handler] : m_Handlers)
        handler->Release();
    m_Handlers.clear();
}

CloudServiceHandler* CloudWebServicesManager::GetOrCreateHandler(CloudServiceType type)
{
    const auto found = m_Handlers.find(type);
    if (found != m_Handlers.end())
        return found->second;
    if (type <= kCloudServiceUnknown || type >= kCloudServiceTypeCount)
        return nullptr;
    auto* handler = new CloudServiceHandler(type);
    m_Handlers.emplace(type, handler);
    return handler;
}

void CloudWebServicesManager::AddToUpdateList(CloudServiceHandler* handler)
{
    if (std::find(m_UpdateList.begin(), m_UpdateList.end(), handler) == m_UpdateList.end())
        m_UpdateList.push_back(handler);
}

void CloudWebServicesManager::RemoveFromUpdateList(CloudServiceHandler* handler)
{
    m_UpdateList.erase(std::remove(m_UpdateList.begin(), m_UpdateList.end(), handler),
                       m_UpdateList.end());
}

void CloudWebServicesManager::UpdateAll()
{
    for (std::size_t i = 0; i < m_UpdateList.size();)
    {
        if (m_UpdateList[i]->Update())
            m_UpdateList.erase(m_UpdateList.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

CloudWebServicesManager& GetCloudWebServicesManager()
{
    if (s_Manager == nullptr)
        s_Manager = new CloudWebServicesManager;
    return *s_Manager;
}

void DestroyCloudWebServicesManager()
{
    CloudWebServicesManager* manager = s_Manager;
    s_Manager = nullptr;
    delete manager;
}
} // namespace VeltaEngine::CloudWebService
