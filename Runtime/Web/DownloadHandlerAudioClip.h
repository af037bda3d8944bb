#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Web/DownloadHandlerBuffer.h"

#include <cstdint>

class AudioClip;

// Keeps the bytes of an audio file with its URL and audio type (the script enumeration's
// value); once the download is done, the audio module makes a clip of them on request.
class DownloadHandlerAudioClip : public DownloadHandlerBuffer
{
public:
    DownloadHandlerAudioClip(const char* url, std::int32_t audioType);

    const basic_string& GetUrl() const { return m_Url; }
    std::int32_t GetAudioType() const { return m_AudioType; }
    // The clip of the downloaded file, made on the first call after the download is done
    // (main thread); null before, without audio, or when the audio module refuses the file
    // (it says why).
    AudioClip* GetClip();

protected:
    ~DownloadHandlerAudioClip() override = default;

private:
    basic_string m_Url;
    std::int32_t m_AudioType;
    PPtr<AudioClip> m_Clip;
    bool m_ClipMade = false;
};
