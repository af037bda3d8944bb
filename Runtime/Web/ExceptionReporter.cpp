#include "Runtime/Web/ExceptionReporter.h"

#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Web/Cloud/VeltaConnectClient.h"
#include "Runtime/Web/UploadHandlerRaw.h"
#include "Runtime/Web/VeltaWebRequest.h"

ExceptionReporter::ExceptionReporter(const basic_string& eventUrl, const basic_string& projectId,
                                     std::uint64_t sessionId)
    : m_Endpoint(FormatString("%s/%s", eventUrl.c_str(), projectId.c_str())),
      m_ProjectId(projectId), m_SessionId(sessionId),
      // Read here, on the main thread: the log listener may run on any thread.
      m_DeviceId(VeltaEngine::Connect::ConnectDeviceIdentifier()),
      m_CloudUserId(VeltaEngine::Connect::GetCloudUserId())
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.playerQuitting.Register(nullptr, &FlushListener, this);
    callbacks.beforeShutdownDestroy.Register(nullptr, &FlushListener, this);
    callbacks.logEntry.Register(nullptr, &LogListener, this);
}

ExceptionReporter::~ExceptionReporter()
{
    StopListening();
    EngineMutexLock lock(m_Lock);
    m_Reports.clear();
}

void ExceptionReporter::StopListening()
{
    if (!m_Enabled)
        return;
    m_Enabled = false;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.playerQuitting.Unregister(&FlushListener, this);
    callbacks.beforeShutdownDestroy.Unregister(&FlushListener, this);
    callbacks.logEntry.Unregister(&LogListener, this);
    Flush();
}

void ExceptionReporter::LogListener(void* reporter, const char* message, const char* stackTrace,
                                    LogType type, bool)
{
    static_cast<ExceptionReporter*>(reporter)->OnLogEntry(message, stackTrace, type);
}

void ExceptionReporter::FlushListener(void* reporter)
{
    static_cast<ExceptionReporter*>(reporter)->Flush();
}

void ExceptionReporter::OnLogEntry(const char* message, const char* stackTrace, LogType type)
{
    if (type != kLogTypeException || !m_Enabled || !m_Started)
        return;
    const CrashReportPayload::FingerprintKey key =
        CrashReportPayload::Fingerprint(message, stackTrace);
    bool stop = false;
    {
        EngineMutexLock lock(m_Lock);
        auto found = m_Reports.find(key);
        if (found == m_Reports.end())
        {
            CrashReportPayload payload = CrashReportPayload::Make(
                m_ProjectId, m_SessionId, message, stackTrace, m_DeviceId, m_CloudUserId);
            Send(payload);
            payload.counter = 0;
            m_Reports.emplace(key, payload);
            stop = m_Reports.size() > kMostDistinctReports;
        }
        else
        {
            ++found->second.counter;
            stop = found->second.counter > kMostRepeats || m_Reports.size() > kMostDistinctReports;
        }
    }
    if (stop)
        StopListening();
}

void ExceptionReporter::Send(CrashReportPayload& payload)
{
    const basic_string body = CrashReportPayload::ToJson(payload);
    auto* upload = UploadHandler::Create<UploadHandlerRaw>(body.c_str(), body.size());
    upload->SetContentType("application/json");
    VeltaWebRequest* request = VeltaWebRequest::Create();
    if (request == nullptr)
    {
        upload->ReleaseReference();
        return;
    }
    if (request->GetState() == VeltaWebRequest::kStateCreated)
    {
        request->SetUrl(m_Endpoint.c_str());
        request->SetMethod(VeltaWebRequest::kMethodPost);
        request->SetRequestHeader("Content-Type", "application/json", true);
    }
    request->SetUploadHandler(upload);
    upload->ReleaseReference();
    request->Begin();
    request->Release();
}

std::size_t ExceptionReporter::Flush()
{
    EngineMutexLock lock(m_Lock);
    std::size_t sent = 0;
    for (auto& [key, payload] : m_Reports)
    {
        if (payload.counter == 0)
            continue;
        Send(payload);
        payload.counter = 0;
        ++sent;
    }
    m_Reports.clear();
    return sent;
}
