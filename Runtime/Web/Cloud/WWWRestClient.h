#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Web/WWW.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

class WWW;

namespace VeltaEngine::CloudWebService
{
class RestDownloader;

// Header names compared byte by byte.
using WWWRestHeaderMap = std::map<basic_string, basic_string, ByteWiseNameLess>;

// A REST request that sends one request at a time.
class IRestClient
{
public:
    enum Result : std::uint32_t
    {
        kResultNone = 0,
        kResultSuccess = 1,
        kResultFailure = 2,
    };

    virtual void SetUrl(const basic_string& url) = 0;
    // The bytes stay the caller's until the request is made.
    virtual void SetPostData(const void* bytes, std::size_t length) = 0;
    virtual void ResetResponse() = 0;
    virtual bool Get() = 0;
    virtual bool Post() = 0;
    virtual bool IsDone() const = 0;
    virtual void Abort() {}
    virtual bool WantsPolling() const { return false; }
    virtual void Poll() {}
    virtual std::uint32_t GetResponseCode() = 0;
    virtual void SetRestDownloader(RestDownloader* downloader) = 0;
    virtual void SetRequestHeader(const basic_string& name, const basic_string& value) = 0;
    virtual const basic_string* GetRequestHeader(const basic_string& name) const = 0;
    virtual const basic_string* GetResponseHeader(const basic_string& name) = 0;
    virtual ~IRestClient() = default;
};

// The REST client over the engine's older download object, polled once a frame on the main
// thread. A status of 200 to 204 is success; the code of a transport failure is read from
// its error text (0 for a text that is no number).
class WWWRestClient : public IRestClient
{
public:
    ~WWWRestClient() override;

    void SetUrl(const basic_string& url) override;
    void SetPostData(const void* bytes, std::size_t length) override;
    void ResetResponse() override;
    bool Get() override { return Send(); }
    bool Post() override { return Send(); }
    bool IsDone() const override;
    bool WantsPolling() const override { return true; }
    void Poll() override;
    std::uint32_t GetResponseCode() override;
    void SetRestDownloader(RestDownloader* downloader) override { m_Downloader = downloader; }
    void SetRequestHeader(const basic_string& name, const basic_string& value) override;
    const basic_string* GetRequestHeader(const basic_string& name) const override;
    // Looked up as given, then upper-cased.
    const basic_string* GetResponseHeader(const basic_string& name) override;

    WWWRestHeaderMap RequestHeaders() const;
    void ReplaceRequestHeaders(const WWWRestHeaderMap& headers);
    WWWRestHeaderMap ResponseHeaders();
    std::uint32_t GetResult();

    // The status and headers of the response text; the error text, when there is one, gives
    // the code instead, and when that text is no number, the HTTP status of a failed answer
    // (so that a 4xx answer is told from a transport failure).
    static void ParseResponseText(const char* headerText, const char* errorText,
                                  std::int64_t httpStatus, std::uint32_t& code,
                                  WWWRestHeaderMap& headers);

private:
    bool Send();
    void ParseResponse();
    void ReleaseRequest();

    // The request is made on the cloud worker thread and polled on the main thread.
    mutable std::recursive_mutex m_Mutex;
    basic_string m_Url;
    const void* m_PostData = nullptr;
    std::size_t m_PostLength = 0;
    RestDownloader* m_Downloader = nullptr;
    ::WWW* m_Request = nullptr;
    std::uint32_t m_ResponseCode = 0;
    std::uint32_t m_Result = kResultNone;
    WWWRestHeaderMap m_RequestHeaders;
    WWWRestHeaderMap m_ResponseHeaders;
};
} // namespace VeltaEngine::CloudWebService
