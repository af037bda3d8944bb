#pragma once

#include "Platform/Quenix/Object.h"

#include <cstdint>

namespace VeltaEngine::Networking
{
// Where a web request's body comes from: a handle on an engine upload handler.
class UploadHandler : public Quenix::Object
{
    QUENIX_CLASS(UploadHandler, Quenix::Object);

public:
    UploadHandler() = default;
    ~UploadHandler() override;

    // Disposing twice is harmless.
    void Dispose();
    void InternalDestroy();

    // The engine handler's address, zero once destroyed.
    std::intptr_t m_NativeHandler = 0;

private:
    bool m_FinalizeSuppressed = false;
};
} // namespace VeltaEngine::Networking
