#include "Runtime/Web/TransportiPhone.h"

#include "Platform/iOS/UrlLoading.h"
#include "Runtime/Storage/AssetBundles/DownloadHandler.h"
#include "Runtime/Web/StatusHelper.h"
#include "Runtime/Web/TimeSinceStartup.h"
#include "Runtime/Web/UploadHandler.h"
#include "Runtime/Web/WebRequestErrors.h"

#include <cstring>
#include <vector>

namespace
{
TransportiPhone& Of(void* transport)
{
    return *static_cast<TransportiPhone*>(transport);
}

const ShellWwwTransportCallbacks kCallbacks = {
    [](void* transport, std::int64_t status, std::uint64_t length, const char* text)
    { Of(transport).OnResponse(status, length, text); },
    [](void* transport, const void* bytes, std::size_t length, std::int32_t announced)
    { Of(transport).OnData(bytes, length, announced); },
    [](void* transport, std::uint64_t written, std::uint64_t expected)
    { Of(transport).OnBytesSent(written, expected); },
    [](void* transport, std::int64_t code, const char* text)
    { return Of(transport).OnError(code, text); },
    [](void* transport) { Of(transport).OnFinished(); },
};

// Reads the whole remaining body; false when the handler has no data to give.
bool ReadUploadBody(UploadHandler& upload, std::vector<std::uint8_t>& body)
{
    const std::uint64_t remaining = upload.GetRemainingBytes();
    body.resize(std::size_t(remaining));
    std::size_t filled = 0;
    while (filled < body.size())
    {
        const std::uint64_t read = upload.Read(body.data() + filled, 1, body.size() - filled);
        if (read == UploadHandler::kNoData)
            return false;
        if (read == 0)
            break;
        filled += std::size_t(read);
    }
    body.resize(filled);
    return true;
}
} // namespace

TransportiPhone::~TransportiPhone()
{
    ReleaseConnection();
}

const char* TransportiPhone::VerbOfMethod(int method, const basic_string& customVerb)
{
    switch (method)
    {
    case 0:
        return "GET";
    case 1:
        return "POST";
    case 2:
        return "PUT";
    case 3:
        return "HEAD";
    case 4:
        return customVerb.c_str();
    default:
        return "unknown";
    }
}

int TransportiPhone::MapPlatformError(std::int64_t platformCode)
{
    if (platformCode <= -1201 && platformCode >= -1206)
        return kWebErrorSslCertificateError;
    switch (platformCode)
    {
    case -999:
        return kWebErrorAborted;
    case -1001:
    case -72007:
        return kWebErrorTimeout;
    case -1003:
        return kWebErrorCannotResolveHost;
    case -1004:
        return kWebErrorCannotConnectToHost;
    case -1007:
        return kWebErrorTooManyRedirects;
    case -1009:
        return kWebErrorNoInternetConnection;
    case -1010:
        return kWebErrorInvalidRedirect;
    case -1015:
    case -1016:
        return kWebErrorUnrecognizedContentEncoding;
    case -1102:
        return kWebErrorReadError;
    case -1200:
        return kWebErrorSslCannotConnect;
    case -3003:
        return kWebErrorWriteError;
    case 300:
        return kWebErrorSslNotSupported;
    case 303:
        return kWebErrorHeaderNameContainsInvalidCharacters;
    case 305:
        return kWebErrorMalformattedUrl;
    case 306:
        return kWebErrorCannotResolveProxy;
    case 122:
        return kWebErrorLoginFailed;
    default:
        return kWebErrorUnknown;
    }
}

int TransportiPhone::Send(const char* url, std::uint64_t timeoutMilliseconds, int method,
                          const basic_string& customVerb, bool, bool, const HeaderMap* headers,
                          UploadHandler* upload, DownloadHandler* download,
                          StatusHelper* response, bool blocking)
{
    if (IsAborted())
        return kWebErrorAborted;
    m_StartTime = GetTimeSinceStartup();
    m_Timeout = double(timeoutMilliseconds) / 1000.0;

    ShellWwwHeaders platformHeaders;
    if (headers != nullptr)
    {
        for (const auto& [name, value] : *headers)
            platformHeaders.emplace_back(name.c_str(), value.c_str());
    }
    // A connection of an earlier hop has ended; it goes before the next is made.
    ReleaseConnection();
    m_Upload = upload;
    m_Download = download;
    m_Response = response;
    m_CompleteAtEnd = download != nullptr && timeoutMilliseconds == kNoTimeout;
    m_ErrorCode = kWebErrorOK;

    VeltaWWWConnectionDelegate* connection = ShellWwwCreateConnection(
        &kCallbacks, this, VerbOfMethod(method, customVerb), platformHeaders, url);
    {
        // An abort that came while the connection was being made refuses it.
        std::lock_guard<std::mutex> lock(m_ConnectionMutex);
        if (IsAborted())
        {
            ShellWwwCleanupConnection(connection);
            m_ErrorCode = kWebErrorAborted;
            return kWebErrorAborted;
        }
        m_Connection.store(connection, std::memory_order_release);
    }

    std::vector<std::uint8_t> body;
    if (upload != nullptr && !ReadUploadBody(*upload, body))
        return kWebErrorAborted;
    const std::uint32_t platformTimeout = timeoutMilliseconds == kNoTimeout
                                              ? kShellWwwNoTimeout
                                              : std::uint32_t(timeoutMilliseconds / 1000);
    ShellWwwStartRequest(connection, body.data(), body.size(), blocking, platformTimeout);
    return GetErrorCode();
}

void TransportiPhone::CancelConnection()
{
    if (VeltaWWWConnectionDelegate* connection = m_Connection.load(std::memory_order_acquire))
        ShellWwwCancelConnection(connection);
}

void TransportiPhone::Abort()
{
    std::lock_guard<std::mutex> lock(m_ConnectionMutex);
    // The code is in place before the cancel wakes the waiting owner.
    m_ErrorCode = kWebErrorAborted;
    m_Aborted = true;
    if (VeltaWWWConnectionDelegate* connection = m_Connection.load())
        ShellWwwCancelConnection(connection);
}

void TransportiPhone::Wait()
{
    if (VeltaWWWConnectionDelegate* connection = m_Connection.load(std::memory_order_acquire))
        ShellWwwWaitForCompletion(connection);
}

int TransportiPhone::WaitAndGetCode()
{
    Wait();
    return GetErrorCode();
}

void TransportiPhone::WaitAndCancel()
{
    Wait();
    std::lock_guard<std::mutex> lock(m_ConnectionMutex);
    CancelConnection();
}

void TransportiPhone::ReleaseConnection()
{
    VeltaWWWConnectionDelegate* connection = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_ConnectionMutex);
        connection = m_Connection.exchange(nullptr);
    }
    if (connection != nullptr)
        ShellWwwCleanupConnection(connection);
}

bool TransportiPhone::IsFinished() const
{
    VeltaWWWConnectionDelegate* connection = m_Connection.load(std::memory_order_acquire);
    return connection == nullptr || ShellWwwHasNoRequest(connection);
}

std::int64_t TransportiPhone::GetStatus() const
{
    return m_Response != nullptr ? m_Response->GetStatusCode() : -1;
}

bool TransportiPhone::HasTimedOut()
{
    if (m_Timeout <= 0.0 || GetTimeSinceStartup() - m_StartTime < m_Timeout)
        return false;
    // The code is in place before the cancel wakes the waiting owner.
    m_Aborted = true;
    OnError(-1001, "The connection timed out.");
    CancelConnection();
    return true;
}

void TransportiPhone::OnResponse(std::int64_t status, std::uint64_t announcedLength,
                                 const char* headerText)
{
    if (m_Response != nullptr)
    {
        m_Response->SetStatusCode(status);
        if (headerText != nullptr)
            HeaderHelper::ParseHeaders(m_Response->Headers(), headerText, std::strlen(headerText));
    }
    if (m_Download != nullptr)
    {
        if (headerText != nullptr)
            m_Download->SetHeadersReceived();
        if (announcedLength != 0)
            m_Download->OnContentLength(announcedLength);
    }
}

void TransportiPhone::OnData(const void* bytes, std::size_t length, std::int32_t announcedLength)
{
    if (IsAborted() || HasTimedOut())
        return;
    if (m_Response != nullptr && IsRedirectStatusCode(m_Response->GetStatusCode()))
        return;
    if (m_Download == nullptr)
        return;
    m_Download->OnContentLength(std::uint64_t(std::uint32_t(announcedLength)));
    m_Download->ReceiveData(bytes, length);
}

void TransportiPhone::OnBytesSent(std::uint64_t totalWritten, std::uint64_t)
{
    if (HasTimedOut())
        return;
    if (m_Upload != nullptr)
        m_Upload->OnBytesSent(totalWritten);
}

int TransportiPhone::OnError(std::int64_t platformCode, const char* text)
{
    if (m_Response != nullptr)
        m_Response->SetStatusCode(platformCode);
    m_ErrorText = text != nullptr ? text : "";
    const int code = MapPlatformError(platformCode);
    m_ErrorCode = code;
    return code;
}

void TransportiPhone::OnFinished()
{
    if (m_CompleteAtEnd)
    {
        m_CompleteAtEnd = false;
        m_Download->CompleteContent();
    }
    m_Download = nullptr;
}
