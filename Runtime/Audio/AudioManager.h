#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"
#include "Runtime/Audio/AudioRegistry.h"
#include "Runtime/Audio/AudioSource3DBatch.h"
#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/GameManager.h"

#include <memory>
#include <string>
#include <vector>

class AudioClip;
class AudioCustomFilter;
class AudioScriptBuffers;
class AudioListener;
class AudioMixer;
class AudioReverbZone;
class AudioSource;
class EffectDefinitionEntry;
class SoundManager;

// The audio module's global manager (manager slot 3): the project's audio settings. The
// settings are read by the sources' distance and doppler computations; "m_DisableAudio"
// switches audio off for the whole process.
class AudioManager : public GlobalGameManager
{
public:
    static TypeRecord s_TypeRecord;

    AudioManager(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    // Starts the kit on the output the process asked for (SetAudioOutputRequest); without a
    // request the kit stays off. A running kit is restarted when an output setting (sample
    // rate, DSP buffer size, speaker mode, voice counts) differs from the one it runs with.
    // Then the volume and the 3D settings are pushed to the kit.
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    bool IsAudioDisabled() const { return m_DisableAudio; }
    float GetRolloffScale() const { return m_RolloffScale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    bool GetVirtualizeEffects() const { return m_VirtualizeEffects; }

    // The registries through which the per-frame work reaches the live audio objects.
    void AddListener(AudioListener& listener);
    // The most recently registered listener still registered, or null.
    AudioListener* GetActiveListener() const { return m_Listeners.Newest(); }
    void AddMixer(AudioMixer& mixer);
    template <class Visit>
    void ForEachMixer(Visit&& visit)
    {
        m_Mixers.ForEach(visit);
    }

    // Zones join while they are enabled; the manager updates them every frame and releases
    // their kit reverbs when the kit shuts down.
    void AddReverbZone(AudioReverbZone& zone);
    void RemoveReverbZone(AudioReverbZone& zone);
    // Moves the kit's global reverb unit from the output into the master group's chain, so
    // that the master volume and DSPs apply to it.
    void RerouteKitReverb();

    // The known effect definitions, the native plug-ins' refreshed on each call: entries whose
    // plug-in no longer lists them are dropped, new ones appended. Null and 0 while audio is off.
    EffectDefinitionEntry** GetEffectDefinitions(int& count);
    bool HasSpatializerPlugin() const { return !m_SpatializerPlugin.empty(); }
    // The spatializer definition "m_SpatializerPlugin" names exactly, or null.
    EffectDefinitionEntry* FindSpatializerPlugin();

    // Script filters join when made and leave when deleted; the kit shutdown keeps their
    // bypass and releases their DSPs.
    void AddCustomFilter(AudioCustomFilter& filter);
    // The script filter that owns the DSP, or null for any other DSP.
    AudioCustomFilter* FindCustomFilter(const Velta::SoundKit::DSP& dsp);
    // The managed sample arrays of script filters and script-fed clips, made on first use.
    AudioScriptBuffers& GetScriptBuffers();

    void AddPlayingSource(AudioSource& source);
    void AddLoadedClip(AudioClip& clip);
    // Queues the source's start for the next update (its scheduled time is stored in it).
    void ScheduleSourceStart(AudioSource& source);

    // Starts the kit on the given output (the kit's output type numbering; a file output
    // writes the mix to outputFile). A kit that cannot start switches audio off for the
    // process. True when the kit runs. continueOutputFile (a restart) has a WAV output go on
    // after the mix its file holds.
    bool StartKitSystem(int outputType, const char* outputFile, bool continueOutputFile = false);
    void ShutdownKitSystem();
    // Shuts the kit down and starts it again on the same output, then gives every clip, source,
    // script filter and reverb zone its kit resources back and tells of a configuration change.
    // Sources stop: their scripts hear of the change and may play again. A kit that does not
    // start again switches audio off for the process. Nothing while the kit does not run.
    void RestartKitSystem();
    Velta::SoundKit::System* GetKitSystem() const { return m_KitSystem; }
    // The registry of the kit's sounds, made with the kit and destroyed before it closes.
    SoundManager* GetSoundManager() const { return m_SoundManager; }
    Velta::SoundKit::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_FXIgnoreVolume; }
    Velta::SoundKit::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_FXUseVolume; }
    Velta::SoundKit::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_NoFXUseVolume; }
    // The kit's DSP clock (sample frames mixed since start-up), 0 without a kit.
    unsigned long long GetDSPClock() const;
    int GetOutputSampleRate() const;

    // The per-frame and fixed-step updates: listeners, then playing sources, then the kit; a
    // lost device then restarts the kit, and a pending configuration change is told.
    // Nothing while the kit does not run.
    void Update();
    void FixedUpdate();
    // The 3D step of the playing sources whose velocity follows this kind of update (frame or
    // fixed step), in one batch, and its values pushed to their channels.
    void StepSources3D(std::int32_t velocityUpdateMode);

    // Output devices (AudioOutputDevice.cpp): the kit's drivers by their 16-byte identities.
    // The driver count, 0 without a kit.
    int GetDriverCount() const;
    // Switches the kit to the driver with that identity (null or all zero: the first driver).
    // False when no driver has it or the one that has it cannot start; the previous driver then
    // stays. A switch marks a configuration change caused by the device.
    bool SelectDriverByGuid(const std::uint8_t* guid);
    void SetRequestedDriverGuid(const std::uint8_t* guid);
    const std::uint8_t* GetRequestedDriverGuid() const { return m_RequestedDriverGuid; }
    const std::uint8_t* GetCurrentDriverGuid() const { return m_CurrentDriverGuid; }
    void MarkConfigurationChanged(bool deviceWasChanged);
    // The default device changed and could not be selected: a full kit restart is due.
    void MarkDeviceLost() { m_DeviceLost = true; }
    bool IsDeviceLost() const { return m_DeviceLost; }
    // A pending configuration change goes to the engine's audio-configuration callbacks and to
    // the scripts' "InvokeOnAudioConfigurationChanged"; a change made while that runs is
    // delivered at once, two levels deep at most.
    void DeliverConfigurationChanged();

    // Pause of the listener (scripts) and of the whole output (the player).
    void SetListenerPause(bool paused) { m_ListenerPaused = paused; }
    void SetPlayerPause(bool paused) { m_PlayerPaused = paused; }
    bool IsPaused(bool ignoreListenerPause) const
    {
        return m_PlayerPaused || (m_ListenerPaused && !ignoreListenerPause);
    }

    float m_Volume = 1;
    float m_RolloffScale = 1;
    float m_DopplerFactor = 1;
    std::int32_t m_DefaultSpeakerMode = 2;
    std::int32_t m_SampleRate = 0;
    std::int32_t m_DSPBufferSize = 0;
    std::int32_t m_VirtualVoiceCount = 512;
    std::int32_t m_RealVoiceCount = 32;
    basic_string m_SpatializerPlugin;
    bool m_DisableAudio = false;
    bool m_VirtualizeEffects = true;

protected:
    ~AudioManager() override;
    void ReleaseBeforeDestroy() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    bool m_ListenerPaused = false;
    bool m_PlayerPaused = false;
    AudioRegistry<AudioListener> m_Listeners;
    AudioRegistry<AudioMixer> m_Mixers;
    AudioRegistry<AudioSource> m_PlayingSources;
    AudioSource3DBatch m_Source3DBatch;
    AudioRegistry<AudioSource> m_ScheduledSources;
    AudioRegistry<AudioClip> m_LoadedClips;
    AudioRegistry<AudioCustomFilter> m_CustomFilters;
    std::unique_ptr<AudioScriptBuffers> m_ScriptBuffers;
    std::vector<EffectDefinitionEntry*> m_EffectDefinitions;
    void ReleaseEffectDefinitions();
    void CreateMasterDSP();
    Velta::SoundKit::DSP* m_MasterDSP = nullptr;
    AudioRegistry<AudioReverbZone> m_ReverbZones;
    unsigned long long m_PausedDSPTicks = 0;
    void StartScheduledSources();
    Velta::SoundKit::System* m_KitSystem = nullptr;
    // The output the running kit was started on, for a restart, and the settings it was
    // started with.
    int m_ActiveOutputType = -1;
    std::string m_ActiveOutputFile;
    struct ActiveSettings
    {
        std::int32_t sampleRate, dspBufferSize, speakerMode, virtualVoices, realVoices;
        bool virtualizeEffects;
        bool operator==(const ActiveSettings&) const = default;
    };
    ActiveSettings m_ActiveSettings{};
    ActiveSettings CurrentSettings() const;
    void PushVolumeAnd3DSettings();
    SoundManager* m_SoundManager = nullptr;
    Velta::SoundKit::ChannelGroup* m_MasterGroup = nullptr;
    Velta::SoundKit::ChannelGroup* m_FXIgnoreVolume = nullptr;
    Velta::SoundKit::ChannelGroup* m_FXUseVolume = nullptr;
    Velta::SoundKit::ChannelGroup* m_NoFXIgnoreVolume = nullptr;
    Velta::SoundKit::ChannelGroup* m_NoFXUseVolume = nullptr;
    std::uint8_t m_RequestedDriverGuid[16] = {};
    std::uint8_t m_CurrentDriverGuid[16] = {};
    bool m_ConfigurationChanged = false;
    bool m_DeviceWasChanged = false;
    bool m_DeviceLost = false;
    int m_NotificationDepth = 0;
};

// The output the audio manager starts the kit on when it wakes: the kit's output type
// numbering, and the file of the WAV outputs (empty: the kit's default name). The player sets
// it from its mode and options before the managers load; -1 keeps the kit off.
void SetAudioOutputRequest(int outputType, const char* outputFile);

// The manager in slot 3, or null when none is loaded.
AudioManager* GetAudioManagerPointer();
// True when there is no audio manager or it has audio switched off: every audio operation then
// answers at once with empty, false or 0.
bool IsAudioDisabledForProcess();
