#pragma once

#include "Runtime/Web/DownloadHandlerBuffer.h"
#include "Runtime/Web/StatusHelper.h"
#include "Runtime/Web/TransportiPhone.h"
#include "Runtime/Web/UploadHandlerRaw.h"
#include "Runtime/Web/WWW.h"

class iPhoneWWW;

// The body of an iPhoneWWW: the buffer handler that also estimates the time remaining and
// marks the body as started.
class iPhoneWWWDownloadBuffer : public DownloadHandlerBuffer
{
public:
    explicit iPhoneWWWDownloadBuffer(iPhoneWWW* owner) : m_Owner(owner) {}

    void OnContentLength(std::uint64_t length) override;
    std::size_t ReceiveData(const void* bytes, std::size_t length) override;
    void CompleteContent() override;
    std::uint64_t GetCapacity() const override { return m_ExpectedLength; }

protected:
    ~iPhoneWWWDownloadBuffer() override = default;

private:
    iPhoneWWW* m_Owner;
    std::uint64_t m_ExpectedLength = 0;
};

// The posted body of an iPhoneWWW, which keeps the upload fraction.
class iPhoneWWWUploadHandler : public UploadHandlerRaw
{
public:
    iPhoneWWWUploadHandler(iPhoneWWW* owner, const void* bytes, std::size_t length)
        : UploadHandlerRaw(bytes, length), m_Owner(owner)
    {
    }
    void OnBytesSent(std::uint64_t totalWritten) override;

protected:
    ~iPhoneWWWUploadHandler() override = default;

private:
    iPhoneWWW* m_Owner;
};

// The WWW of this platform: its own transport, which follows redirects itself and completes
// the buffer when the connection ends.
class iPhoneWWW : public WWW
{
public:
    iPhoneWWW(const char* url, const void* body, std::int64_t bodyLength,
              const WWWHeaders& headers, bool useCache, std::uint64_t cacheKeyHigh,
              std::uint64_t cacheKeyLow, std::uint32_t crc);

    const std::uint8_t* GetData() override { return m_Buffer->GetData(); }
    std::size_t GetSize() override { return std::size_t(m_Buffer->GetDataLength()); }
    double GetETA() const override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override { m_Transport.Abort(); }
    float GetProgress() const override { return m_Buffer->GetProgress(); }
    float GetUploadProgress() const override;
    const char* GetError() override;
    const char* GetUrl() const override { return m_Response.Text().c_str(); }
    basic_string GetResponseHeaders() override;
    bool IsDownloadDone() const override { return m_Buffer->IsDone(); }
    void BlockUntilDone() override;
    int GetKind() const override { return kKindDownload; }
    bool IsTransferDone() const override;
    std::uint64_t GetCapacity() const { return m_Buffer->GetCapacity(); }
    std::int64_t GetStatusCode() const override { return m_Response.GetStatusCode(); }

    // Transfer thread: on the first data, decides whether it is an asset-bundle archive and
    // then makes the stream; hands the stream the bytes it has not had yet.
    void FeedStream(bool final);

    // The buffer's reports.
    void OnBodyStarted(std::uint64_t received, std::uint64_t expected);
    void SetUploadFraction(float fraction) { m_UploadFraction.store(fraction); }

protected:
    ~iPhoneWWW() override;

private:
    iPhoneWWWUploadHandler* m_Upload = nullptr;
    iPhoneWWWDownloadBuffer* m_Buffer = nullptr;
    StatusHelper m_Response;
    TransportiPhone m_Transport;
    double m_StartTime;
    std::atomic<double> m_EstimatedTimeRemaining{0.0};
    std::atomic<float> m_UploadFraction{0.0f};
    std::atomic<bool> m_BodyStarted{false};
};
