#pragma once

#include <cstddef>
#include <cstdint>

namespace VeltaEngine::CloudWebService
{
class IRestDownloaderListener
{
public:
    virtual void OnDownloadFinished() = 0;
    virtual ~IRestDownloaderListener() = default;
};

// The receiver of a REST response: done and failed flags and a listener told at the end.
class RestDownloader
{
public:
    virtual ~RestDownloader() = default;

    // The base takes every byte and keeps none.
    virtual std::size_t OnReceiveData(const void* bytes, std::size_t length)
    {
        (void)bytes;
        return length;
    }
    virtual void OnReceiveLength(std::uint64_t length) { (void)length; }
    virtual void OnComplete();
    virtual void OnError();
    virtual bool IsDone() const { return m_Done; }
    virtual bool HasFailed() const { return m_Failed; }
    virtual void ResetDone() { m_Done = false; }

    void SetListener(IRestDownloaderListener* listener) { m_Listener = listener; }

private:
    bool m_Done = false;
    bool m_Failed = false;
    IRestDownloaderListener* m_Listener = nullptr;
};
} // namespace VeltaEngine::CloudWebService
