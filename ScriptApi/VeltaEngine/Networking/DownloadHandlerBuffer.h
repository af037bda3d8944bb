#pragma once

#include "ScriptApi/VeltaEngine/Networking/DownloadHandler.h"

namespace VeltaEngine::Networking
{
// Keeps the response body as bytes.
class DownloadHandlerBuffer : public DownloadHandler
{
    QUENIX_CLASS(DownloadHandlerBuffer, DownloadHandler);

public:
    DownloadHandlerBuffer();

protected:
    Quenix::Array<std::uint8_t> GetData() override;
};
} // namespace VeltaEngine::Networking
