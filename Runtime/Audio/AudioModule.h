#pragma once

#include "Runtime/Audio/IAudio.h"

// The audio module: forwards the engine's calls to the audio manager.
class AudioModule final : public IAudio
{
public:
    void SetListenerPause(bool paused) override;
    void SetPlayerPause(bool paused) override;
    void FixedUpdate() override;
    void Update() override;
    bool IsAudioDisabled() override;
    Velta::SoundKit::DSP* GetCustomFilterDSP(AudioCustomFilter* filter) override;
    AudioCustomFilter* CreateCustomFilter(QuenixBehaviour* behaviour) override;
    void DestroyCustomFilter(AudioCustomFilter* filter) override;
    Velta::SoundKit::DSP* GetExistingCustomFilterDSP(AudioCustomFilter* filter) override;
    void SetDSPBypass(Velta::SoundKit::DSP* dsp, bool bypass) override;
    AudioClip* CreateStreamedClip(std::unique_ptr<AudioDataStream> stream, const char* url, std::int32_t type,
                                  bool streamed, bool compressed) override;
    bool IsStreamableAudioURL(const char* url) override;
    void ApplyAudioSettings(std::int32_t awakeMode) override;
    bool SelectOutputDevice(const std::uint8_t* guid) override;
    void SetPreferredOutputDevice(const std::uint8_t* guid) override;
    int GetOutputDeviceCount() override;
};

// The player-loop slots the module fills while it runs.
inline constexpr int kAudioFixedUpdateSlot = 36;
inline constexpr int kAudioUpdateSlot = 72;

// The module's start (allocates and publishes the module, fills its player-loop slots) and
// its cleanup (clears the slots, frees the module, frees the module's runtime statics).
void InitializeAudioModuleInterface();
void CleanupAudioModuleInterface();
