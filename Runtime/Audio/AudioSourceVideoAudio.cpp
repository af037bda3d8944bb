// The audio tracks of videos that play through a source.
#include "Runtime/Audio/AudioSource.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/VideoAudioStream.h"
#include "Runtime/Audio/sound/SoundChannelInstance.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <algorithm>

VideoAudioStream* AudioSource::AddVideoAudio(int channels, int sampleRate)
{
    AudioManager* manager = GetAudioManagerPointer();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetKitSystem() == nullptr)
        return nullptr;
    SetupGroups();
    VideoAudioStream* stream = VideoAudioStream::Create(channels, sampleRate);
    if (stream == nullptr)
        return nullptr;
    if (!stream->CreateChannel(*this))
    {
        VideoAudioStream::Destroy(stream);
        return nullptr;
    }
    m_VideoAudioStreams.push_back(stream);
    SoundChannelInstance& channel = *stream->GetChannel();
    if (m_DryGroup)
        channel.setChannelGroup(m_DryGroup);
    ApplyFilters();
    ApplyVideoAudioParameters(channel);
    // It starts where the source is now, without velocity, as a one-shot does.
    const GameObject* gameObject = GetGameObject();
    const Transform* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    const Vector3f position = transform ? transform->WorldPosition() : Vector3f(0, 0, 0);
    const Vector3f still(0, 0, 0);
    UpdateChannel3D(channel, Compute3DValues(position, still, manager->GetActiveListener()),
                    position, still);
    manager->AddPlayingSource(*this);
    return stream;
}

void AudioSource::RemoveVideoAudio(VideoAudioStream* stream)
{
    if (stream == nullptr || stream->IsDetached())
        return;
    const auto found = std::find(m_VideoAudioStreams.begin(), m_VideoAudioStreams.end(), stream);
    if (found == m_VideoAudioStreams.end())
        return;
    m_VideoAudioStreams.erase(found);
    VideoAudioStream::Destroy(stream);
    // Nothing of its own left to play: the source leaves the manager's lists.
    if (m_Channel.IsNull() && m_OneShots.empty() && !m_ScheduledNode.IsInList() &&
        m_VideoAudioStreams.empty())
        m_PlayingNode.Unlink();
}

// The pitch stays the stream's own: its frequency is the video's sample rate.
void AudioSource::ApplyVideoAudioParameters(SoundChannelInstance& channel)
{
    channel.m_SourceVolume = m_Volume * m_SpatializerChannelGain;
    channel.UpdateVolume();
    channel.setMute(m_Mute);
    channel.setPriority(m_Priority);
    channel.set3DDopplerLevel(m_DopplerLevel);
    channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
}

void AudioSource::DetachVideoAudio()
{
    for (VideoAudioStream* stream : m_VideoAudioStreams)
    {
        stream->Release();
        stream->Detach();
    }
    m_VideoAudioStreams.clear();
}
