#include "Runtime/Web/DownloadHandlerAudioClip.h"

DownloadHandlerAudioClip::DownloadHandlerAudioClip(const char* url, std::int32_t audioType)
    : m_Url(url != nullptr ? url : ""), m_AudioType(audioType)
{
}
