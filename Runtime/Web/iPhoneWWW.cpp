#include "Runtime/Web/iPhoneWWW.h"

#include "Runtime/Player/WebStream.h"
#include "Runtime/Storage/Archive/ArchiveFormat.h"
#include "Runtime/Storage/Archive/MemoryArchiveInput.h"
#include "Runtime/Web/TimeSinceStartup.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
constexpr double kShortestElapsed = 0.1;
} // namespace

void iPhoneWWWDownloadBuffer::OnContentLength(std::uint64_t length)
{
    if (length == 0)
        if (const WebStream* stream = m_Owner->GetStream())
            length = stream->GetLoaderByteCount();
    m_ExpectedLength = length;
    DownloadHandlerBuffer::OnContentLength(length);
}

std::size_t iPhoneWWWDownloadBuffer::ReceiveData(const void* bytes, std::size_t length)
{
    const std::size_t accepted = DownloadHandlerBuffer::ReceiveData(bytes, length);
    m_Owner->OnBodyStarted(GetDataLength(), m_ExpectedLength);
    m_Owner->FeedStream(false);
    return accepted;
}

void iPhoneWWWDownloadBuffer::CompleteContent()
{
    m_Owner->FeedStream(true);
    SetDone();
}

void iPhoneWWWUploadHandler::OnBytesSent(std::uint64_t totalWritten)
{
    if (GetSize() != 0)
        m_Owner->SetUploadFraction(float(double(totalWritten) / double(GetSize())));
}

iPhoneWWW::iPhoneWWW(const char* url, const void* body, std::int64_t bodyLength,
                     const WWWHeaders& headers, bool useCache, std::uint64_t cacheKeyHigh,
                     std::uint64_t cacheKeyLow, std::uint32_t crc)
    : WWW(useCache, cacheKeyHigh, cacheKeyLow, crc), m_StartTime(GetTimeSinceStartup())
{
    if (body != nullptr && bodyLength > 0)
        m_Upload = UploadHandler::Create<iPhoneWWWUploadHandler>(this, body,
                                                                 std::size_t(bodyLength));
    m_Response.Text() = url;
    // Of names differing only in letter case, the first in byte order survives.
    HeaderMap requestHeaders;
    for (const auto& [name, value] : headers)
        requestHeaders.emplace(name, value);
    m_Buffer = DownloadHandler::Create<iPhoneWWWDownloadBuffer>(this);
    m_Transport.Send(url, TransportiPhone::kNoTimeout,
                     m_Upload != nullptr ? 1 : 0, basic_string(), true, true, &requestHeaders,
                     m_Upload, m_Buffer, &m_Response, false);
}

iPhoneWWW::~iPhoneWWW()
{
    m_Transport.WaitAndCancel();
    m_Transport.ReleaseConnection();
    if (m_Upload != nullptr)
        m_Upload->ReleaseReference();
    m_Buffer->ReleaseReference();
}

void iPhoneWWW::OnBodyStarted(std::uint64_t received, std::uint64_t expected)
{
    m_BodyStarted = true;
    const double remaining = expected > received ? double(expected - received) : 0.0;
    const double elapsed = std::max(GetTimeSinceStartup() - m_StartTime, kShortestElapsed);
    const double rate = double(received) / elapsed;
    m_EstimatedTimeRemaining = rate > 0.0 ? remaining / rate : 0.0;
}

double iPhoneWWW::GetETA() const
{
    return m_Buffer->IsDone() ? 0.0 : m_EstimatedTimeRemaining.load();
}

float iPhoneWWW::GetUploadProgress() const
{
    return m_BodyStarted ? 1.0f : m_UploadFraction.load();
}

const char* iPhoneWWW::GetError()
{
    // The transport's text is written on the loading thread until the transfer is over.
    if (IsTransferDone() && !m_Transport.GetErrorText().empty())
        return m_Transport.GetErrorText().c_str();
    return WWW::GetError();
}

basic_string iPhoneWWW::GetResponseHeaders()
{
    // The loading thread fills the headers before it marks them received and leaves them
    // alone afterwards.
    if (!m_Buffer->HeadersReceived())
        return basic_string();
    return HeaderHelper::ToText(m_Response.Headers());
}

void iPhoneWWW::FeedStream(bool final)
{
    const std::size_t size = GetSize();
    if (!m_DataExamined)
    {
        m_DataExamined = true;
        MemoryArchiveInput received(GetData(), size);
        if (IsArchiveFile(received))
        {
            WebStream* stream = WebStream::Create(GetUrl(), m_UseCache, m_CacheKey[0],
                                                  m_CacheKey[1], m_Crc);
            stream->SetPriority(m_ThreadPriority);
            m_Stream.store(stream, std::memory_order_release);
        }
    }
    WebStream* stream = GetStream();
    if (stream == nullptr)
        return;
    const std::size_t fed = std::size_t(m_FedBytes);
    stream->Feed(GetData() + fed, size - fed, final);
    m_FedBytes = std::int32_t(size);
}

void iPhoneWWW::BlockUntilDone()
{
    m_Transport.Wait();
    WebStream* stream = GetStream();
    if (stream == nullptr)
        return;
    // The final feed runs on the loading thread as the connection ends; a connection that
    // ended without it leaves the stream incomplete, which is not waited for.
    while (!stream->IsDataComplete() && !stream->IsFailed() && !m_Transport.IsFinished() &&
           !m_Transport.IsAborted())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stream->Finalize();
}

bool iPhoneWWW::IsTransferDone() const
{
    if (m_Transport.IsAborted())
        return true;
    return m_Transport.IsFinished() && m_Buffer->IsDone();
}
