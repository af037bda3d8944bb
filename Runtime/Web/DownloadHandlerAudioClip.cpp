#include "Runtime/Web/DownloadHandlerAudioClip.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioDataStream.h"
#include "Runtime/Audio/IAudio.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"

#include <memory>
#include <mutex>
#include <vector>

namespace
{
// A whole downloaded file as the audio module's data stream.
class DownloadedAudioFile : public AudioDataStream
{
public:
    DownloadedAudioFile(const std::uint8_t* bytes, std::size_t length) : m_Bytes(bytes, bytes + length) {}
    void Lock() override { m_Mutex.lock(); }
    void Unlock() override { m_Mutex.unlock(); }
    std::uint32_t GetTotalLength() const override { return static_cast<std::uint32_t>(m_Bytes.size()); }
    const std::uint8_t* GetData() const override { return m_Bytes.data(); }
    std::uint32_t GetReceivedLength() const override { return static_cast<std::uint32_t>(m_Bytes.size()); }
    bool IsFinished() const override { return true; }

private:
    std::mutex m_Mutex;
    std::vector<std::uint8_t> m_Bytes;
};
} // namespace

DownloadHandlerAudioClip::DownloadHandlerAudioClip(const char* url, std::int32_t audioType)
    : m_Url(url != nullptr ? url : ""), m_AudioType(audioType)
{
}

AudioClip* DownloadHandlerAudioClip::GetClip()
{
    if (!m_ClipMade && IsDone())
    {
        m_ClipMade = true;
        IAudio* audio = GetIAudioInterface();
        // The module's clip data stream counts in 32 bits.
        if (audio != nullptr && GetDataLength() <= 0xFFFFFFFFu)
            m_Clip = PPtr<AudioClip>(audio->CreateStreamedClip(
                std::make_unique<DownloadedAudioFile>(GetData(), static_cast<std::size_t>(GetDataLength())),
                m_Url.c_str(), m_AudioType, false, false));
    }
    return m_Clip.Get();
}
