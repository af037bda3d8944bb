#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Web/DownloadHandlerBuffer.h"

#include <cstdint>

class AudioClip;

// Keeps the bytes of an audio file with its URL and audio type (the script enumeration's
// value). The bytes are not turned into a clip here.
class DownloadHandlerAudioClip : public DownloadHandlerBuffer
{
public:
    DownloadHandlerAudioClip(const char* url, std::int32_t audioType);

    const basic_string& GetUrl() const { return m_Url; }
    std::int32_t GetAudioType() const { return m_AudioType; }
    AudioClip* GetClip() const { return m_Clip; }

protected:
    ~DownloadHandlerAudioClip() override { m_Clip = nullptr; }

private:
    basic_string m_Url;
    std::int32_t m_AudioType;
    AudioClip* m_Clip = nullptr;
};
