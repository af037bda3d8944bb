#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Object.h"

#include <cstdint>

namespace VeltaEngine::Networking
{
// What becomes of a web request's response body. A handle on an engine handler, which points
// back at this object while both live; Dispose (or the finalizer) lets the engine handler go.
class DownloadHandler : public Quenix::Object
{
    QUENIX_CLASS(DownloadHandler, Quenix::Object);

public:
    DownloadHandler() = default;
    ~DownloadHandler() override;

    Quenix::Array<std::uint8_t> get_data() { return GetData(); }
    // Disposing twice is harmless.
    void Dispose();

    // The engine handler's address, zero once destroyed.
    std::intptr_t m_NativeHandler = 0;

protected:
    // The bytes downloaded; null here.
    virtual Quenix::Array<std::uint8_t> GetData() { return nullptr; }
    void InternalCreateBuffer();
    void InternalCreateAssetBundle(const Quenix::String& url, std::uint32_t crc);

private:
    void InternalDestroy();
    bool m_FinalizeSuppressed = false;
};
} // namespace VeltaEngine::Networking
