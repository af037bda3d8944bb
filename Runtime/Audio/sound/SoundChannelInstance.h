#pragma once

#include "Platform/SoundKit/SoundKitTypes.h"
#include "Runtime/Audio/AudioRegistry.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Storage/Containers/WeakPtr.h"

#include <cstdint>

class AudioSource;

// One playback of a sound: a bound kit channel, or a playback still waiting for one. Parameters
// set while there is no kit channel wait in a buffer and are replayed when one is bound; those
// set while bound go to the kit at once. Volume, pitch and pause are composed from the
// instance's own factors and pushed whenever a factor changes or a kit channel is bound.
class SoundChannelInstance
{
public:
    // The record handed to the kit as the channel's user data.
    struct UserData
    {
        static const std::uint32_t kTag;
        std::uint32_t tag = kTag;
        SoundChannelInstance* object = nullptr;
    };

    // Buffered parameters and which of them wait for a kit channel.
    struct ParameterBuffer
    {
        enum Flag : std::uint32_t
        {
            kPosition = 1u << 0,
            kVelocity = 1u << 1,
            kConeOrientation = 1u << 2,
            kDopplerLevel = 1u << 3,
            kMinDistance = 1u << 4,
            kMaxDistance = 1u << 5,
            kPanLevel = 1u << 6,
            kSpread = 1u << 7,
            kChannelGroup = 1u << 8,
            kDelayHighFirst = 1u << 9,  // 4 flags, one per delay type
            kDelayLowFirst = 1u << 13,  // 4 flags, one per delay type
            kPan = 1u << 17,
            kPositionPCM = 1u << 18,
            kPriority = 1u << 19,
            kReverb = 1u << 20,
            kMute = 1u << 21,
            kLoop = 1u << 22,
            kSomeParameterWaits = 1u << 31,
        };

        // Replays the waiting values onto channel in the fixed order, clearing their flags.
        void Apply(Velta::SoundKit::Channel* channel);
        // Records that a value was stored: waiting without a kit channel, sent with one.
        void Mark(std::uint32_t flag, bool bound);

        Velta::SoundKit::Vector3 position{}, velocity{}, coneOrientation{};
        float dopplerLevel = 0, minDistance = 0, maxDistance = 0, panLevel = 0, spread = 0;
        Velta::SoundKit::ChannelGroup* channelGroup = nullptr;
        std::uint32_t delayHigh[4] = {}, delayLow[4] = {};
        float pan = 0;
        std::uint32_t positionPCM = 0;
        std::int32_t priority = 0;
        Velta::SoundKit::ReverbChannelProperties reverb{};
        bool mute = false;
        bool loop = false;
        std::uint32_t dirty = 0;
    };

    SoundChannelInstance(const SoundHandle& handle, bool paused);
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;
    virtual ~SoundChannelInstance();

    int set3DAttributes(const Velta::SoundKit::Vector3* position,
                        const Velta::SoundKit::Vector3* velocity);
    int set3DConeOrientation(const Velta::SoundKit::Vector3* orientation);
    int get3DConeOrientation(Velta::SoundKit::Vector3* orientation) const;
    int set3DDopplerLevel(float level);
    int set3DMinMaxDistance(float minDistance, float maxDistance);
    int set3DPanLevel(float level);
    int set3DSpread(float spread);
    int setChannelGroup(Velta::SoundKit::ChannelGroup* group);
    int setDelay(Velta::SoundKit::DelayType type, std::uint32_t high, std::uint32_t low);
    int getDelay(Velta::SoundKit::DelayType type, std::uint32_t* high, std::uint32_t* low) const;
    int setMute(bool mute);
    int setPan(float pan);
    int setPriority(int priority);
    int setReverbProperties(const Velta::SoundKit::ReverbChannelProperties* properties);
    int getReverbProperties(Velta::SoundKit::ReverbChannelProperties* properties) const;
    int isPlaying(bool* playing) const;
    int isVirtual(bool* isVirtual) const;
    int SetPositionPCM(std::uint32_t samples);
    int SetLoop(bool loop);

    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();

    // Binds the kit channel and replays the buffered parameters onto it.
    void SetKitChannel(Velta::SoundKit::Channel* channel);
    void ApplyBufferedParameters();
    void Stop();
    // Once a frame: retries a PCM seek the kit was not ready for.
    void Update();
    static Velta::SoundKit::Result KitChannelCallback(Velta::SoundKit::Channel* channel,
                                                      Velta::SoundKit::ChannelCallbackType type,
                                                      void* data1, void* data2);

    Velta::SoundKit::Channel* GetKitChannel() const { return m_KitChannel; }
    const SoundHandle& GetSoundHandle() const { return m_SoundHandle; }
    const ParameterBuffer& GetParameters() const { return m_Parameters; }
    WeakPtr<SoundChannelInstance>::SharedData* GetSharedData() const { return m_SharedData; }
    bool IsWaiting() const { return m_WaitingNode.IsInList(); }

    AudioRegistryNode<SoundChannelInstance> m_SoundNode;
    AudioRegistryNode<SoundChannelInstance> m_WaitingNode;
    AudioRegistryNode<SoundChannelInstance> m_ManagerNode;
    float m_SourceVolume = 1;
    float m_OneShotVolumeScale = 1;
    float m_Pitch = 1;
    float m_DopplerPitch = 1;
    float m_BaseFrequency = 1;
    bool m_Paused;
    bool m_Stopped = false;
    AudioSource* m_Owner = nullptr;
    bool m_IsOneShot = false;

private:
    bool IsBound() const { return m_KitChannel != nullptr; }

    ParameterBuffer m_Parameters;
    UserData m_UserData;
    Velta::SoundKit::Channel* m_KitChannel = nullptr;
    SoundHandle m_SoundHandle;
    WeakPtr<SoundChannelInstance>::SharedData* m_SharedData = nullptr;
};

// Destroys and frees an instance made by SoundChannel::Create.
void DestroySoundChannelInstance(SoundChannelInstance* instance);
