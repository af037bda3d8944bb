#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

namespace VeltaEngine
{
class AsyncOperation;
}

namespace VeltaEngine::Networking
{
class DownloadHandler;
class UploadHandler;

// An HTTP request run by the engine: configured while unsent, started once, polled, then
// disposed. Disposal lets go of the handlers the request owns first, while the request can still
// hand them out, and then of the engine request, so that each engine object is released once.
class VeltaWebRequest : public Quenix::Object
{
    QUENIX_CLASS(VeltaWebRequest, Quenix::Object);

public:
    // The methods the engine sends by code; any other travels as a custom method text.
    enum class VeltaWebRequestMethod : std::int32_t
    {
        Get = 0,
        Post = 1,
        Put = 2,
        Head = 3,
        Custom = 4,
    };

    VeltaWebRequest();
    VeltaWebRequest(const Quenix::String& url, const Quenix::String& method,
                    const Quenix::Ref<DownloadHandler>& downloadHandler,
                    const Quenix::Ref<UploadHandler>& uploadHandler);
    ~VeltaWebRequest() override;

    // A GET whose body goes to a new buffer handler the request owns.
    static Quenix::Ref<VeltaWebRequest> CreateGet(const Quenix::String& url);
    static Quenix::Ref<VeltaWebRequest> CreateAssetBundleGet(const Quenix::String& url);
    static Quenix::Ref<VeltaWebRequest> CreateAssetBundleGet(const Quenix::String& url, std::uint32_t crc);

    // Completed against the local base address first ("//host/x", "/x" and "host.tld/x" forms).
    void set_url(const Quenix::String& url);
    Quenix::String get_url();
    // Null or empty raises ArgumentException; the text is upper-cased.
    void set_method(const Quenix::String& method);

    Quenix::Ref<AsyncOperation> StartRequest();
    void Abort();
    void Dispose();

    Quenix::String get_error();
    bool get_isDone();
    bool get_isError();
    // -1 until the request is started.
    float get_downloadProgress();
    std::uint64_t get_downloadedBytes();
    Quenix::Ref<DownloadHandler> get_downloadHandler();
    void set_downloadHandler(const Quenix::Ref<DownloadHandler>& handler);
    Quenix::Ref<UploadHandler> get_uploadHandler();
    void set_uploadHandler(const Quenix::Ref<UploadHandler>& handler);

    bool get_ownsDownloadHandler() const { return ownsDownloadHandler; }
    void set_ownsDownloadHandler(bool value) { ownsDownloadHandler = value; }
    bool get_ownsUploadHandler() const { return ownsUploadHandler; }
    void set_ownsUploadHandler(bool value) { ownsUploadHandler = value; }

    // The engine request's address, zero once destroyed.
    std::intptr_t m_NativeRequest = 0;
    bool ownsDownloadHandler = true;
    bool ownsUploadHandler = true;

private:
    void InternalCreate();
    void InternalDestroy();
    void ReleaseHandlers();
    bool m_FinalizeSuppressed = false;
};
QUENIX_ENUM(VeltaWebRequest::VeltaWebRequestMethod);
} // namespace VeltaEngine::Networking
