#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioRegistry.h"
#include "Runtime/Audio/AudioSource3DValues.h"
#include "Runtime/Audio/AudioSourceRolloff.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Core/Math/Curves/AnimationCurve.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/PPtr.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class AudioClip;
class AudioListener;
class AudioLowPassFilter;
struct AudioSource3DFrame;
class AudioManager;
class AudioMixerGroup;
class SoundChannelInstance;
class VideoAudioStream;

// What a channel's 3D update hands to the kit for the source at one place.
struct AudioSpatializerData;

// The component through which the game makes sound. This holds the source's stored settings,
// their repair after loading, and the distance-driven gains that its 3D update applies.
class AudioSource : public AudioBehaviour
{
public:
    static TypeRecord s_TypeRecord;
    static constexpr int kClassVersion = 4;

    enum RolloffMode : std::int32_t
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2,
    };

    AudioSource(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    void ReleaseBeforeDestroy() override;
    // An active source pushes its settings to its channels and groups; a loaded, added or
    // activated one also starts its velocity from where it stands now.
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void RunUpdate() override;
    void RunFixedUpdate() override;

    // Starts the clip on the main channel: time 0 at the next update, above 0 at that audio
    // time in seconds (paused time excluded), below 0 after -time seconds.
    void Play(double time = 0);
    // Plays the clip once beside the main channel, its volume scaled; a null clip does nothing.
    void PlayOneShot(AudioClip* clip, float volumeScale);
    void Stop(bool stopOneShots);
    void Pause();
    void UnPause();
    // Applies the source's own pause and the manager's pause to its channels.
    void UpdatePauseState();
    bool IsPlaying() const;
    std::size_t GetOneShotCount() const { return m_OneShots.size(); }

    // A video's audio track played through this source on a channel of its own in the dry
    // group; null when the kit cannot play it (the video then plays without sound).
    VideoAudioStream* AddVideoAudio(int channels, int sampleRate);
    // Stops and frees a stream this source gave; a detached stream is the video side's to free.
    void RemoveVideoAudio(VideoAudioStream* stream);
    std::size_t GetVideoAudioCount() const { return m_VideoAudioStreams.size(); }

    // Setters that store the clamped value and push it to every channel of the source.
    void SetVolume(float volume);
    void SetPitch(float pitch);
    void SetPriority(std::int32_t priority);
    void SetLoop(bool loop);
    void SetMute(bool mute);
    void SetDopplerLevel(float level);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    // Creates or releases the spatializer when the wish and its presence differ.
    void SetSpatialize(bool spatialize);
    // Every stored setting again to the groups and channels: the routing, doppler level, pitch,
    // priority, distances, the clamped stereo pan, the 3D values, volume, loop, mute and the
    // spatializer.
    void ApplyParameters();
    // A different clip stops the source first; the same clip again changes nothing.
    void SetClip(AudioClip* clip);
    // The kit channel of the main playback; null while it waits or when nothing plays.
    Velta::SoundKit::Channel* GetMainChannel() const;
    // Called by a playback of this source when it ends or is stopped before it started.
    void OnChannelEnded(SoundChannelInstance& channel);
    double GetScheduledTime() const { return m_ScheduledTime; }
    // Called by the manager's scheduled-start pass: delays the main channel's start to the
    // DSP clock (0: no delay) and lets it play.
    void StartScheduled(unsigned long long startClock);

    // The gain of the rolloff at the distance to the active listener.
    float ComputeAttenuation() const;
    // The kit channel groups and the filter chain of the source (created when missing).
    void SetupGroups();
    void RouteGroups();
    void ApplyFilters();
    void ReleaseGroups();
    // The spatializer plug-in's share: its DSP's input level, and the matrices it reads.
    void SetSpatializerMix(float gain);
    void UpdateSpatializerMatrices();
    bool HasSpatializer() const { return m_SpatializerDSP != nullptr; }
    Velta::SoundKit::DSP* GetSpatializerDSP() const { return m_SpatializerDSP; }
    const AudioSpatializerData* GetSpatializerData() const { return m_SpatializerData; }
    // Pushes the 3D values of the current place to the main channel.
    void UpdateChannels3D();
    // The channels that take 3D values: the main one, one-shots and video audio.
    bool Has3DChannels() const;
    // Decides the source's velocity update mode on first use; true when the source is added,
    // has 3D channels and follows velocityUpdateMode.
    bool Wants3DStep(std::int32_t velocityUpdateMode);
    // Pushes values of a 3D step at position moving with velocity to every 3D channel.
    void PushChannels3D(const AudioSource3DValues& values, const Vector3f& position,
                        const Vector3f& velocity);

    // The distance gain 0..1 of the rolloff mode at distance d.
    float ComputeRolloff(float distance) const;
    float GetMaxDistance() const { return m_MaxDistance; }

    // A distance curve's value at distance: evaluated at distance / MaxDistance, or its first
    // key's value when it has exactly one key (or MaxDistance is not positive). The cache may be
    // null (the curve's own); callers off the main thread pass one of their own.
    float EvaluateDistanceCurve(const AnimationCurve& curve, float distance,
                                AnimationCurve::Cache* cache = nullptr) const;

    // The reverb send's room level in millibels for a reverb zone mix value: silent at 0, 0 dB
    // at 1, up to +10 dB at 1.1.
    static std::int32_t ReverbRoomLevelForMix(float mix);

    // The pitch factor of the source's own doppler: radialSpeed is the speed at which the
    // source moves away from the listener, spatial the spatial blend 0..1.
    static float ComputeDopplerFactor(float spatial, float dopplerFactor, float dopplerLevel,
                                      float radialSpeed);

    // Replaces the rolloff curve by the one data of the oldest layout described with a rolloff
    // factor and a volume range; its key times are absolute distances.
    void BuildLegacyRolloffCurve(float rolloffFactor, float minVolume, float maxVolume);

    bool NeedsUpgrade() const { return m_NeedsUpgrade; }

    // The 3D values at position moving with velocity, heard by listener (null: none, the
    // source is then at distance 0 and gets no doppler).
    AudioSource3DValues Compute3DValues(const Vector3f& position, const Vector3f& velocity,
                                        const AudioListener* listener) const;
    // One 3D step of the source: reads its world position, takes the velocity from the step
    // since the last one, and computes the values for the active listener.
    // position and velocity, when given, receive the place and velocity used.
    AudioSource3DValues Update3DValues(Vector3f* position = nullptr, Vector3f* velocity = nullptr);

    PPtr<AudioMixerGroup> m_OutputAudioMixerGroup;
    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake = true;
    float m_Volume = 1;
    float m_Pitch = 1;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_Spatialize = false;
    bool m_SpatializePostEffects = false;
    std::int32_t m_Priority = 128;
    float m_DopplerLevel = 1;
    float m_MinDistance = 1;
    float m_MaxDistance = 500;
    float m_Pan2D = 0;
    std::int32_t m_RolloffMode = kRolloffLogarithmic;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;

protected:
    ~AudioSource() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    template <class TransferFunction>
    bool TransferOldestLayout(TransferFunction& transfer);
    void ScaleOldDistanceCurves();
    void UpgradeLegacy2DSettings();

    void UpdateChannel3D(SoundChannelInstance& channel, const AudioSource3DValues& values,
                         const Vector3f& position, const Vector3f& velocity);
    void ApplyChannelParameters(SoundChannelInstance& channel);
    // Sets every channel's cone orientation to itself, so the kit takes it again after the
    // spatializer changed.
    void RefreshConeOrientation();
    void SetupSpatializer();
    void ReleaseSpatializer();
    // The volume factor of the spatializer's distance gain, and where it is applied: the
    // channels, or the spatializer's input and the dry group (after the effects).
    float ApplySpatializerGain();
    // The plug-in's distance attenuation of the rolloff gain, when it has one.
    float ApplySpatializerDistance(float distance, float gain) const;
    float m_SpatializerChannelGain = 1;

    bool m_NeedsUpgrade = false;
    Vector3f m_LastPosition;
    // The last reverb zone mix of Update3DValues and its room level: a source whose mix has not
    // changed skips the logarithm. The pair starts consistent (mix 0 is silent).
    struct ReverbLevelMemo
    {
        float mix = 0;
        std::int32_t roomLevel = -10000;
    };
    ReverbLevelMemo m_ReverbLevelMemo;
    // Compute3DValues with the frame's values and the game object's low-pass filter found by
    // the caller, and an optional reverb level memo (only the main thread's steps pass one).
    AudioSource3DValues Compute3DValuesWith(const Vector3f& position, const Vector3f& velocity,
                                            const AudioSource3DFrame& frame,
                                            const AudioLowPassFilter* lowPass,
                                            ReverbLevelMemo* memo) const;
    friend class AudioSource3DBatch;
    float ComputeRolloffWithScale(float distance, float rolloffScale) const;
    std::int32_t m_VelocityUpdateMode = 0;
    double m_ScheduledTime = 0;
    bool m_ReportedInvalid3D = false;
    template <class Apply>
    void ForEachChannel(Apply&& apply);
    // The channels the source's volume, priority, mute, doppler and distances reach: its own
    // and those of its video audio (which keep their own pitch, loop and pause).
    template <class Apply>
    void ForEachSettingsChannel(Apply&& apply);
    void ApplyVideoAudioParameters(SoundChannelInstance& channel);
    // Releases every video audio channel and marks its stream detached.
    void DetachVideoAudio();
    std::vector<VideoAudioStream*> m_VideoAudioStreams;

    SoundChannel m_Channel;
    std::vector<SoundChannel> m_OneShots;
    bool m_OwnPause = true;
    bool m_ScheduledStart = false;
    unsigned long long m_PauseClock = 0;
    Velta::SoundKit::ChannelGroup* m_DryGroup = nullptr;
    Velta::SoundKit::ChannelGroup* m_WetGroup = nullptr;
    Velta::SoundKit::DSP* m_SpatializerDSP = nullptr;
    AudioSpatializerData* m_SpatializerData = nullptr;
    // The script filter DSP that plays as the main channel of a source without a clip.
    Velta::SoundKit::DSP* m_PlayingDSP = nullptr;
    // Without a clip the first script filter of the game object plays as the main channel;
    // false (with the reason logged) when there is none or it cannot play.
    bool PlayFirstCustomFilter();
    void ForgetPlayingDSP();

public:
    AudioRegistryNode<AudioSource> m_PlayingNode;
    AudioRegistryNode<AudioSource> m_ScheduledNode;
};
