// The source's playback: its main channel, its channel groups with the filter chain of its
// game object, and the 3D values pushed to the channel.
#include "Runtime/Audio/AudioSource.h"

#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilterChain.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSpatializerData.h"
#include "Runtime/Audio/VideoAudioStream.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/mixer/AudioMixerGroup.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundChannelInstance.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <algorithm>
#include <cmath>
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

void AudioSource::ActivateAfterLoad(std::int32_t awakeMode)
{
    const GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && GetEnabled())
        ApplyParameters();
    constexpr std::int32_t kRecordPositionBits = 1 | 4 | 8;
    if ((awakeMode & kRecordPositionBits) != 0 && gameObject != nullptr)
        if (const auto* transform = static_cast<const Transform*>(gameObject->QueryTransform()))
            m_LastPosition = transform->WorldPosition();
    AudioBehaviour::ActivateAfterLoad(awakeMode);
}

void AudioSource::ApplyParameters()
{
    RouteGroups();
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    m_Pan2D = std::clamp(m_Pan2D, -1.0f, 1.0f);
    UpdateChannels3D();
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    SetSpatialize(m_Spatialize);
}

void AudioSource::SetSpatialize(bool spatialize)
{
    const bool changed = spatialize != m_Spatialize;
    m_Spatialize = spatialize;
    const bool setUp = spatialize != (m_SpatializerDSP != nullptr);
    if (setUp)
        SetupGroups();
    if (setUp || changed)
        RefreshConeOrientation();
}

void AudioSource::RefreshConeOrientation()
{
    auto refresh = [](SoundChannelInstance& channel) {
        Velta::SoundKit::Vector3 orientation{};
        if (channel.get3DConeOrientation(&orientation) == kOk)
            channel.set3DConeOrientation(&orientation);
    };
    ForEachChannel(refresh);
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

bool AudioSource::Wants3DStep(std::int32_t velocityUpdateMode)
{
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = DecideAudioVelocityUpdateMode(*this);
    return m_VelocityUpdateMode == velocityUpdateMode && IsAddedToManager() && Has3DChannels();
}

void AudioSource::RunUpdate()
{
    if (Wants3DStep(AudioListener::kVelocityFrameUpdate))
        UpdateChannels3D();
}

void AudioSource::RunFixedUpdate()
{
    if (Wants3DStep(AudioListener::kVelocityFixedUpdate))
        UpdateChannels3D();
}

template <class Apply>
void AudioSource::ForEachChannel(Apply&& apply)
{
    if (SoundChannelInstance* channel = m_Channel.Get())
        apply(*channel);
    for (const SoundChannel& oneShot : m_OneShots)
        if (SoundChannelInstance* channel = oneShot.Get())
            apply(*channel);
}

template <class Apply>
void AudioSource::ForEachSettingsChannel(Apply&& apply)
{
    ForEachChannel(apply);
    for (VideoAudioStream* stream : m_VideoAudioStreams)
        if (SoundChannelInstance* channel = stream->GetChannel())
            apply(*channel);
}

void AudioSource::Play(double time)
{
    AudioManager* manager = GetAudioManagerPointer();
    if (RunningKit() == nullptr)
        return;
    if (!IsAddedToManager())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupGroups();
    AudioClip* clip = m_AudioClip;
    if (SoundChannelInstance* channel = m_Channel.Get())
    {
        // A paused source resumes instead of restarting.
        if (channel->m_Paused && !m_ScheduledNode.IsInList())
        {
            ApplyChannelParameters(*channel);
            m_OwnPause = false;
            UpdatePauseState();
            return;
        }
        Stop(false);
    }
    if (clip != nullptr)
        m_Channel = clip->CreateChannel(true);
    else if (!PlayFirstCustomFilter())
        return;
    SoundChannelInstance* channel = m_Channel.Get();
    if (channel == nullptr)
        return;
    channel->m_Owner = this;
    if (m_DryGroup)
        channel->setChannelGroup(m_DryGroup);
    if (m_PlayingDSP)
        ApplyFilters();
    ApplyChannelParameters(*channel);
    m_OwnPause = false;
    // A script filter's generator has no position to seek.
    if (m_PlayingDSP == nullptr)
        channel->SetPositionPCM(0);
    m_ScheduledTime = time;
    manager->ScheduleSourceStart(*this);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    if (RunningKit() == nullptr || clip == nullptr)
        return;
    if (!IsAddedToManager())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupGroups();
    SoundChannel oneShot = clip->CreateChannel(true);
    SoundChannelInstance* channel = oneShot.Get();
    if (channel == nullptr)
        return;
    channel->m_IsOneShot = true;
    channel->m_OneShotVolumeScale = volumeScale;
    channel->SetLoop(false);
    channel->m_Owner = this;
    if (m_DryGroup)
        channel->setChannelGroup(m_DryGroup);
    m_OneShots.push_back(oneShot);
    ApplyChannelParameters(*channel);
    channel->SetLoop(false);
    // It starts where the source is now, without velocity.
    const GameObject* gameObject = GetGameObject();
    const Transform* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    const Vector3f position = transform ? transform->WorldPosition() : Vector3f(0, 0, 0);
    const Vector3f still(0, 0, 0);
    const AudioManager* manager = GetAudioManagerPointer();
    UpdateChannel3D(*channel,
                    Compute3DValues(position, still, manager ? manager->GetActiveListener() : nullptr),
                    position, still);
    GetAudioManagerPointer()->AddPlayingSource(*this);
    m_OwnPause = false;
    UpdatePauseState();
}

void AudioSource::StartScheduled(unsigned long long startClock)
{
    SoundChannelInstance* channel = m_Channel.Get();
    if (channel == nullptr)
        return;
    if (startClock != 0)
    {
        channel->setDelay(kDelayDSPClockStart, static_cast<unsigned int>(startClock >> 32),
                          static_cast<unsigned int>(startClock & 0xFFFFFFFFu));
        m_ScheduledStart = true;
    }
    UpdateChannels3D();
    UpdatePauseState();
}

void AudioSource::Stop(bool stopOneShots)
{
    m_ScheduledStart = false;
    m_ScheduledNode.Unlink();
    SoundChannelInstance* channel = m_Channel.Get();
    m_Channel.Release();
    if (channel)
    {
        channel->m_Owner = nullptr;
        channel->Stop();
    }
    ForgetPlayingDSP();
    if (!stopOneShots)
        return;
    // Each stop ends its playback, which leaves the list through OnChannelEnded.
    const std::vector<SoundChannel> stopping = m_OneShots;
    for (const SoundChannel& oneShot : stopping)
        if (SoundChannelInstance* instance = oneShot.Get())
            instance->Stop();
    m_OneShots.clear();
}

bool AudioSource::PlayFirstCustomFilter()
{
    GameObject* gameObject = GetGameObject();
    System* system = RunningKit();
    std::vector<DSP*> filters;
    if (gameObject == nullptr || system == nullptr || !CollectFilterDSPs(*gameObject, filters, true))
        return false;
    AudioCustomFilter* filter = CustomFilterOfDSP(filters.front());
    if (filter == nullptr)
    {
        WarningStringObject(FormatString("Only custom filters can be played. Please add a custom filter or an "
                                         "audioclip to the audiosource (%s).",
                                         gameObject->GetName()),
                            GetInstanceID());
        return false;
    }
    if (filter->m_AttachedListener != nullptr)
    {
        WarningStringObject(kScriptFilterSharedWarning, GetInstanceID());
        return false;
    }
    filter->m_AttachedSource = this;
    m_PlayingDSP = filters.front();
    AUDIO_KIT_CHECK(m_PlayingDSP->remove());
    Channel* kitChannel = nullptr;
    const Result played = system->playDSP(kChannelFree, m_PlayingDSP, true, &kitChannel);
    if (played != kOk)
    {
        if (played == kErrChannelAlloc)
            WarningStringObject("Ran out of virtual channels. Sound will not be played.", GetInstanceID());
        else
            ErrorStringObject(FormatString("Sound could not be played. FMOD Error: %s", ResultText(played)),
                              GetInstanceID());
        ForgetPlayingDSP();
        return false;
    }
    int rate = 0;
    AUDIO_KIT_CHECK(system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr));
    AUDIO_KIT_CHECK(kitChannel->setMode(kModeSoftware | kMode3D | kModeLoopNormal));
    AUDIO_KIT_CHECK(kitChannel->setFrequency(static_cast<float>(rate)));
    m_Channel = SoundChannel::Create(SoundHandle(), true);
    m_Channel.Get()->SetKitChannel(kitChannel);
    return true;
}

void AudioSource::ForgetPlayingDSP()
{
    if (m_PlayingDSP == nullptr)
        return;
    AUDIO_KIT_CHECK(m_PlayingDSP->remove());
    if (AudioCustomFilter* filter = CustomFilterOfDSP(m_PlayingDSP))
        filter->m_AttachedSource = nullptr;
    m_PlayingDSP = nullptr;
}

void AudioSource::Pause()
{
    m_OwnPause = true;
    UpdatePauseState();
}

void AudioSource::UnPause()
{
    m_OwnPause = false;
    UpdatePauseState();
}

void AudioSource::UpdatePauseState()
{
    AudioManager* manager = GetAudioManagerPointer();
    const bool paused = manager && manager->IsPaused(false);
    if (paused && m_PauseClock == 0)
        m_PauseClock = manager->GetDSPClock();
    else if (!paused && m_PauseClock != 0)
    {
        // A start scheduled on the clock moves later by the time spent paused.
        SoundChannelInstance* channel = m_Channel.Get();
        std::uint32_t high = 0, low = 0;
        if (m_ScheduledStart && channel &&
            channel->getDelay(kDelayDSPClockStart, &high, &low) == kOk)
        {
            const unsigned long long start = ((static_cast<unsigned long long>(high) << 32) | low) +
                                             (manager->GetDSPClock() - m_PauseClock);
            channel->setDelay(kDelayDSPClockStart, static_cast<unsigned int>(start >> 32),
                              static_cast<unsigned int>(start & 0xFFFFFFFFu));
        }
        m_PauseClock = 0;
    }
    const bool channelPaused = paused || m_OwnPause;
    ForEachChannel([channelPaused](SoundChannelInstance& channel) {
        channel.m_Paused = channelPaused;
        channel.UpdatePauseState();
    });
}

bool AudioSource::IsPlaying() const
{
    if (m_OwnPause)
        return false;
    if (m_ScheduledNode.IsInList() || !m_OneShots.empty())
        return true;
    const SoundChannelInstance* channel = m_Channel.Get();
    if (channel == nullptr || channel->m_Paused)
        return false;
    bool playing = false;
    return channel->IsWaiting() || (channel->isPlaying(&playing) == kOk && playing);
}

Channel* AudioSource::GetMainChannel() const
{
    const SoundChannelInstance* channel = m_Channel.Get();
    return channel ? channel->GetKitChannel() : nullptr;
}

void AudioSource::OnChannelEnded(SoundChannelInstance& channel)
{
    if (m_Channel.Get() == &channel)
    {
        m_Channel.Release();
        m_ScheduledStart = false;
        m_ScheduledNode.Unlink();
        return;
    }
    m_OneShots.erase(std::remove_if(m_OneShots.begin(), m_OneShots.end(),
                                    [&channel](const SoundChannel& oneShot) {
                                        return oneShot.Get() == &channel || oneShot.IsNull();
                                    }),
                     m_OneShots.end());
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    m_SpatializerChannelGain = ApplySpatializerGain();
    ForEachSettingsChannel([this](SoundChannelInstance& channel) {
        channel.m_SourceVolume = m_Volume * m_SpatializerChannelGain;
        channel.UpdateVolume();
    });
}

void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch) || std::isnan(pitch))
    {
        WarningStringObject(std::isinf(pitch) ? "Attempt to set pitch to infinite value in "
                                                "AudioSource::SetPitch ignored!"
                                              : "Attempt to set pitch to NaN value in "
                                                "AudioSource::SetPitch ignored!",
                            GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    ForEachChannel([this](SoundChannelInstance& channel) {
        channel.m_Pitch = m_Pitch;
        channel.UpdatePitch();
    });
}

void AudioSource::SetPriority(std::int32_t priority)
{
    m_Priority = std::clamp(priority, 0, 256);
    ForEachSettingsChannel([this](SoundChannelInstance& channel) { channel.setPriority(m_Priority); });
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    if (SoundChannelInstance* channel = m_Channel.Get())
        channel->SetLoop(loop);
    for (const SoundChannel& oneShot : m_OneShots)
        if (SoundChannelInstance* channel = oneShot.Get())
            channel->SetLoop(false);
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ForEachSettingsChannel([mute](SoundChannelInstance& channel) { channel.setMute(mute); });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    ForEachSettingsChannel([this](SoundChannelInstance& channel) { channel.set3DDopplerLevel(m_DopplerLevel); });
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(distance, 0.0f);
    ForEachSettingsChannel([this](SoundChannelInstance& channel) {
        channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
    });
}

void AudioSource::SetMaxDistance(float distance)
{
    m_MaxDistance = std::max(distance, m_MinDistance);
    ForEachSettingsChannel([this](SoundChannelInstance& channel) {
        channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
    });
}

void AudioSource::SetClip(AudioClip* clip)
{
    const AudioClip* current = m_AudioClip;
    if ((clip ? clip->GetInstanceID() : 0) == (current ? current->GetInstanceID() : 0))
        return;
    Stop(true);
    m_AudioClip = PPtr<AudioClip>(clip);
}

void AudioSource::ApplyChannelParameters(SoundChannelInstance& channel)
{
    channel.SetLoop(m_Loop);
    channel.m_SourceVolume = m_Volume * m_SpatializerChannelGain;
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
    const float distance = transform == nullptr || listener == nullptr
                               ? 0.0f
                               : Magnitude(transform->WorldPosition() - listener->GetPosition());
    return ApplySpatializerDistance(distance, ComputeRolloff(distance));
}

bool AudioSource::Has3DChannels() const
{
    return !m_Channel.IsNull() || !m_OneShots.empty() || !m_VideoAudioStreams.empty();
}

void AudioSource::UpdateChannels3D()
{
    if (!Has3DChannels())
        return;
    Vector3f position, velocity;
    const AudioSource3DValues values = Update3DValues(&position, &velocity);
    PushChannels3D(values, position, velocity);
}

void AudioSource::PushChannels3D(const AudioSource3DValues& values, const Vector3f& position,
                                 const Vector3f& velocity)
{
    ForEachSettingsChannel([&](SoundChannelInstance& channel) {
        UpdateChannel3D(channel, values, position, velocity);
    });
    // A spatializer's distance gain follows the source every frame; other sources keep theirs.
    if (m_SpatializerDSP != nullptr)
    {
        UpdateSpatializerMatrices();
        SetVolume(m_Volume);
    }
}

void AudioSource::UpdateChannel3D(SoundChannelInstance& channel, const AudioSource3DValues& values,
                                  const Vector3f& position, const Vector3f& velocity)
{
    GameObject* gameObject = GetGameObject();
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
    // A spatializer pans the channel itself: the kit's 3D panning and pan stay off.
    const bool spatialized = m_SpatializerDSP != nullptr;
    channel.set3DPanLevel(spatialized ? 0.0f : values.spatialBlend);
    channel.set3DSpread(values.spreadDegrees);
    channel.setPan(spatialized ? 0.0f : values.stereoPan);
    if (m_SpatializerData)
    {
        m_SpatializerData->spatialBlend = values.spatialBlend;
        m_SpatializerData->spread = values.spreadDegrees;
        m_SpatializerData->stereoPan = values.stereoPan;
    }
    ReverbChannelProperties properties{};
    if (channel.getReverbProperties(&properties) == kOk)
    {
        properties.Room = m_SpatializerData ? -10000 : values.reverbRoomLevel;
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
    SetupSpatializer();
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
    CollectFilterDSPs(*gameObject, chain, true);
    for (DSP* dsp : chain)
    {
        if (dsp == m_PlayingDSP)
            continue;
        AUDIO_KIT_CHECK(dsp->remove());
        AUDIO_KIT_CHECK(m_WetGroup->addDSP(dsp, nullptr));
    }
    if (m_SpatializerDSP)
    {
        AUDIO_KIT_CHECK(m_SpatializerDSP->remove());
        ChannelGroup* place = m_BypassEffects || !m_SpatializePostEffects ? m_DryGroup : m_WetGroup;
        if (place)
            AUDIO_KIT_CHECK(place->addDSP(m_SpatializerDSP, nullptr));
    }
}

void AudioSource::ReleaseGroups()
{
    Stop(true);
    DetachVideoAudio();
    if (GameObject* gameObject = GetGameObject())
        ReleaseFilterDSPs(*gameObject);
    ReleaseSpatializer();
    if (m_DryGroup)
        AUDIO_KIT_CHECK(m_DryGroup->release());
    if (m_WetGroup)
        AUDIO_KIT_CHECK(m_WetGroup->release());
    m_DryGroup = m_WetGroup = nullptr;
    m_PlayingNode.Unlink();
}
