#include "Runtime/Web/Cloud/WWWRestClient.h"

#include "Runtime/Web/Cloud/RestDownloader.h"

#include <cstdlib>
#include <cstring>

namespace VeltaEngine::CloudWebService
{
namespace
{
basic_string UpperCased(const basic_string& text)
{
    basic_string upper = text;
    char* letters = upper.MutableData();
    for (std::size_t i = 0; i < upper.size(); ++i)
        if (letters[i] >= 'a' && letters[i] <= 'z')
            letters[i] = char(letters[i] - 'a' + 'A');
    return upper;
}

std::uint32_t LeadingNumber(const char* text)
{
    std::uint64_t value = 0;
    for (; *text >= '0' && *text <= '9' && value <= 0xFFFFFFFFu; ++text)
        value = value * 10 + std::uint64_t(*text - '0');
    return value <= 0xFFFFFFFFu ? std::uint32_t(value) : 0;
}

void ParseLine(const char* begin, const char* end, bool& headersStarted, std::uint32_t& code,
               WWWRestHeaderMap& headers)
{
    if (end > begin && end[-1] == '\r')
        --end;
    if (!headersStarted && end - begin >= 4 && std::strncmp(begin, "HTTP", 4) == 0)
    {
        const char* space = static_cast<const char*>(std::memchr(begin, ' ', end - begin));
        if (space != nullptr)
        {
            basic_string part;
            const char* next = space + 1;
            while (next < end && *next == ' ')
                ++next;
            const char* partEnd = static_cast<const char*>(std::memchr(next, ' ', end - next));
            part.AssignRange(next, partEnd != nullptr ? partEnd : end);
            if (!part.empty())
                code = LeadingNumber(part.c_str());
        }
        return;
    }
    for (const char* at = begin; at + 1 < end; ++at)
    {
        if (at[0] != ':' || at[1] != ' ')
            continue;
        basic_string name;
        name.AssignRange(begin, at);
        basic_string value;
        value.AssignRange(at + 2, end);
        headers[UpperCased(name)] = value;
        headersStarted = true;
        return;
    }
}
} // namespace

WWWRestClient::~WWWRestClient()
{
    ResetResponse();
}

void WWWRestClient::SetPostData(const void* bytes, std::size_t length)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_PostData = bytes;
    m_PostLength = length;
}

void WWWRestClient::ReleaseRequest()
{
    if (m_Request == nullptr)
        return;
    m_Request->Release();
    m_Request = nullptr;
}

void WWWRestClient::ResetResponse()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_ResponseCode = 0;
    m_Result = kResultNone;
    m_ResponseHeaders.clear();
    ReleaseRequest();
    if (m_Downloader != nullptr)
        m_Downloader->ResetDone();
}

bool WWWRestClient::Send()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    ResetResponse();
    WWWHeaders headers;
    for (const auto& [name, value] : m_RequestHeaders)
        headers[name] = value;
    m_Request = ::WWW::Create(m_Url.c_str(), m_PostData,
                              m_PostData != nullptr ? std::int64_t(m_PostLength) : -1, headers);
    return m_Request != nullptr;
}

bool WWWRestClient::IsDone() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Request != nullptr && m_Request->IsDone();
}

void WWWRestClient::ParseResponseText(const char* headerText, const char* errorText,
                                      std::int64_t httpStatus, std::uint32_t& code,
                                      WWWRestHeaderMap& headers)
{
    code = 0;
    bool headersStarted = false;
    const char* line = headerText != nullptr ? headerText : "";
    for (;;)
    {
        const char* end = std::strchr(line, '\n');
        ParseLine(line, end != nullptr ? end : line + std::strlen(line), headersStarted, code,
                  headers);
        if (end == nullptr)
            break;
        line = end + 1;
    }
    if (errorText != nullptr && *errorText != '\0')
    {
        code = LeadingNumber(errorText);
        if (code == 0 && httpStatus >= 400 && httpStatus <= 599)
            code = std::uint32_t(httpStatus);
    }
    else if (code == 0)
        code = 200;
}

void WWWRestClient::ParseResponse()
{
    if (m_Result != kResultNone || m_Request == nullptr || !m_Request->IsDone())
        return;
    const basic_string headerText = m_Request->GetResponseHeaders();
    ParseResponseText(headerText.c_str(), m_Request->GetError(), m_Request->GetStatusCode(),
                      m_ResponseCode, m_ResponseHeaders);
    m_Result = m_ResponseCode >= 200 && m_ResponseCode <= 204 ? kResultSuccess : kResultFailure;
}

void WWWRestClient::Poll()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_Downloader == nullptr || m_Request == nullptr)
        return;
    if (!m_Request->IsDone() && m_Request->GetError() == nullptr)
        return;
    if (!m_Request->IsDone())
        return; // the error text comes with the end of the transfer here
    ParseResponse();
    if (m_Result == kResultSuccess)
    {
        m_Downloader->OnReceiveData(m_Request->GetData(), m_Request->GetSize());
        ReleaseRequest();
        m_Downloader->OnComplete();
        return;
    }
    ReleaseRequest();
    m_Downloader->OnError();
}

std::uint32_t WWWRestClient::GetResponseCode()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    ParseResponse();
    return m_ResponseCode;
}

void WWWRestClient::SetRequestHeader(const basic_string& name, const basic_string& value)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_RequestHeaders[name] = value;
}

const basic_string* WWWRestClient::GetRequestHeader(const basic_string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    const auto found = m_RequestHeaders.find(name);
    return found != m_RequestHeaders.end() ? &found->second : nullptr;
}

const basic_string* WWWRestClient::GetResponseHeader(const basic_string& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    ParseResponse();
    auto found = m_ResponseHeaders.find(name);
    if (found == m_ResponseHeaders.end())
        found = m_ResponseHeaders.find(UpperCased(name));
    return found != m_ResponseHeaders.end() ? &found->second : nullptr;
}

WWWRestHeaderMap WWWRestClient::ResponseHeaders()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    ParseResponse();
    return m_ResponseHeaders;
}

void WWWRestClient::ReplaceRequestHeaders(const WWWRestHeaderMap& headers)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (&headers != &m_RequestHeaders)
        m_RequestHeaders = headers;
}

WWWRestHeaderMap WWWRestClient::RequestHeaders() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_RequestHeaders;
}

std::uint32_t WWWRestClient::GetResult()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    ParseResponse();
    return m_Result;
}

void WWWRestClient::SetUrl(const basic_string& url)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Url = url;
}
} // namespace VeltaEngine::CloudWebService
