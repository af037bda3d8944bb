#pragma once

#include "ScriptApi/VeltaEngine/Networking/DownloadHandler.h"
#include "Platform/Quenix/Primitives.h"

namespace VeltaEngine
{
// The container format of an audio file.
enum class AudioType : std::int32_t
{
    UNKNOWN = 0,
    ACC = 1,
    AIFF = 2,
    IT = 10,
    MOD = 12,
    MPEG = 13,
    OGGVORBIS = 14,
    S3M = 17,
    WAV = 20,
    XM = 21,
    XMA = 22,
    VAG = 23,
    AUDIOQUEUE = 24,
};
QUENIX_ENUM(AudioType);
} // namespace VeltaEngine

namespace VeltaEngine::Networking
{
// Keeps the bytes of an audio file, with its URL and container format.
class DownloadHandlerAudioClip : public DownloadHandler
{
    QUENIX_CLASS(DownloadHandlerAudioClip, DownloadHandler);

public:
    DownloadHandlerAudioClip(const Quenix::String& url, AudioType audioType);

protected:
    Quenix::Array<std::uint8_t> GetData() override;

private:
    DownloadHandlerAudioClip() = default;
};
} // namespace VeltaEngine::Networking
