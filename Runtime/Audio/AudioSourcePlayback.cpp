// The source's playback: its main channel, its channel groups with the filter chain of its
// game object, and the 3D values pushed to the channel.
#include "Runtime/Audio/AudioSource.h"

#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/mixer/AudioMixerGroup.h"
#include "Runtime/Audio/sound/SoundChannelInstance.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <vector>

using namespace Velta::SoundKit;

namespace
{
System* RunningKit()
{
    AudioManager* manager = GetAudioManagerPointer();
    return manager && !manager->IsAudioDisabled() ? manager->GetKitSystem() : nullptr;
}

Velta::SoundKit::Vector3 KitVector(const Vector3f& v)
{
    return Velta::SoundKit::Vector3{v.x, v.y, v.z};
}
} // namespace

void AudioSource::ReleaseBeforeDestroy()
{
    ReleaseGroups();
    m_PlayingNode.Unlink();
    m_ScheduledNode.Unlink();
    AudioBehaviour::ReleaseBeforeDestroy();
}

void AudioSource::AddToManager()
{
    const GameObject* gameObject = GetGameObject();
    const Transform* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    if (transform)
        m_LastPosition = transform->WorldPosition();
    if (m_PlayOnAwake && IsWorldPlaying())
        Play(0);
}

void AudioSource::RemoveFromManager()
{
    ReleaseGroups();
}

void AudioSource::RunUpdate()
{
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = DecideAudioVelocityUpdateMode(*this);
    if (m_VelocityUpdateMode == AudioListener::kVelocityFrameUpdate && IsAddedToManager())
        UpdateChannels3D();
}

void AudioSource::RunFixedUpdate()
{
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = DecideAudioVelocityUpdateMode(*this);
    if (m_VelocityUpdateMode == AudioListener::kVelocityFixedUpdate && IsAddedToManager())
        UpdateChannels3D();
}

void AudioSource::Play(double time)
{
    AudioManager* manager = GetAudioManagerPointer();
    if (RunningKit() == nullptr || !IsAddedToManager())
        return;
    AudioClip* clip = m_AudioClip;
    if (clip == nullptr)
        return;
    Stop(false);
    SetupGroups();
    m_Channel = clip->CreateChannel(true);
    SoundChannelInstance* channel = m_Channel.Get();
    if (channel == nullptr)
        return;
    channel->m_Owner = this;
    if (m_DryGroup)
        channel->setChannelGroup(m_DryGroup);
    ApplyChannelParameters(*channel);
    m_ScheduledTime = time;
    manager->ScheduleSourceStart(*this);
}

void AudioSource::StartScheduled(unsigned long long startClock)
{
    SoundChannelInstance* channel = m_Channel.Get();
    if (channel == nullptr)
        return;
    if (startClock != 0)
        channel->setDelay(kDelayDSPClockStart, static_cast<unsigned int>(startClock >> 32),
                          static_cast<unsigned int>(startClock & 0xFFFFFFFFu));
    UpdateChannels3D();
    channel->m_Paused = false;
    channel->UpdatePauseState();
}

void AudioSource::Stop(bool /*stopOneShots*/)
{
    m_ScheduledNode.Unlink();
    SoundChannelInstance* channel = m_Channel.Get();
    m_Channel.Release();
    if (channel)
    {
        channel->m_Owner = nullptr;
        channel->Stop();
    }
}

bool AudioSource::IsPlaying() const
{
    bool playing = false;
    const SoundChannelInstance* channel = m_Channel.Get();
    return channel && channel->isPlaying(&playing) == kOk && playing;
}

Channel* AudioSource::GetMainChannel() const
{
    const SoundChannelInstance* channel = m_Channel.Get();
    return channel ? channel->GetFMODChannel() : nullptr;
}

void AudioSource::OnChannelEnded(SoundChannelInstance& channel)
{
    if (m_Channel.Get() == &channel)
        m_Channel.Release();
}

void AudioSource::ApplyChannelParameters(SoundChannelInstance& channel)
{
    channel.SetLoop(m_Loop);
    channel.m_SourceVolume = m_Volume;
    channel.UpdateVolume();
    channel.setMute(m_Mute);
    channel.setPriority(m_Priority);
    channel.m_Pitch = m_Pitch;
    channel.UpdatePitch();
    channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
}

float AudioSource::ComputeAttenuation() const
{
    const GameObject* gameObject = GetGameObject();
    const Transform* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    const AudioManager* manager = GetAudioManagerPointer();
    const AudioListener* listener = manager ? manager->GetActiveListener() : nullptr;
    if (transform == nullptr || listener == nullptr)
        return ComputeRolloff(0);
    return ComputeRolloff(Magnitude(transform->WorldPosition() - listener->GetPosition()));
}

void AudioSource::UpdateChannels3D()
{
    if (SoundChannelInstance* channel = m_Channel.Get())
        UpdateChannel3D(*channel);
}

void AudioSource::UpdateChannel3D(SoundChannelInstance& channel)
{
    GameObject* gameObject = GetGameObject();
    Vector3f position, velocity;
    const AudioSource3DValues values = Update3DValues(&position, &velocity);
    const Velta::SoundKit::Vector3 kitPosition = KitVector(position);
    const Velta::SoundKit::Vector3 kitVelocity = KitVector(velocity);
    // A position or velocity that is not finite is refused by the kit, which keeps the last
    // valid one; it is reported once per source rather than every frame.
    const int placed = channel.set3DAttributes(&kitPosition, &kitVelocity);
    if (placed == kErrInvalidParam)
    {
        if (!m_ReportedInvalid3D)
            ErrorStringObject(FormatString("The audio source \"%s\" has a position or velocity "
                                           "that is not finite; its channel keeps the last valid one",
                                           gameObject ? gameObject->GetName() : ""),
                              GetInstanceID());
        m_ReportedInvalid3D = true;
    }
    if (values.lowPassCutoff >= 0)
        if (auto* lowPass = gameObject->QueryComponent<AudioLowPassFilter>())
            lowPass->ApplyCutoff(values.lowPassCutoff);
    channel.set3DPanLevel(values.spatialBlend);
    channel.set3DSpread(values.spreadDegrees);
    channel.setPan(values.stereoPan);
    ReverbChannelProperties properties{};
    if (channel.getReverbProperties(&properties) == kOk)
    {
        properties.Room = values.reverbRoomLevel;
        channel.setReverbProperties(&properties);
    }
    channel.m_DopplerPitch = values.dopplerPitch;
    channel.UpdatePitch();
}

void AudioSource::SetupGroups()
{
    System* system = RunningKit();
    if (system == nullptr)
        return;
    if (m_DryGroup == nullptr)
        AUDIO_KIT_CHECK(system->createChannelGroup("ASrcDryGroup", &m_DryGroup));
    if (m_WetGroup == nullptr)
        AUDIO_KIT_CHECK(system->createChannelGroup("ASrcWetGroup", &m_WetGroup));
    RouteGroups();
}

void AudioSource::RouteGroups()
{
    AudioManager* manager = GetAudioManagerPointer();
    if (m_DryGroup == nullptr || m_WetGroup == nullptr || manager == nullptr)
        return;
    ChannelGroup* output = nullptr;
    if (const AudioMixerGroup* group = m_OutputAudioMixerGroup)
        if (AudioMixer* mixer = group->m_AudioMixer)
            if (mixer->EnsureRuntime())
                output = mixer->GetGroupChannelGroup(group->m_GroupID);
    if (output == nullptr)
        output = m_BypassListenerEffects ? manager->GetChannelGroup_NoFX_UseVolume()
                                         : manager->GetChannelGroup_FX_UseVolume();
    ChannelGroup* dryParent = m_BypassEffects ? output : m_WetGroup;
    ChannelGroup* parentGroup = nullptr;
    AUDIO_KIT_CHECK(m_DryGroup->getParentGroup(&parentGroup));
    if (parentGroup != dryParent && dryParent)
        AUDIO_KIT_CHECK(dryParent->addGroup(m_DryGroup));
    AUDIO_KIT_CHECK(m_WetGroup->getParentGroup(&parentGroup));
    if (parentGroup != output && output)
        AUDIO_KIT_CHECK(output->addGroup(m_WetGroup));
    ApplyFilters();
}

void AudioSource::ApplyFilters()
{
    GameObject* gameObject = GetGameObject();
    if (m_WetGroup == nullptr || gameObject == nullptr)
        return;
    std::vector<DSP*> chain;
    for (std::size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Velta::Component& component = gameObject->GetComponentAt(i);
        if (!component.IsDerivedFrom(AudioFilter::s_TypeRecord))
            continue;
        if (DSP* dsp = static_cast<AudioFilter&>(component).GetOrCreateDSP())
            chain.push_back(dsp);
    }
    for (DSP* dsp : chain)
    {
        AUDIO_KIT_CHECK(dsp->remove());
        AUDIO_KIT_CHECK(m_WetGroup->addDSP(dsp, nullptr));
    }
}

void AudioSource::ReleaseGroups()
{
    Stop(true);
    if (GameObject* gameObject = GetGameObject())
        for (std::size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Velta::Component& component = gameObject->GetComponentAt(i);
            if (component.IsDerivedFrom(AudioFilter::s_TypeRecord))
                static_cast<AudioFilter&>(component).ReleaseDSP();
        }
    if (m_DryGroup)
        AUDIO_KIT_CHECK(m_DryGroup->release());
    if (m_WetGroup)
        AUDIO_KIT_CHECK(m_WetGroup->release());
    m_DryGroup = m_WetGroup = nullptr;
    m_PlayingNode.Unlink();
}
