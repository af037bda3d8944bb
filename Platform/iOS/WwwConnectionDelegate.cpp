#include "Platform/iOS/WwwConnectionDelegate.h"

#include "Platform/iOS/TrustedCertificateAuthorities.h"
#include "Platform/iOS/UrlLoadingErrors.h"
#include "Platform/iOS/UrlLoadingQueue.h"
#include "Runtime/Core/Log/LogAssert.h"

#include <curl/curl.h>
#include <strings.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr long kReceiveBufferSize = 256 * 1024;
constexpr long kMaximumFollowedRedirects = 16;

bool HasSchemePrefix(const char* url, const char* scheme)
{
    const std::size_t length = std::strlen(scheme);
    return strncasecmp(url, scheme, length) == 0 && url[length] == ':';
}

std::string CurlUrlPart(CURLU* handle, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(handle, part, &text, CURLU_URLDECODE) != CURLUE_OK || text == nullptr)
        return std::string();
    std::string result(text);
    curl_free(text);
    return result;
}

struct UrlParts
{
    std::string url; // without user and password
    std::string user;
    std::string password;
    std::string host;
};

// One parse of the URL: its credentials and host, and the URL without the credentials (scheme,
// host, port, path, query and fragment unchanged).
UrlParts SplitUrl(const char* url)
{
    UrlParts parts;
    parts.url = url;
    CURLU* handle = curl_url();
    if (curl_url_set(handle, CURLUPART_URL, url, CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
    {
        parts.user = CurlUrlPart(handle, CURLUPART_USER);
        parts.password = CurlUrlPart(handle, CURLUPART_PASSWORD);
        parts.host = CurlUrlPart(handle, CURLUPART_HOST);
        if (!parts.user.empty() || !parts.password.empty())
        {
            curl_url_set(handle, CURLUPART_USER, nullptr, 0);
            curl_url_set(handle, CURLUPART_PASSWORD, nullptr, 0);
            char* rebuilt = nullptr;
            if (curl_url_get(handle, CURLUPART_URL, &rebuilt, 0) == CURLUE_OK && rebuilt)
                parts.url = rebuilt;
            curl_free(rebuilt);
        }
    }
    curl_url_cleanup(handle);
    return parts;
}

std::string UrlPart(const std::string& url, CURLUPart part)
{
    CURLU* handle = curl_url();
    std::string text;
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
        text = CurlUrlPart(handle, part);
    curl_url_cleanup(handle);
    return text;
}

// A redirect's location resolved against the URL of the response that carries it.
std::string AbsoluteUrl(CURL* easy, const std::string& location)
{
    char* base = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &base);
    CURLU* handle = curl_url();
    std::string result = location;
    if (base != nullptr && curl_url_set(handle, CURLUPART_URL, base, 0) == CURLUE_OK &&
        curl_url_set(handle, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK)
    {
        char* resolved = nullptr;
        if (curl_url_get(handle, CURLUPART_URL, &resolved, 0) == CURLUE_OK && resolved)
            result = resolved;
        curl_free(resolved);
    }
    curl_url_cleanup(handle);
    return result;
}

// The special-use domain "invalid" (and every name under it) is answered negatively at once,
// as resolvers are asked to do, so that no query leaves the machine for it.
bool IsReservedInvalidHost(std::string host)
{
    while (!host.empty() && host.back() == '.')
        host.pop_back();
    const char* suffix = ".invalid";
    const std::size_t length = std::strlen(suffix);
    return strcasecmp(host.c_str(), "invalid") == 0 ||
           (host.size() > length && strcasecmp(host.c_str() + host.size() - length, suffix) == 0);
}

// The text of a header line without its line break; false for the blank line that ends the
// header block.
std::string WithoutLineBreak(const char* text, std::size_t length)
{
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n'))
        --length;
    return std::string(text, length);
}

const std::string* FindHeader(const ShellWwwHeaders& headers, const char* name)
{
    const std::string* found = nullptr;
    for (const auto& [headerName, value] : headers)
    {
        if (strcasecmp(headerName.c_str(), name) == 0)
            found = &value;
    }
    return found;
}

bool IsRedirectStatus(std::int64_t status)
{
    return status >= 300 && status <= 308 && status != 304 && status != 306;
}
} // namespace

VeltaWWWConnectionDelegate::VeltaWWWConnectionDelegate(const ShellWwwTransportCallbacks* callbacks,
                                                       void* transport, const char* method,
                                                       const ShellWwwHeaders& headers,
                                                       const char* url)
    : m_Callbacks(callbacks), m_Transport(transport), m_Method(method ? method : "GET"),
      m_RequestHeaders(headers)
{
    const char* text = url != nullptr ? url : "";
    UrlParts parts = SplitUrl(text);
    m_Url = std::move(parts.url);
    m_User = std::move(parts.user);
    m_Password = std::move(parts.password);
    m_IsFileUrl = HasSchemePrefix(m_Url.c_str(), "file");
    m_IsHttpUrl = HasSchemePrefix(m_Url.c_str(), "http") || HasSchemePrefix(m_Url.c_str(), "https");
    m_HasReservedInvalidHost = IsReservedInvalidHost(parts.host);
    // Once per process: a line per request would bury every other line of the log.
    static std::atomic<bool> s_PlainHttpReported{false};
    if (HasSchemePrefix(text, "http") && !s_PlainHttpReported.exchange(true))
        PrintfToConsole("You are using download over http. Currently velta adds "
                        "NSAllowsArbitraryLoads to Info.plist to simplify transition, but it will "
                        "be removed soon. Please consider updating to https.\n");
}

VeltaWWWConnectionDelegate::~VeltaWWWConnectionDelegate()
{
    if (m_Easy != nullptr)
        curl_easy_cleanup(m_Easy);
    curl_slist_free_all(m_HeaderList);
}

void VeltaWWWConnectionDelegate::Release()
{
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void VeltaWWWConnectionDelegate::ConfigureTransfer(const void* body, std::size_t length,
                                                   std::uint32_t timeoutSeconds)
{
    m_Easy = curl_easy_init();
    CURL* easy = m_Easy;
    curl_easy_setopt(easy, CURLOPT_URL, m_Url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBodyBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    m_Authorities = TrustedCertificateAuthoritiesPem();
    if (!m_Authorities.empty())
    {
        curl_blob authorities{m_Authorities.data(), m_Authorities.size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &authorities);
    }
    if (!m_ManuallyHandleRedirect)
    {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaximumFollowedRedirects);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    if (timeoutSeconds != 0 && timeoutSeconds != kShellWwwNoTimeout)
    {
        // The limit is on silence, as the platform's is: connecting, and any stretch of that
        // many seconds without a byte.
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, long(timeoutSeconds));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(timeoutSeconds));
    }
    if (!m_User.empty() && !m_Password.empty())
    {
        // Credentials answer a challenge; they are not sent before one.
        curl_easy_setopt(easy, CURLOPT_USERNAME, m_User.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, m_Password.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_ANY));
    }

    const bool hasBody = body != nullptr && length != 0;
    if (hasBody)
        m_Body.assign(static_cast<const char*>(body), length);
    if (m_Method == "HEAD")
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    else if (m_Method == "POST" || hasBody)
    {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_Body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_Body.data());
        if (m_Method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, m_Method.c_str());
    }
    else if (m_Method != "GET")
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, m_Method.c_str());

    for (const auto& [name, value] : m_RequestHeaders)
    {
        // "Name;" sends a header with an empty value; "Name:" would remove it.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        m_HeaderList = curl_slist_append(m_HeaderList, line.c_str());
    }
    // The platform sends bodies straight away, without asking the server first.
    m_HeaderList = curl_slist_append(m_HeaderList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_HeaderList);
}

void VeltaWWWConnectionDelegate::Start(const void* body, std::size_t length, bool wait,
                                       std::uint32_t timeoutSeconds)
{
    if (m_Easy != nullptr)
        return;
    // Manual redirects are in force before the connection can meet one.
    m_ManuallyHandleRedirect = wait;
    ConfigureTransfer(body, length, timeoutSeconds);
    StartConnection();
    if (wait)
        WaitForCompletion();
}

void VeltaWWWConnectionDelegate::StartConnection()
{
    std::lock_guard<std::recursive_mutex> lock(m_CallbackLock);
    if (!IsCancelled() && !m_ConnectionStarted)
        UrlLoadingQueue::Instance().Add(this);
    m_ConnectionStarted = true;
}

void VeltaWWWConnectionDelegate::CancelConnection()
{
    std::lock_guard<std::recursive_mutex> lock(m_CallbackLock);
    const bool wasCancelled = m_ConnectionCancelled.exchange(true, std::memory_order_acq_rel);
    // A transfer that ended has left the loading thread already.
    if (m_ConnectionStarted && !wasCancelled && !m_TransferOver)
        UrlLoadingQueue::Instance().Remove(this);
}

void VeltaWWWConnectionDelegate::FinishRequest()
{
    std::lock_guard<std::mutex> lock(m_ConditionMutex);
    m_RequestOver.store(true, std::memory_order_release);
    m_Condition.notify_all();
}

void VeltaWWWConnectionDelegate::Abort()
{
    FinishRequest();
    CancelConnection();
}

void VeltaWWWConnectionDelegate::Cleanup()
{
    CancelConnection();
    FinishRequest();
}

void VeltaWWWConnectionDelegate::WaitForCompletion()
{
    std::unique_lock<std::mutex> lock(m_ConditionMutex);
    m_Condition.wait(lock, [this] { return m_RequestOver.load(std::memory_order_acquire); });
}

std::size_t VeltaWWWConnectionDelegate::OnHeaderLine(char* text, std::size_t size,
                                                     std::size_t count, void* self)
{
    auto* delegate = static_cast<VeltaWWWConnectionDelegate*>(self);
    std::lock_guard<std::recursive_mutex> lock(delegate->m_CallbackLock);
    if (delegate->IsCancelled())
        return 0;
    if (!delegate->m_IsHttpUrl)
        return size * count;
    if (!delegate->HandleHeaderLine(WithoutLineBreak(text, size * count)))
        return 0;
    return size * count;
}

bool VeltaWWWConnectionDelegate::HandleHeaderLine(const std::string& line)
{
    if (line.rfind("HTTP/", 0) == 0)
    {
        m_ResponseHeaders.clear();
        m_SkippingResponse = false;
        const std::size_t space = line.find(' ');
        m_Status = space == std::string::npos ? 0 : std::atoll(line.c_str() + space + 1);
        return true;
    }
    if (line.empty())
        return HandleResponseEnd();
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos)
        return true;
    std::size_t valueStart = colon + 1;
    while (valueStart < line.size() && (line[valueStart] == ' ' || line[valueStart] == '\t'))
        ++valueStart;
    m_ResponseHeaders.emplace_back(line.substr(0, colon), line.substr(valueStart));
    return true;
}

// The header block of one response is complete. Responses that libcurl answers itself go
// unreported; a redirect met with manual handling ends the request.
bool VeltaWWWConnectionDelegate::HandleResponseEnd()
{
    if (m_ResponseReported)
        return true;
    if (m_Status >= 100 && m_Status < 200)
    {
        m_SkippingResponse = true;
        return true;
    }
    const bool canAnswerChallenge = !m_User.empty() && !m_Password.empty();
    if (m_Status == 401 && canAnswerChallenge && m_RetryCount == 0 &&
        FindHeader(m_ResponseHeaders, "WWW-Authenticate") != nullptr)
    {
        ++m_RetryCount;
        m_SkippingResponse = true;
        return true;
    }
    if (IsRedirectStatus(m_Status) && FindHeader(m_ResponseHeaders, "Location") != nullptr)
    {
        if (!m_ManuallyHandleRedirect)
        {
            m_SkippingResponse = true;
            return true;
        }
        const std::string location =
            AbsoluteUrl(m_Easy, *FindHeader(m_ResponseHeaders, "Location"));
        ReportResponse(location.c_str());
        FinishRequest();
        CancelConnection();
        return false;
    }
    ReportResponse(nullptr);
    return true;
}

void VeltaWWWConnectionDelegate::ReportResponse(const char* redirectLocation)
{
    m_ResponseReported = true;
    std::string headerText;
    headerText.reserve(1024);
    char statusLine[128];
    std::snprintf(statusLine, sizeof(statusLine), "Status: HTTP/1.1 %lld %s\n",
                  static_cast<long long>(m_Status), LocalizedHttpStatusText(m_Status));
    headerText += statusLine;
    bool chunked = false;
    std::uint64_t announced = 0;
    for (const auto& [name, value] : m_ResponseHeaders)
    {
        const bool isLocation = strcasecmp(name.c_str(), "Location") == 0;
        headerText += name;
        headerText += ": ";
        headerText += (isLocation && redirectLocation != nullptr) ? redirectLocation : value;
        headerText += '\n';
        if (strcasecmp(name.c_str(), "Content-Length") == 0)
            announced = std::strtoull(value.c_str(), nullptr, 10);
        if (strcasecmp(name.c_str(), "Transfer-Encoding") == 0 &&
            strcasestr(value.c_str(), "chunked") != nullptr)
            chunked = true;
    }
    const bool redirect = m_Status >= 300 && m_Status <= 399;
    m_EstimatedLength = (chunked || redirect) ? 0 : announced;
    if (m_Status >= 400)
        m_Callbacks->reportError(m_Transport, m_Status, LocalizedHttpStatusText(m_Status));
    m_Callbacks->receivedResponse(m_Transport, m_Status, m_EstimatedLength, headerText.c_str());
}

void VeltaWWWConnectionDelegate::ReportNonHttpResponse()
{
    m_ResponseReported = true;
    m_Status = 200;
    curl_off_t length = -1;
    curl_easy_getinfo(m_Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    m_EstimatedLength = length > 0 ? std::uint64_t(length) : 0;
    m_Callbacks->receivedResponse(m_Transport, m_Status, m_EstimatedLength, nullptr);
}

std::size_t VeltaWWWConnectionDelegate::OnBodyBytes(char* bytes, std::size_t size,
                                                    std::size_t count, void* self)
{
    auto* delegate = static_cast<VeltaWWWConnectionDelegate*>(self);
    const std::size_t length = size * count;
    std::lock_guard<std::recursive_mutex> lock(delegate->m_CallbackLock);
    if (delegate->IsCancelled())
        return 0;
    if (delegate->m_SkippingResponse)
        return length;
    if (!delegate->m_ResponseReported)
        delegate->ReportNonHttpResponse();
    delegate->m_Callbacks->receivedData(delegate->m_Transport, bytes, length,
                                        static_cast<std::int32_t>(delegate->m_EstimatedLength));
    // The transport may have cancelled the connection (its own time-out).
    return delegate->IsCancelled() ? 0 : length;
}

int VeltaWWWConnectionDelegate::OnProgress(void* self, std::int64_t, std::int64_t,
                                           std::int64_t uploadTotal, std::int64_t uploaded)
{
    auto* delegate = static_cast<VeltaWWWConnectionDelegate*>(self);
    std::lock_guard<std::recursive_mutex> lock(delegate->m_CallbackLock);
    if (delegate->IsCancelled())
        return 1;
    if (uploaded > 0 && std::uint64_t(uploaded) > delegate->m_ReportedUpload)
    {
        delegate->m_ReportedUpload = std::uint64_t(uploaded);
        delegate->m_Callbacks->sentBody(delegate->m_Transport, std::uint64_t(uploaded),
                                        std::uint64_t(uploadTotal));
    }
    return delegate->IsCancelled() ? 1 : 0;
}

void VeltaWWWConnectionDelegate::OnTransferDone(int curlCode)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_CallbackLock);
        m_TransferOver = true;
        if (IsCancelled())
            return;
        if (curlCode == CURLE_OK)
        {
            if (!m_ResponseReported)
                ReportNonHttpResponse();
        }
        else
        {
            long certificateCheck = 0;
            curl_easy_getinfo(m_Easy, CURLINFO_SSL_VERIFYRESULT, &certificateCheck);
            const std::string path = m_IsFileUrl ? UrlPart(m_Url, CURLUPART_PATH) : std::string();
            const std::int64_t code =
                UrlLoadingErrorFromCurl(curlCode, certificateCheck, path.c_str());
            m_Callbacks->reportError(m_Transport, code, UrlLoadingErrorDescription(code));
        }
        m_Callbacks->finished(m_Transport);
    }
    FinishRequest();
}

VeltaWWWConnectionDelegate* ShellWwwCreateConnection(const ShellWwwTransportCallbacks* callbacks,
                                                     void* transport, const char* method,
                                                     const ShellWwwHeaders& headers,
                                                     const char* url)
{
    return new VeltaWWWConnectionDelegate(callbacks, transport, method, headers, url);
}

void ShellWwwStartRequest(VeltaWWWConnectionDelegate* delegate, const void* body,
                          std::size_t length, bool wait, std::uint32_t timeoutSeconds)
{
    delegate->Start(body, length, wait, timeoutSeconds);
}

void ShellWwwWaitForCompletion(VeltaWWWConnectionDelegate* delegate)
{
    delegate->WaitForCompletion();
}

bool ShellWwwHasNoRequest(VeltaWWWConnectionDelegate* delegate)
{
    return delegate->HasNoRequest();
}

void ShellWwwCancelConnection(VeltaWWWConnectionDelegate* delegate)
{
    delegate->CancelConnection();
    delegate->FinishRequest();
}

void ShellWwwCleanupConnection(VeltaWWWConnectionDelegate* delegate)
{
    delegate->Cleanup();
    delegate->Release();
}
